// The analog-input map: its register table and report lines, the offsets
// shared by written and read registers, the static-control array with its
// group lock, the embedded input timing engine at 0x40, and the logic-level
// writes of the board's tristate settings over the simulated board at the
// block's place in each controller.

#include "qvvor3/tAI.h"

#include "platformLayer/iSync.h"
#include "platformLayer/memoryAllocator.h"
#include "nQVRSK/registerWindow.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "standIn/callLog.h"
#include "support/groupLockCalls.h"
#include "support/lockObjectProbe.h"
#include "support/registerTableCheck.h"
#include "support/reportLineTable.h"
#include "support/simulatedBlockAccessor.h"
#include "support/tRecordingBusAccessor.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// All 32 bits set: the field mask of every register whose one field spans the whole word, such as
// the status and FIFO-data registers.
const uint32_t kWhole = 0xFFFFFFFF;
// The source tag that every EXPECT_REPORTED check in this file expects in the status.
const char* const kSource = "qvvor3/tAI";

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
std::vector<tRegisterCase> aiTable()
{
    // Offsets 0x00, 0x04 and 0x08 are each shared by a read register and a written one (0x08 three
    // ways, counting the 16-bit FIFO view); later tests show that each keeps its own soft copy.
    std::vector<tRegisterCase> t = {
        {0, "tAI_Config_FIFO_Bypass_Register", 0x00, 32, SWO, 0, 26, fieldsEach(1, 23, 0) + std::vector<tFieldCase>{{25, 0x80000000}}},
        {1, "tAI_Config_FIFO_Status_Register", 0x00, 32, SRO, 0, 2, {{1, kWhole}}},
        {2, "tAI_Config_Polarity_Register", 0x04, 32, SWO, 0, 15,
         {{1, 0x7}, {3, 0x70}, {5, 0x100}, {7, 0x7000}, {9, 0xE0000}, {10, 0xF00000}, {12, 0xE000000}, {14, 0x60000000}}},
        {3, "tAI_Data_FIFO_Status_Register", 0x04, 32, SRO, 0, 2, {{1, kWhole}}},
        {4, "tAI_FIFO_Data_Register", 0x08, 32, DRO, 0, 2, {{1, kWhole}}},
        {5, "tAI_FIFO_Data_Register16", 0x08, 16, DRO, 0, 2, {{1, 0xFFFF}}},
        {6, "tAI_Serial_Clock_Protocol_Register", 0x08, 32, SWO, 0, 5, {{1, 0x1FFFFFFF}, {3, 0x40000000}, {4, 0x80000000}}},
        {7, "tAI_Serial_CS_Protocol_Register", 0x0C, 32, SWO, 0, 5,
         {{1, 0x1FFFFFFF}, {2, 0x20000000}, {3, 0x40000000}, {4, 0x80000000}}},
        {8, "tAI_Serial_Data_Input_Protocol_Register", 0x10, 32, SWO, 0, 2, {{1, 0x1FFFFFFF}}},
        {9, "tAI_Serial_Control_Register", 0x14, 16, SWO, 0, 12,
         {{2, 0x2}, {3, 0x4}, {4, 0x8}, {5, 0x10}, {6, 0x20}, {7, 0x40}, {8, 0x80}, {9, 0x1F00}, {11, 0x4000}}},
        {10, "tAI_Serial_Conversion_Count_Register", 0x16, 16, SWO, 0, 2, {{1, 0xFFFF}}},
        {11, "tAI_Serial_Clock_Counter_Register", 0x18, 16, SWO, 0x0303, 3, {{1, 0xFF}, {2, 0xFF00}}},
        {12, "tAI_ADC_Configuration_Register", 0x1A, 16, SWO, 0x000C, 10,
         {{2, 0xE}, {3, 0x10}, {4, 0x60}, {6, 0x100}, {8, 0x800}, {9, 0x1000}}},
        {13, "tAI_ProgFIFO_Flag_Register", 0x1C, 16, DWO, 0, 2, {{1, 0xFFF}}},
        {14, "tAI_Config_FIFO_Data_Register", 0x1E, 16, SWO, 0, 8,
         {{1, 0xF}, {2, 0x30}, {3, 0x1C0}, {4, 0xE00}, {5, 0x1000}, {6, 0x2000}, {7, 0x4000}}},
    };
    // Eight one-byte static-control registers take tIds 15 to 22 at consecutive offsets 0x20 to
    // 0x27. For example, i = 4 gives tId 19 at 0x24, which is the offset written in
    // StaticControlBitSetterUsesBitZeroAlone.
    for (uint32_t i = 0; i < 8; ++i) t.push_back({15 + i, "tAI_Static_Control_i_t", 0x20 + i, 8, SWO, 0, 2, {{1, 0x1}}});
    // The tIds resume at 23 after the array, at 0x28, just past the last static-control byte at
    // 0x27.
    t.push_back({23, "tAI_Data_Mode_Register", 0x28, 32, SWO, 0, 5, {{1, 0xF}, {3, 0x80}, {4, 0x100}}});
    t.push_back({24, "tAI_Trigger_Select_Register", 0x2C, 32, SWO, 0, 13,
                 {{1, 0x3F}, {2, 0x40}, {3, 0x80}, {4, 0x3F00}, {5, 0x4000}, {6, 0x8000}, {7, 0x3F0000}, {9, 0x800000},
                  {10, 0x3F000000}, {12, 0x80000000}}});
    t.push_back({25, "tAI_Trigger_Select_Register2", 0x30, 32, SWO, 0, 5, {{2, 0x3F0000}, {3, 0x400000}, {4, 0x800000}}});
    // tId 26 is the last entry, so the table holds 27 registers: the count that RegisterTable
    // passes and the first out-of-range tId used in RefusalsReportAtTheirLines.
    t.push_back({26, "tAI_End_of_Convert_Register", 0x34, 32, SWO, 0, 2, {{1, kWhole}}});
    return t;
}

