// The analog-output map: its register table and report lines, its three
// register arrays with their group locks, the offsets that a written and a
// read register share, the two typed field setters and the embedded output
// timing engine at 0x70.

#include "qvvor3/tAO.h"

#include "platformLayer/iSync.h"
#include "platformLayer/memoryAllocator.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "standIn/callLog.h"
#include "support/groupLockCalls.h"
#include "support/lockObjectProbe.h"
#include "support/registerTableCheck.h"
#include "support/reportLineTable.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// All 32 bits set: the mask of every single full-width field.
const uint32_t kWhole = 0xFFFFFFFF;
// The source tag that every EXPECT_REPORTED check in this file expects.
const char* const kSource = "qvvor3/tAO";

// Eight four-bit lanes: a three-bit field, then a one-bit field.
std::vector<tFieldCase> serialDataStructureFields()
{
    std::vector<tFieldCase> out;
    for (uint32_t lane = 0; lane < 8; ++lane) {
        out.push_back({2 * lane + 1, uint64_t{0x7} << (4 * lane)});
        out.push_back({2 * lane + 2, uint64_t{0x8} << (4 * lane)});
    }
    return out;
}

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
std::vector<tRegisterCase> aoTable()
{
    std::vector<tRegisterCase> t;
    // Eight read-only converter shadows take offsets 0x00 to 0x1C, four bytes apart.
    for (uint32_t i = 0; i < 8; ++i) t.push_back({i, "tAO_DacShadow_t", 4 * i, 32, SRO, 0, 2, {{1, kWhole}}});
    // Sixteen directly written data registers take offsets 0x00 to 0x3C, so direct data i shares
    // offset 4i with shadow i for i below 8.
    for (uint32_t i = 0; i < 16; ++i) t.push_back({8 + i, "tAO_Direct_Data_t", 4 * i, 32, DWO, 0, 2, {{1, kWhole}}});
    t.push_back({24, "tAO_Order_Config_Data_Register", 0x40, 32, DWO, 0, 2, {{1, 0xF}}});
    t.push_back({25, "tAO_Config_Control_Register", 0x44, 32, DWO, 0, 2, {{1, 0x1}}});
    t.push_back({26, "tAO_Trigger_Select_Register", 0x48, 32, SWO, 0, 11,
                 {{2, 0x100}, {3, 0x200}, {4, 0xFC00}, {5, 0x10000}, {6, 0x20000}, {7, 0xFC0000}, {9, 0x2000000},
                  {10, 0xFC000000}}});
    // Eight configuration-bank bytes take 0x4C to 0x53, tIds 27 to 34.
    for (uint32_t i = 0; i < 8; ++i) t.push_back({27 + i, "tAO_Config_Bank_t", 0x4C + i, 8, SWO, 0, 9, fieldsEach(1, 8, 0)});
    t.push_back({35, "tAO_Serial_Control_Register", 0x54, 16, SWO, 0, 11,
                 {{1, 0x1}, {2, 0x2}, {4, 0x8}, {6, 0x40}, {7, 0x80}, {8, 0x1F00}, {10, 0x4000}}});
    t.push_back({36, "tAO_Serial_Clock_Counter_Register", 0x56, 16, SWO, 0, 3, {{1, 0xFF}, {2, 0xFF00}}});
    // FIFO data (written directly) and FIFO status (read) both sit at 0x58.
    t.push_back({37, "tAO_FIFO_Data_Register", 0x58, 32, DWO, 0, 2, {{1, kWhole}}});
    t.push_back({38, "tAO_FIFO_Status_Register", 0x58, 32, SRO, 0, 2, {{1, kWhole}}});
    t.push_back({39, "tAO_Serial_Data_Structure_0_Register", 0x5C, 32, SWO, 0, 17, serialDataStructureFields()});
    t.push_back({40, "tAO_Serial_Data_Structure_1_Register", 0x60, 32, SWO, 0, 17, serialDataStructureFields()});
    t.push_back({41, "tAO_Serial_Data_Structure_2_Register", 0x64, 32, SWO, 0, 17, serialDataStructureFields()});
    // DMA select (written) and serial status (read) share 0x68. DMA select has a bit-carrying
    // field only at 2, which is the high nibble.
    t.push_back({42, "tAO_DMA_Select_Register", 0x68, 8, SWO, 0, 3, {{2, 0xF0}}});
    t.push_back({43, "tAO_Serial_Status_Register", 0x68, 8, SRO, 0, 9, fieldsEach(1, 8, 0)});
    t.push_back({44, "tAO_Calibration_Register", 0x69, 8, SWO, 0, 2, {{1, 0x1}}});
    t.push_back({45, "tAO_DAC_Config_Register", 0x6A, 16, SWO, 0x0100, 9,
                 {{2, 0xE}, {4, 0xE0}, {5, 0x700}, {6, 0x800}, {7, 0x1000}, {8, 0x6000}}});
    t.push_back({46, "tAO_Polarity_Config_Register", 0x6C, 16, SWO, 0x1000, 7,
                 {{1, 0x1}, {2, 0x2}, {3, 0x4}, {4, 0x8}, {6, 0x1000}}});
    t.push_back({47, "tAO_ProgFIFO_Flag_Register", 0x6E, 16, DWO, 0, 2, {{1, 0xFFF}}});
    // The table ends with tId 47, so the map has 48 registers.
    return t;
}