// tId, setField (-50005 run / -50003), writeField (the same), getField, readField, maskFor, offsetFor.
std::vector<tReportLineCase> aiLines()
{
    // Registers whose only field spans the whole word (tIds 1, 3 and 26) have undefinedOnly where
    // the others have a run, since no value can exceed their mask. The read-only FIFO-data views 4
    // and 5 leave set and write to the base class.
    std::vector<tReportLineCase> t = {
        {0, run(475, 705, 24, 713), run(846, 1030, 24, 1036), 827, 1076, 1080, 1092},
        {1, undefinedOnly(1170), kRefusedByBase, 1192, 1211, 1162, 1174},
        {2, run(1270, 1340, 8, 1348), run(1419, 1475, 8, 1481), 1398, 1507, 1479, 1491},
        {3, undefinedOnly(1579), kRefusedByBase, 1601, 1620, 1561, 1573},
        {4, kRefusedByBase, kRefusedByBase, kDefault, 1663, 1613, 1625},
        {5, kRefusedByBase, kRefusedByBase, kDefault, 1706, 1665, 1677},
        {6, run(1765, 1785, 3, 1793), run(1844, 1860, 3, 1866), 1823, 1887, 1847, 1859},
        {7, run(1952, 1982, 4, 1990), run(2045, 2069, 4, 2075), 2024, 2097, 2056, 2068},
        {8, run(2162, 2162, 1, 2170), run(2213, 2213, 1, 2219), 2192, 2238, 2184, 2196},
        {9, run(2293, 2383, 10, 2391), run(2463, 2536, 10, 2542), 2445, 2569, 2528, 2540},
        {10, run(2644, 2654, 2, 2662), run(2702, 2711, 2, 2717), 2684, 2736, 2656, 2668},
        {11, run(2791, 2811, 3, 2819), run(2863, 2880, 3, 2886), 2845, 2906, 2811, 2823},
        {12, run(2963, 3023, 7, 3031), run(3091, 3140, 7, 3146), 3073, 3170, 3074, 3086},
        {13, kRefusedByBase, run(3232, 3241, 2, 3247), kDefault, kDefault, 3140, 3152},
        {14, run(3302, 3372, 8, 3380), run(3444, 3501, 8, 3507), 3426, 3532, 3430, 3442},
    };
    for (uint32_t i = 0; i < 8; ++i) {   // tAI_Static_Control_i_t
        // All eight array elements share one entry, because they are one element type and report
        // from the same places.
        t.push_back({15 + i, run(3604, 3614, 2, 3622), run(3662, 3671, 2, 3677), 3644, 3696, 3585, 3597});
    }
    t.push_back({23, run(3755, 3775, 3, 3783), run(3834, 3850, 3, 3856), 3813, 3877, 3767, 3779});
    t.push_back({24, run(3942, 4032, 10, 4040), run(4119, 4191, 10, 4197), 4098, 4225, 4138, 4150});
    t.push_back({25, run(4306, 4326, 3, 4334), run(4385, 4401, 3, 4407), 4364, 4428, 4320, 4332});
    // End_of_Convert is the one written register here with undefinedOnly for both setField and
    // writeField, which matches its single full-width field.
    t.push_back({26, undefinedOnly(4495), undefinedOnly(4538), 4517, 4557, 4448, 4460});
    return t;
}