// tId, setField (-50005 run / -50003), writeField (the same), getField, readField, maskFor, offsetFor.
std::vector<tReportLineCase> aoLines()
{
    std::vector<tReportLineCase> t;
    for (uint32_t i = 0; i < 8; ++i) {   // tAO_DacShadow_t
        // The shadows are read-only, so writeField is left to the base class.
        t.push_back({i, undefinedOnly(591), kRefusedByBase, 613, 632, 549, 561});
    }
    for (uint32_t i = 0; i < 16; ++i) {   // tAO_Direct_Data_t
        // Direct data is only written, so setField is refused by the base class.
        t.push_back({8 + i, kRefusedByBase, undefinedOnly(680), kDefault, kDefault, 629, 641});
    }
    t.push_back({24, kRefusedByBase, run(727, 727, 1, 733), kDefault, kDefault, 695, 707});
    t.push_back({25, kRefusedByBase, run(782, 782, 1, 788), kDefault, kDefault, 761, 773});
    t.push_back({26, run(847, 917, 8, 925), run(996, 1052, 8, 1058), 975, 1084, 1078, 1090});
    for (uint32_t i = 0; i < 8; ++i) {   // tAO_Config_Bank_t
        t.push_back({27 + i, run(1162, 1242, 9, 1250), run(1318, 1383, 9, 1389), 1300, 1415, 1422, 1434});
    }
    t.push_back({35, run(1484, 1554, 8, 1562), run(1626, 1683, 8, 1689), 1608, 1714, 1712, 1724});
    t.push_back({36, run(1787, 1807, 3, 1815), run(1859, 1876, 3, 1882), 1841, 1902, 1867, 1879});
    t.push_back({37, kRefusedByBase, undefinedOnly(1953), kDefault, kDefault, 1933, 1945});
    t.push_back({38, undefinedOnly(1999), kRefusedByBase, 2021, 2040, 2015, 2027});
    t.push_back({39, run(2099, 2249, 16, 2257), run(2360, 2480, 16, 2486), 2339, 2520, 2548, 2560});
    t.push_back({40, run(2609, 2759, 16, 2767), run(2870, 2990, 16, 2996), 2849, 3030, 3081, 3093});
    t.push_back({41, run(3119, 3269, 16, 3277), run(3380, 3500, 16, 3506), 3359, 3540, 3614, 3626});
    t.push_back({42, run(3625, 3635, 2, 3643), run(3683, 3692, 2, 3698), 3665, 3717, 3742, 3754});
    // Serial status is read-only: setField works on its soft copy, but writeField is refused by
    // the base class.
    t.push_back({43, run(3759, 3839, 9, 3847), kRefusedByBase, 3897, 3923, 3957, 3969});
    t.push_back({44, run(3992, 4002, 2, 4010), run(4050, 4059, 2, 4065), 4032, 4084, 4085, 4097});
    t.push_back({45, run(4139, 4199, 7, 4207), run(4267, 4316, 7, 4322), 4249, 4346, 4348, 4360});
    t.push_back({46, run(4415, 4465, 6, 4473), run(4529, 4570, 6, 4576), 4511, 4599, 4584, 4596});
    t.push_back({47, kRefusedByBase, run(4655, 4664, 2, 4670), kDefault, kDefault, 4650, 4662});
    return t;
}

class AnalogOutput : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    tRecordingBusAccessor bus;
    tStatus2 status;
};

TEST_F(AnalogOutput, RegisterTable)
{
    // The count 48 must equal the number of aoTable entries.
    checkRegisterTable<tAO>(aoTable(), 48, tRefusedMask::allOnes32);
}

TEST_F(AnalogOutput, RefusalsReportAtTheirLines)
{
    checkReportLines<tAO>(aoTable(), aoLines(), kSource, tRefusedMask::allOnes32);

    tAO map(&bus, &status);
    // tId 48, one past the last register, makes each map-level call report -50003 from its own
    // place.
    map.markDirty(48, &status);
    EXPECT_REPORTED(status, -50003, kSource, 249u);
    map.isDirty(48, &status);
    EXPECT_REPORTED(status, -50003, kSource, 236u);
    map.markClean(48, &status);
    EXPECT_REPORTED(status, -50003, kSource, 262u);
    map.markDirty(0x2000000 | 5, &status);   // only the low 25 bits name the register
    EXPECT_EQ(status.code, 0);
    // What the base class's refusals report.
    auto& shadow = map.element<tAO::tAO_DacShadow_t>(0);
    auto& direct = map.element<tAO::tAO_Direct_Data_t>(0);
    // A shadow is read-only, so a forced flush is refused with -50012.
    shadow.flush(&status, true);
    EXPECT_REPORTED(status, -50012, kSource, 20u);
    // Trigger select is write-only, so refresh is refused with -50009.
    map.reg<tAO::tAO_Trigger_Select_Register>().refresh(&status);
    EXPECT_REPORTED(status, -50009, kSource, 25u);
    direct.setField(1, 0, &status);
    EXPECT_REPORTED(status, -50012, kSource, 32u);
    shadow.writeField(1, 0, &status, true);
    EXPECT_REPORTED(status, -50012, kSource, 40u);
    // Direct data has no getField or readField of its own, so the base class answers 0xDEADBEEF.
    EXPECT_EQ(direct.getField(1, &status), 0xDEADBEEFu);
    EXPECT_REPORTED(status, -50009, kSource, 46u);
    EXPECT_EQ(direct.readField(1, &status), 0xDEADBEEFu);
    EXPECT_REPORTED(status, -50009, kSource, 53u);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(AnalogOutput, AFreshMapHoldsItsResetValuesDirtyAndHasWrittenNothing)
{
    const long locksBefore = nStandIn::openLockObjects();
    nStandIn::startRecording();
    {
        tAO map(&bus, &status);
        EXPECT_EQ(status.code, 0);
        // Three lock objects open, one for each array: the shadows, the direct data and the
        // configuration banks.
        EXPECT_EQ(nStandIn::openLockObjects(), locksBefore + 3);
        for (uint32_t id = 0; id < 48; ++id) {
            // The registers dirty after reset are exactly the soft-copied written ones: 26 to 36,
            // 39 to 42 and 44 to 46.
            const bool dirty = (id >= 26 && id <= 36) || (id >= 39 && id <= 42) || (id >= 44 && id <= 46);
            EXPECT_EQ(map.isDirty(id, &status), dirty) << "tId " << id;
            const uint32_t expected = id == 45 ? 0x0100 : (id == 46 ? 0x1000 : 0);
            // Only readable or dirty registers are checked, which skips the direct-written ones
            // whose getField is the base class's.
            if (map.registerById[id]->isReadable() || dirty) {
                EXPECT_EQ(map.registerById[id]->getField(0, &status), expected) << "tId " << id;
            }
        }
        EXPECT_TRUE(bus.accesses().empty());
    }
    EXPECT_EQ(nStandIn::openLockObjects(), locksBefore);
    // The recorded calls must show all three group locks opened, then closed in reverse order.
    EXPECT_TRUE(groupLocksOpenedThenClosedLastFirst(nStandIn::recordedCalls(), 3));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogOutput, EachArrayServedByItsGroupLock)
{
    tAO map(&bus, &status);
    struct tGroup {
        tAO::tRegister* first;
        tAO::tRegister* last;
        uint32_t group;
    };
    const std::vector<tGroup> groups = {
        {&map.element<tAO::tAO_DacShadow_t>(0), &map.element<tAO::tAO_DacShadow_t>(7), 1},
        {&map.element<tAO::tAO_Direct_Data_t>(0), &map.element<tAO::tAO_Direct_Data_t>(15), 2},
        {&map.element<tAO::tAO_Config_Bank_t>(0), &map.element<tAO::tAO_Config_Bank_t>(7), 3},
    };
    for (const tGroup& g : groups) {
        // The first and last elements of each array both point at their group's lock, and the lock
        // records the array's first element.
        EXPECT_EQ(g.first->getLock(), &map.groupLock(g.group));
        EXPECT_EQ(g.last->getLock(), &map.groupLock(g.group));
        EXPECT_EQ(map.groupLock(g.group).groupId, g.group);
        EXPECT_EQ(map.groupLock(g.group).firstElement, g.first);
        EXPECT_NE(map.groupLock(g.group).lockObject, nullptr);
    }
    // Registers outside the arrays carry no lock.
    EXPECT_EQ(map.registerById[tAO::kAO_Trigger_Select_Register]->getLock(), nullptr);
    EXPECT_EQ(map.registerById[tAO::kAO_FIFO_Status_Register]->getLock(), nullptr);
    EXPECT_EQ(map.registerById[tAO::kAO_ProgFIFO_Flag_Register]->getLock(), nullptr);
    // tId 34 is the eighth configuration bank, the same object that element(7) gives.
    EXPECT_EQ(map.registerById[tAO::kAO_Config_Bank_0 + 7], &map.element<tAO::tAO_Config_Bank_t>(7));

    // lockAll takes the selected groups (its middle argument is not read),
    // unlockAll gives them back.
    const tAO::tRegisterGroupSet oneAndThree(1, 3, 0);
    map.lockAll(oneAndThree, 0, &status);
    EXPECT_TRUE(lockObjectTaken(map.groupLock(1).lockObject));
    EXPECT_TRUE(lockObjectTaken(map.groupLock(3).lockObject));
    // Group 2 is not in the set, so its lock stays free.
    EXPECT_FALSE(lockObjectTaken(map.groupLock(2).lockObject));
    map.unlockAll(oneAndThree, &status);
    EXPECT_FALSE(lockObjectTaken(map.groupLock(1).lockObject));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogOutput, TheOutputTimingEngineSitsAtBlockOffset0x70)
{
    tAO map(&bus, &status);
    // Load A starts dirty: the first flush writes 0 at 0x70 + 4, and the second finds it clean.
    auto& loadA = map.timer().reg<tOutTimer::tUI_Load_A_Register>();
    loadA.flush(&status, false);
    loadA.flush(&status, false);
    // The reset register is 16 bits wide and sits at 0xA4.
    map.timer().reg<tOutTimer::tReset_Register>().writeRegister(0x3, &status);
    bus.setReadValue(0x70, 0x00020001);
    // Status 1 is read at the engine's base, 0x70.
    EXPECT_EQ(map.timer().reg<tOutTimer::tStatus_1_Register>().readField(1, &status), 1u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x74, 0), W16(0xA4, 0x3), R32(0x70, 0x00020001)}));
    EXPECT_EQ(map.timer().getBusAccessor(), &bus);
    // The personal register was never flushed, so it stays dirty from reset.
    EXPECT_TRUE(map.timer().isDirty(tOutTimer::kPersonal_Register, &status));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogOutput, DirectDataIsWrittenWhereTheConverterShadowIsRead)
{
    tAO map(&bus, &status);
    // Direct data 3 is written straight away at 0x0C, and shadow 3's refresh then reads the same
    // offset.
    map.element<tAO::tAO_Direct_Data_t>(3).writeField(0, 0x0000ABCD, &status, false);
    bus.setReadValue(0x0C, 0x0000ABCD);
    auto& shadow = map.element<tAO::tAO_DacShadow_t>(3);
    shadow.refresh(&status);
    EXPECT_EQ(shadow.getRegister(), 0x0000ABCDu);
    // Element 15 sits at 15 * 4 = 0x3C, and field 1 spans the whole word.
    map.element<tAO::tAO_Direct_Data_t>(15).writeField(1, 0x1, &status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x0C, 0xABCD), R32(0x0C, 0xABCD), W32(0x3C, 0x1)}));
    // A converter shadow's soft copy takes any value and marks nothing dirty.
    shadow.setField(1, 0x12345678, &status);
    EXPECT_EQ(shadow.getRegister(), 0x12345678u);
    EXPECT_FALSE(map.isDirty(tAO::kAO_DacShadow_0 + 3, &status));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogOutput, FifoDataAndFifoStatusShareAnOffsetAndEachAccessReachesIt)
{
    tAO map(&bus, &status);
    auto& data = map.reg<tAO::tAO_FIFO_Data_Register>();
    auto& fifoStatus = map.reg<tAO::tAO_FIFO_Status_Register>();
    // Direct FIFO data is written on every call, forced or not, even when the value does not
    // change: 7 goes out three times.
    data.writeField(0, 7, &status, false);
    data.writeField(0, 7, &status, true);
    data.writeField(1, 7, &status, false);
    bus.setReadValue(0x58, 0x11);
    // Each readField on FIFO status reads the bus, whether for field 1 or the whole register in
    // field 0.
    EXPECT_EQ(fifoStatus.readField(1, &status), 0x11u);
    bus.setReadValue(0x58, 0x22);
    EXPECT_EQ(fifoStatus.readField(0, &status), 0x22u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x58, 7), W32(0x58, 7), W32(0x58, 7), R32(0x58, 0x11),
                                                       R32(0x58, 0x22)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogOutput, DirectControlRegistersWriteOnlyTheFieldTheyAreGiven)
{
    tAO map(&bus, &status);
    auto& control = map.reg<tAO::tAO_Config_Control_Register>();
    // Field 1 holds one bit, so 2 overflows. The call reports -50005 and writes nothing.
    control.writeField(1, 2, &status, false);
    EXPECT_REPORTED(status, -50005, kSource, 782u);
    // Field 0 takes the whole word, so 2 goes out unmasked.
    control.writeField(0, 2, &status, false);
    map.reg<tAO::tAO_Order_Config_Data_Register>().writeField(1, 0xA, &status, false);
    // The whole-word write sends 0xFFFFFFF0 as given, although field 1 covers only 0xF.
    map.reg<tAO::tAO_Order_Config_Data_Register>().writeField(0, 0xFFFFFFF0, &status, false);
    map.reg<tAO::tAO_ProgFIFO_Flag_Register>().writeField(1, 0xFFF, &status, false);
    map.reg<tAO::tAO_ProgFIFO_Flag_Register>().writeField(0, 0xF123, &status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x44, 2), W32(0x40, 0xA), W32(0x40, 0xFFFFFFF0),
                                                       W16(0x6E, 0x0FFF), W16(0x6E, 0xF123)}));
    // The static direct write goes to the bus. The one with the failed status is skipped, so the
    // count stays at six.
    tAO::tReg32IODirect32::write(&bus, 0x58, 0x5, &status);
    tStatus2 failed;
    failed.code = -1;
    tAO::tReg32IODirect32::write(&bus, 0x58, 0x6, &failed);
    EXPECT_EQ(bus.accesses().back(), W32(0x58, 0x5));
    EXPECT_EQ(bus.accesses().size(), 6u);
}