class AnalogInput : public ::testing::Test {
protected:
    // Resetting in both SetUp and TearDown keeps lock counts, recorded calls and allocation counts
    // local to each test, so the before-and-after comparisons below hold.
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    // The analog-input block's posting read is at block offset 4.
    tRecordingBusAccessor bus{0x4};
    // The map's constructor and every call report through this status. EXPECT_REPORTED checks its
    // code and source and where it was reported.
    tStatus2 status;
};

TEST_F(AnalogInput, RegisterTable)
{
    // The count 27 must equal the number of entries in aiTable, which holds tIds 0 to 26.
    checkRegisterTable<tAI>(aiTable(), 27, tRefusedMask::allOnes32);
}

TEST_F(AnalogInput, RefusalsReportAtTheirLines)
{
    // After the table-driven checks, the map-level calls below use tId 27, one past the last
    // register, and each reports -50003 from its own place.
    checkReportLines<tAI>(aiTable(), aiLines(), kSource, tRefusedMask::allOnes32);

    tAI map(&bus, &status);
    map.markDirty(27, &status);
    EXPECT_REPORTED(status, -50003, kSource, 249u);
    map.isDirty(27, &status);
    EXPECT_REPORTED(status, -50003, kSource, 236u);
    map.markClean(27, &status);
    EXPECT_REPORTED(status, -50003, kSource, 262u);
    // What the base class's refusals report.
    auto& fifoData = map.reg<tAI::tAI_FIFO_Data_Register>();
    // The FIFO-data register is read directly, so flushing it, even with force, is refused by the
    // base class with -50012.
    fifoData.flush(&status, true);
    EXPECT_REPORTED(status, -50012, kSource, 20u);
    // Data_Mode is write-only, so refresh is refused with -50009.
    map.reg<tAI::tAI_Data_Mode_Register>().refresh(&status);
    EXPECT_REPORTED(status, -50009, kSource, 25u);
    // setField on a direct read register is refused with -50012, and writeField on a read-only
    // status register is refused the same way.
    fifoData.setField(1, 0, &status);
    EXPECT_REPORTED(status, -50012, kSource, 32u);
    map.reg<tAI::tAI_Config_FIFO_Status_Register>().writeField(1, 0, &status, true);
    EXPECT_REPORTED(status, -50012, kSource, 40u);
    // A getField or readField that the base class refuses answers 0xDEADBEEF rather than a
    // register value.
    EXPECT_EQ(fifoData.getField(1, &status), 0xDEADBEEFu);
    EXPECT_REPORTED(status, -50009, kSource, 46u);
    EXPECT_EQ(map.reg<tAI::tAI_ProgFIFO_Flag_Register>().readField(1, &status), 0xDEADBEEFu);
    EXPECT_REPORTED(status, -50009, kSource, 53u);
    // None of the refusals above reached the bus.
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(AnalogInput, AFreshMapHoldsItsResetValuesDirtyAndHasWrittenNothing)
{
    // The lock count is taken before construction, so the check after the inner scope shows the
    // map gave back every lock object it opened.
    const long locksBefore = nStandIn::openLockObjects();
    nStandIn::startRecording();
    {
        tAI map(&bus, &status);
        EXPECT_EQ(status.code, 0);
        // Exactly one lock object is opened: the one for the static-control array's group lock.
        EXPECT_EQ(nStandIn::openLockObjects(), locksBefore + 1);
        for (uint32_t id = 0; id < 27; ++id) {
            // The registers dirty after reset are exactly the soft-copied written ones (0, 2, 6 to
            // 12 and 14 to 26). The read-only status registers 1 and 3 and the direct registers 4,
            // 5 and 13 start clean.
            const bool dirty = id == 0 || id == 2 || (id >= 6 && id <= 12) || id >= 14;
            EXPECT_EQ(map.isDirty(id, &status), dirty) << "tId " << id;
            // These reset values come from the table: 0x0303 for the serial clock counter (tId 11)
            // and 0x000C for the converter configuration (tId 12); every other register starts at
            // 0.
            const uint32_t expected = id == 11 ? 0x0303 : (id == 12 ? 0x000C : 0);
            // The direct registers 4, 5 and 13 are skipped because their getField belongs to the
            // base class and answers 0xDEADBEEF instead of a soft copy.
            if (id != 4 && id != 5 && id != 13) {
                EXPECT_EQ(map.registerById[id]->getField(0, &status), expected) << "tId " << id;
            }
        }
        // Construction alone puts nothing on the bus; the dirty registers wait for a flush.
        EXPECT_TRUE(bus.accesses().empty());
    }
    EXPECT_EQ(nStandIn::openLockObjects(), locksBefore);
    // The recorded calls must show the single group lock opened, and then closed in reverse order
    // when the map is destroyed.
    EXPECT_TRUE(groupLocksOpenedThenClosedLastFirst(nStandIn::recordedCalls(), 1));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogInput, StaticControlBytesFormOneArrayUnderGroupOne)
{
    tAI map(&bus, &status);
    for (uint32_t i = 0; i < 8; ++i) {
        // element(i) and registerById[15 + i] must be the same object, so both paths reach one
        // soft copy and one dirty flag.
        auto& element = map.element<tAI::tAI_Static_Control_i_t>(i);
        EXPECT_EQ(map.registerById[15 + i], &element);
        EXPECT_EQ(element.getLock(), &map.groupLock(1));
        // addressFor gives the block offset 0x20 + i; for example, i = 7 gives 0x27.
        EXPECT_EQ(map.addressFor(15 + i, &status), 0x20 + i);
    }
    EXPECT_EQ(map.groupLock(1).groupId, 1u);
    EXPECT_EQ(map.groupLock(1).firstElement, &map.element<tAI::tAI_Static_Control_i_t>(0));
    // Registers outside the array carry no lock.
    EXPECT_EQ(map.registerById[tAI::kAI_ADC_Configuration_Register]->getLock(), nullptr);

    // The set names group 1 only. lockAll takes its lock object and unlockAll gives it back, as
    // the probe shows.
    map.lockAll(tAI::tRegisterGroupSet(1, 0), 0, &status);
    EXPECT_TRUE(lockObjectTaken(map.groupLock(1).lockObject));
    map.unlockAll(tAI::tRegisterGroupSet(1, 0), &status);
    EXPECT_FALSE(lockObjectTaken(map.groupLock(1).lockObject));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogInput, StaticControlBitSetterUsesBitZeroAlone)
{
    tAI map(&bus, &status);
    auto& element = map.element<tAI::tAI_Static_Control_i_t>(4);
    // The element starts dirty, so this flush writes its reset value 0 and leaves it clean for the
    // checks that follow.
    element.flush(&status, false);
    element.setAI_Static_Control_i_Bitfield(0xFE, &status);   // bit 0 clear: no change
    EXPECT_FALSE(map.isDirty(tAI::kAI_Static_Control_0 + 4, &status));
    // 0x03 keeps only bit 0, so the soft copy becomes 0x01 and the element turns dirty.
    element.setAI_Static_Control_i_Bitfield(0x03, &status);
    EXPECT_EQ(element.getRegister(), 0x01);
    EXPECT_TRUE(map.isDirty(tAI::kAI_Static_Control_0 + 4, &status));
    element.flush(&status, false);
    // The first write is the reset flush, the second is the new bit. Element 4 sits at 0x20 + 4 =
    // 0x24.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0x24, 0x00), W8(0x24, 0x01)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogInput, FlushWritesDirtyRegistersOrWhenForced)
{
    tAI map(&bus, &status);
    auto& adc = map.reg<tAI::tAI_ADC_Configuration_Register>();
    adc.flush(&status, false);   // dirty since reset
    adc.flush(&status, false);   // clean: nothing
    adc.flush(&status, true);    // forced: written though clean
    // The whole value, unchanged: written only when the register was dirty.
    adc.writeField(0, 0x000C, &status, false);
    // markDirty makes the next write go out even though the value is unchanged; after that write
    // the register is clean again.
    map.markDirty(tAI::kAI_ADC_Configuration_Register, &status);
    adc.writeField(0, 0x000C, &status, false);
    adc.writeField(0, 0x0022, &status, false);
    // Of the four writes, the first comes from the dirty reset state, the second from the forced
    // flush, the third from markDirty, and the fourth from the changed value 0x0022.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x1A, 0x000C), W16(0x1A, 0x000C), W16(0x1A, 0x000C),
                                                       W16(0x1A, 0x0022)}));
    // A 32-bit register takes every 32-bit value in field 0.
    map.reg<tAI::tAI_End_of_Convert_Register>().setField(0, 0xFFFFFFFF, &status);
    // No overflow is reported, because field 0 spans the whole 32 bits.
    EXPECT_EQ(map.reg<tAI::tAI_End_of_Convert_Register>().getRegister(), 0xFFFFFFFFu);
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogInput, TheFifoDataIsReadAtEveryCallAndWrittenRegistersAnswerFromTheirSoftCopy)
{
    tAI map(&bus, &status);
    // The recording bus answers 0x12345678 for every read at offset 0x08 until it is given another
    // value.
    bus.setReadValue(0x08, 0x12345678);
    // Each readField of the direct FIFO register reads the bus again. Field 1 and field 0 both
    // span the word, so both answer the full value.
    EXPECT_EQ(map.reg<tAI::tAI_FIFO_Data_Register>().readField(1, &status), 0x12345678u);
    EXPECT_EQ(map.reg<tAI::tAI_FIFO_Data_Register>().readField(0, &status), 0x12345678u);
    // The 16-bit view reads 16 bits at the same offset and answers the low half, 0x5678.
    EXPECT_EQ(map.reg<tAI::tAI_FIFO_Data_Register16>().readField(1, &status), 0x5678u);
    // setField changes only the soft copy, and readField on a written register answers from it:
    // 0x2A comes back with no bus access.
    map.reg<tAI::tAI_Trigger_Select_Register>().setField(4, 0x2A, &status);
    EXPECT_EQ(map.reg<tAI::tAI_Trigger_Select_Register>().readField(4, &status), 0x2Au);
    // The serial clock protocol written at the same offset keeps its own soft copy.
    EXPECT_EQ(map.reg<tAI::tAI_Serial_Clock_Protocol_Register>().readField(0, &status), 0u);
    // Only the three FIFO reads appear. Neither the trigger select nor the serial clock protocol
    // touched the bus.
    EXPECT_EQ(bus.accesses(),
              (std::vector<tBusAccess>{R32(0x08, 0x12345678), R32(0x08, 0x12345678), R16(0x08, 0x5678)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogInput, AStatusRegistersSoftCopyGivesWayToTheNextRead)
{
    tAI map(&bus, &status);
    auto& fifoStatus = map.reg<tAI::tAI_Config_FIFO_Status_Register>();
    // setField on a status register changes its soft copy without marking it dirty and without
    // writing.
    fifoStatus.setField(1, 0xCAFE, &status);
    EXPECT_EQ(fifoStatus.getRegister(), 0xCAFEu);
    EXPECT_FALSE(map.isDirty(tAI::kAI_Config_FIFO_Status_Register, &status));
    EXPECT_TRUE(bus.accesses().empty());
    bus.setReadValue(0x00, 0x10);
    // refresh reads offset 0x00 and replaces the soft copy with the value it read.
    EXPECT_EQ(fifoStatus.refresh(&status), 0x10u) << "refresh answers the value it read";
    EXPECT_EQ(fifoStatus.getRegister(), 0x10u);
    bus.setReadValue(0x04, 0x20);
    // readField on the other status register reads the bus at 0x04.
    EXPECT_EQ(map.reg<tAI::tAI_Data_FIFO_Status_Register>().readField(1, &status), 0x20u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x00, 0x10), R32(0x04, 0x20)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogInput, ProgrammableFifoFlagTakesTwelveBitsAndIsWrittenAtOnce)
{
    tAI map(&bus, &status);
    auto& flag = map.reg<tAI::tAI_ProgFIFO_Flag_Register>();
    // This register is written directly on each call. Field 1 holds 12 bits, so 0xFFF goes out as
    // 0x0FFF.
    flag.writeField(1, 0xFFF, &status, false);
    // Field 0 takes the whole 16 bits unmasked, so 0xF123 keeps its high nibble.
    flag.writeField(0, 0xF123, &status, false);
    flag.writeField(0, 0xF123, &status, false);   // nothing is remembered, so it is written again
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x1C, 0x0FFF), W16(0x1C, 0xF123), W16(0x1C, 0xF123)}));
    EXPECT_EQ(status.code, 0);
}

// With an error already in the status, registers with field operations of
// their own answer all ones and change nothing; the two direct FIFO-data
// registers have no getField of their own and keep the base's 0xDEADBEEF.
TEST_F(AnalogInput, AnErrorStatusChangesNothingAndReadsNothing)
{
    // Every operation below gets a status that already holds -1, while the test's own status stays
    // clean for the checks at the end.
    tAI map(&bus, &status);
    tStatus2 failed;
    failed.code = -1;
    for (uint32_t id = 0; id < 27; ++id) {
        auto* reg = map.registerById[id];
        // The direct registers are 4, 5 and 13. Register 13 is write-only, so only 4 and 5 answer
        // 0xDEADBEEF.
        const bool direct = id == 4 || id == 5 || id == 13;
        if (!direct) {
            EXPECT_EQ(reg->getField(0, &failed), 0xFFFFFFFFu) << "tId " << id;
        } else if (reg->isReadable()) {
            EXPECT_EQ(reg->getField(0, &failed), 0xDEADBEEFu) << "tId " << id;
        }
        if (reg->isReadable()) {
            EXPECT_EQ(reg->readField(0, &failed), 0xFFFFFFFFu) << "tId " << id;
        }
        // With the error present, setField, writeField and flush (even forced) must change no soft
        // copy and touch no bus.
        reg->setField(0, 1, &failed);
        reg->writeField(0, 1, &failed, true);
        reg->flush(&failed, true);
        if (reg->isReadable()) {
            // A readable register's refresh answers all ones without reading the bus.
            EXPECT_EQ(reg->refresh(&failed), 0xFFFFFFFFu) << "tId " << id;
        } else {
            reg->refresh(&failed);
        }
        // maskFor answers all ones for every register's descriptor when the status already holds
        // an error.
        EXPECT_EQ(tAI::kFieldDescriptorById[id]->maskFor(1, &failed), 0xFFFFFFFFu) << "tId " << id;
    }
    // markClean with the failed status must leave tId 0 dirty, which the check against the clean
    // status confirms below.
    map.markClean(tAI::kAI_Config_FIFO_Bypass_Register, &failed);
    map.element<tAI::tAI_Static_Control_i_t>(0).setAI_Static_Control_i_Bitfield(1, &failed);
    // No call overwrote the error that was already in the status.
    EXPECT_EQ(failed.code, -1);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_TRUE(map.isDirty(tAI::kAI_Config_FIFO_Bypass_Register, &status));
    EXPECT_EQ(map.element<tAI::tAI_Static_Control_i_t>(0).getRegister(), 0);
    // The refresh under error left all ones in the status register's soft copy, though it read
    // nothing.
    EXPECT_EQ(map.reg<tAI::tAI_Config_FIFO_Status_Register>().getRegister(), 0xFFFFFFFFu) << "refresh: all ones, no read";
}