TEST_F(AnalogOutput, DmaSelectSetterKeepsTheLowFourBitsOfItsValue)
{
    tAO map(&bus, &status);
    auto& select = map.reg<tAO::tAO_DMA_Select_Register>();
    // Setting the whole register to 0x0A and then marking it clean gives a known starting point.
    select.setField(0, 0x0A, &status);
    map.markClean(tAO::kAO_DMA_Select_Register, &status);
    select.setAO_DMA_Select(static_cast<nAO::tAO_DMA_Select_t>(0x15), &status);   // no range check
    // The low four bits of 0x15, that is 0x5, go into bits 4 to 7: (0x5 << 4) | 0x0A = 0x5A.
    EXPECT_EQ(select.getRegister(), 0x5A);
    EXPECT_TRUE(map.isDirty(tAO::kAO_DMA_Select_Register, &status));
    map.markClean(tAO::kAO_DMA_Select_Register, &status);
    // The same value again changes nothing, so the register stays clean.
    select.setAO_DMA_Select(static_cast<nAO::tAO_DMA_Select_t>(0x15), &status);
    EXPECT_FALSE(map.isDirty(tAO::kAO_DMA_Select_Register, &status));
    select.setField(1, 1, &status);   // field 1 has no bits
    EXPECT_REPORTED(status, -50003, kSource, 3643u);
    // 16 needs five bits, which overflows field 2's four bits; the call reports -50005 and leaves
    // 0x5A in place.
    select.setField(2, 16, &status);
    EXPECT_REPORTED(status, -50005, kSource, 3635u);
    EXPECT_EQ(select.getRegister(), 0x5A);
    // A forced flush writes the soft copy once, at 0x68.
    select.flush(&status, true);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0x68, 0x5A)}));
}