// The analog-input interrupt dispatcher writes the engine's interrupt registers.
TEST_F(AnalogInput, TheInputTimingEngineSitsAtBlockOffset0x40)
{
    tAI map(&bus, &status);
    // The engine shares the map's bus accessor.
    EXPECT_EQ(map.timer().getBusAccessor(), &bus);
    // The engine's registers land at 0x40 plus their own offsets: interrupt 1 at 0x6C, interrupt 2
    // at 0x70, and the 16-bit reset at 0x78.
    map.timer().reg<tInTimer::tInterrupt1_Register>().writeRegister(0x00400001, &status);
    map.timer().reg<tInTimer::tInterrupt2_Register>().writeRegister(0x1, &status);
    map.timer().reg<tInTimer::tReset_Register>().writeRegister(0x1F, &status);
    auto& loadA = map.timer().reg<tInTimer::tSI_Load_A_Register>();
    // Load A starts dirty, so the first flush writes its reset value 0 at 0x4C and the second
    // finds it clean and writes nothing.
    loadA.flush(&status, false);
    loadA.flush(&status, false);
    // Status 1 is read at 0x40. The value 0x2 gives field 2 the value 1.
    bus.setReadValue(0x40, 0x2);
    EXPECT_EQ(map.timer().reg<tInTimer::tStatus_1_Register>().readField(2, &status), 1u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x6C, 0x00400001), W32(0x70, 0x1), W16(0x78, 0x1F),
                                                       W32(0x4C, 0), R32(0x40, 0x2)}));
    // The personal register was never flushed, so it is still dirty from reset.
    EXPECT_TRUE(map.timer().isDirty(tInTimer::kPersonal_Register, &status));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AnalogInput, DeletedThroughItsBaseWithTheGlobalOperators)
{
    const long locksBefore = nStandIn::openLockObjects();
    const long live = nStandIn::liveAllocations();
    // Placement new with the allocator's default flag reports allocation failure through the
    // status code, hence the null check.
    tAI* map = new (nQVMIRLS100::kAllocDefault, &status.code) tAI(&bus, &status);
    ASSERT_NE(map, nullptr);
    // Deleting through the base-map pointer must run tAI's destructor and free the allocation: the
    // lock count and the allocation count both return to their starting values.
    tRegisterMap<tAITable>* asMap = map;
    delete asMap;
    EXPECT_EQ(nStandIn::openLockObjects(), locksBefore);
    EXPECT_EQ(nStandIn::liveAllocations(), live);
    EXPECT_EQ(status.code, 0);
}

// The tristate settings' register path: a port's logic level in static-control
// byte (port mod 6) + 2 of its controller's block, the converter configuration
// committed with force, then each block's posting read. The block sits at
// 0x270 of each controller, 0x90 bytes, posting read at block offset 4.
TEST_F(AnalogInput, LogicLevelsReachTheStaticControlBytesOfBothControllers)
{
    // Each accessor covers controller 0 or 1 with the block at 0x270 and 0x90 bytes long, posting
    // its read at block offset 4. The trace shows controller 0 at 0x00020000 and controller 1 at
    // 0x00040000.
    nSim::tSimulatedBoard board;
    const std::unique_ptr<tHollinVOR3BusAccessor> first = simulatedBlockAccessor(board, 0, 0x270, 0x90, 0x4, status);
    const std::unique_ptr<tHollinVOR3BusAccessor> second = simulatedBlockAccessor(board, 1, 0x270, 0x90, 0x4, status);
    ASSERT_EQ(status.code, 0);
    // Each map sits on its own accessor, so each controller keeps separate soft copies and dirty
    // flags.
    tAI firstMap(first.get(), &status);
    tAI secondMap(second.get(), &status);
    tAI* maps[2] = {&firstMap, &secondMap};

    nStandIn::startTraceCapture();
    for (tAI* map : maps) {
        auto& adc = map->reg<tAI::tAI_ADC_Configuration_Register>();
        // A forced flush writes 0x22 at 0x270 + 0x1A, which appears as 0x2028a and 0x4028a in the
        // trace.
        adc.setRegister(0x22, &status);
        adc.flush(&status, true);
    }
    // One logic level for each port, 0 to 11.
    const uint8_t levels[12] = {1, 1, 1, 1, 2, 2, 3, 3, 1, 1, 1, 1};
    for (uint32_t port = 0; port < 12; ++port) {
        if (port == 1 || port == 9) continue;   // ports whose record is not valid
        // Ports 0 to 5 go to the first controller and 6 to 11 to the second, in byte port % 6 + 2.
        // For example, port 7 becomes byte 3, at 0x270 + 0x20 + 3 = 0x293, which the trace shows
        // as 0x00040293 with level 3.
        auto& element = maps[port <= 5 ? 0 : 1]->element<tAI::tAI_Static_Control_i_t>(port % 6 + 2);
        // Each level differs from the byte's reset value 0, so writeField writes it at once.
        element.writeField(0, levels[port], &status, false);
    }
    // Flushing each accessor issues its posting read at block offset 4, the last two trace
    // entries.
    first->flush(&status);
    second->flush(&status);
    const std::vector<std::string> trace = nStandIn::stopTraceCapture();

    EXPECT_EQ(trace, (std::vector<std::string>{
                         "W16 0x0002028a 0x0022", "W16 0x0004028a 0x0022",
                         "W8 0x00020292 0x01", "W8 0x00020294 0x01", "W8 0x00020295 0x01", "W8 0x00020296 0x02",
                         "W8 0x00020297 0x02",
                         "W8 0x00040292 0x03", "W8 0x00040293 0x03", "W8 0x00040294 0x01", "W8 0x00040296 0x01",
                         "W8 0x00040297 0x01",
                         "R32 0x00020274 0x00000000", "R32 0x00040274 0x00000000",
                     }));
    // The board stored what was written: port 0's level in byte 2 of controller 0, and the
    // converter configuration of controller 1.
    EXPECT_EQ(board.writeView(0x20292, 8), 0x01u);
    EXPECT_EQ(board.writeView(0x4028a, 16), 0x22u);

    // Applying the same levels again: every byte is clean now, nothing is written.
    nStandIn::startTraceCapture();
    // Each byte now equals its soft copy and is clean, so writeField without force puts nothing on
    // the bus.
    for (uint32_t port = 0; port < 12; ++port) {
        auto& element = maps[port <= 5 ? 0 : 1]->element<tAI::tAI_Static_Control_i_t>(port % 6 + 2);
        if (port != 1 && port != 9) element.writeField(0, levels[port], &status, false);
    }
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    EXPECT_EQ(status.code, 0);
}

} // namespace