TEST_F(AnalogOutput, RefGroundSetterUsesBitZeroAlone)
{
    tAO map(&bus, &status);
    auto& calibration = map.reg<tAO::tAO_Calibration_Register>();
    // Marking the register clean first removes its dirty reset state, so only the bit set below is
    // flushed.
    map.markClean(tAO::kAO_Calibration_Register, &status);
    calibration.setAO_RefGround(0xFE, &status);   // bit 0 clear: no change
    EXPECT_FALSE(map.isDirty(tAO::kAO_Calibration_Register, &status));
    // 0x03 keeps only bit 0, giving 0x01 and a dirty register.
    calibration.setAO_RefGround(0x03, &status);
    EXPECT_EQ(calibration.getRegister(), 0x01);
    EXPECT_TRUE(map.isDirty(tAO::kAO_Calibration_Register, &status));
    calibration.flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0x69, 0x01)}));

    tStatus2 failed;
    failed.code = -1;
    // Under an error, getField answers 32 one bits.
    EXPECT_EQ(calibration.getField(1, &failed), 0xFFFFFFFFu);
    // An undefined field answers 0xFF, all ones of the register's 8 bits, and reports -50003.
    EXPECT_EQ(calibration.getField(2, &status), 0xFFu);
    EXPECT_REPORTED(status, -50003, kSource, 4032u);
}

TEST_F(AnalogOutput, SerialStatusSoftCopyGivesWayToTheNextRead)
{
    tAO map(&bus, &status);
    auto& serialStatus = map.reg<tAO::tAO_Serial_Status_Register>();
    // Field 3 is bit 2 here, so the soft copy becomes 0x04 without marking the register dirty or
    // writing.
    serialStatus.setField(3, 1, &status);
    EXPECT_EQ(serialStatus.getRegister(), 0x04);
    EXPECT_FALSE(map.isDirty(tAO::kAO_Serial_Status_Register, &status));
    EXPECT_TRUE(bus.accesses().empty());
    bus.setReadValue(0x68, 0x81);
    EXPECT_EQ(serialStatus.refresh(&status), 0x81u) << "refresh answers the value it read";
    EXPECT_EQ(serialStatus.getRegister(), 0x81);
    tStatus2 failed;
    failed.code = -1;
    // The refresh under error also fills the soft copy with 0xFF.
    EXPECT_EQ(serialStatus.refresh(&failed), 0xFFu) << "all ones of the width";
    EXPECT_EQ(serialStatus.getRegister(), 0xFF);
    EXPECT_EQ(tAO::tAO_Serial_Status_Register::maskFor(1, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R8(0x68, 0x81)}));
    // The DMA select written at the same offset keeps its own soft copy.
    EXPECT_EQ(map.reg<tAO::tAO_DMA_Select_Register>().getRegister(), 0);
}

TEST_F(AnalogOutput, ConfigurationBankBytesAreFlushedOneByOne)
{
    tAO map(&bus, &status);
    // The first pass flushes the dirty reset zeros, and clear drops those writes from the record.
    for (uint32_t i = 0; i < 8; ++i) map.element<tAO::tAO_Config_Bank_t>(i).flush(&status, false);
    bus.clear();
    // Bank 5's field 8 sets bit 7 in the soft copy only. Bank 2's writeField puts 0x01 on the bus
    // at once, at 0x4C + 2 = 0x4E.
    map.element<tAO::tAO_Config_Bank_t>(5).setField(8, 1, &status);
    map.element<tAO::tAO_Config_Bank_t>(2).writeField(1, 1, &status, false);
    // Only bank 5 is still dirty, so the flush pass adds just W8(0x51, 0x80).
    for (uint32_t i = 0; i < 8; ++i) map.element<tAO::tAO_Config_Bank_t>(i).flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0x4E, 0x01), W8(0x51, 0x80)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogOutput, DeletedThroughItsBaseWithTheGlobalOperators)
{
    const long locksBefore = nStandIn::openLockObjects();
    const long live = nStandIn::liveAllocations();
    tAO* map = new (nQVMIRLS100::kAllocDefault, &status.code) tAO(&bus, &status);
    ASSERT_NE(map, nullptr);
    // Deleting through the base-map pointer must close all three lock objects and free the
    // allocation, with no bus access.
    tRegisterMap<tAOTable>* asMap = map;
    delete asMap;
    EXPECT_EQ(nStandIn::openLockObjects(), locksBefore);
    EXPECT_EQ(nStandIn::liveAllocations(), live);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(status.code, 0);
}

} // namespace
