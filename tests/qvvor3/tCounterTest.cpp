// The general-purpose counter map: its register table and report lines, the
// strobe bits that go out once, the read and write registers that share an
// address, and what the counter interrupt dispatchers rely on (the two
// interrupt registers written at once, the status register refreshed).

#include "qvvor3/tCounter.h"

#include "standIn/callLog.h"
#include "support/registerTableCheck.h"
#include "support/reportLineTable.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// All 32 bits: the mask of the whole-register fields on the 32-bit save, load, FIFO and automatic
// load registers.
const uint32_t kWhole = 0xFFFFFFFF;
// Interrupt 1 and 2: fields 2-14 bits 3-15, 16-19 bits 19-22, 21-28 bits 24-31.
const std::vector<tFieldCase> kInterruptFields = fieldsEach(2, 14, 3) + fieldsEach(16, 19, 19) + fieldsEach(21, 28, 24);

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
const std::vector<tRegisterCase> kCounterTable = {
    {0, "tGi_Command_Register", 0x00, 16, SWO, 0, 14,
     {{1, 0x1}, {3, 0x4}, {5, 0x10}, {7, 0x80}, {9, 0x200}, {11, 0x2000}, {12, 0x4000}, {13, 0x8000}}},
    {1, "tGi_Mode_Register", 0x02, 16, SWO, 0, 12,
     {{1, 0x3}, {2, 0x4}, {3, 0x18}, {4, 0x60}, {5, 0x80}, {6, 0x300}, {7, 0xC00}, {8, 0x1000}, {9, 0x2000},
      {10, 0x4000}, {11, 0x8000}}},
    {2, "tGi_HW_Save_Register", 0x04, 32, SRO, 0, 2, {{1, kWhole}}},
    {3, "tGi_Load_A_Register", 0x04, 32, SWO, 0, 2, {{1, kWhole}}},
    {4, "tGi_Load_B_Register", 0x08, 32, SWO, 0, 2, {{1, kWhole}}},
    {5, "tGi_Save_Register", 0x08, 32, SRO, 0, 2, {{1, kWhole}}},
    {6, "tGi_Input_Select_Register", 0x0C, 16, SWO, 0, 7,
     {{1, 0x1}, {2, 0x7E}, {3, 0x1F80}, {4, 0x2000}, {5, 0x4000}, {6, 0x8000}}},
    {7, "tGi_Status_Register", 0x0C, 32, SRO, 0, 29,
     {{1, 0x1}, {3, 0x4}, {5, 0x10}, {7, 0x100}, {9, 0x400}, {10, 0x800}, {11, 0x1000}, {13, 0x4000}, {14, 0x8000},
      {15, 0x10000}, {16, 0x20000}, {17, 0x40000}, {19, 0x100000}, {21, 0x800000}, {22, 0x1000000}, {23, 0x2000000},
      {24, 0x4000000}, {25, 0x8000000}, {26, 0x10000000}, {27, 0x20000000}, {28, 0x40000000}}},
    {8, "tGi_Autoincrement_Register", 0x0E, 16, SWO, 0, 2, {{1, 0xFF}}},
    {9, "tGi_Counting_Mode_Register", 0x10, 16, SWO, 0, 9,
     {{1, 0x7}, {2, 0x8}, {3, 0x10}, {4, 0x60}, {5, 0x80}, {6, 0x3F00}, {7, 0x4000}, {8, 0x8000}}},
    {10, "tGi_FifoStatusRegister", 0x10, 32, SRO, 0, 2, {{1, kWhole}}},
    {11, "tGi_Second_Gate_Register", 0x12, 16, SWO, 0, 5, {{1, 0x1}, {3, 0x1F80}, {4, 0x2000}}},
    {12, "tGi_DMA_Config_Register", 0x14, 16, SWO, 0, 10,
     {{1, 0x1}, {2, 0x2}, {4, 0x8}, {6, 0xC00}, {7, 0x1000}, {8, 0x2000}, {9, 0x4000}}},
    {13, "tGi_SampleClockCountRegister", 0x14, 32, SRO, 0, 2, {{1, 0xFFFFFF}}},
    {14, "tGi_DMA_Select_Register", 0x16, 16, SWO, 0, 2, {{1, 0xF}}},
    {15, "tGi_RdFifoRegister", 0x18, 32, SRO, 0, 2, {{1, kWhole}}},
    {16, "tGi_WrFifoRegister", 0x18, 32, DWO, 0, 2, {{1, kWhole}}},
    {17, "tGi_SampleClockRegister", 0x1C, 16, SWO, 0, 9,
     {{1, 0x3F}, {2, 0x40}, {3, 0x80}, {4, 0x700}, {5, 0x800}, {6, 0x1000}, {8, 0x8000}}},
    {18, "tGi_AuxCtrRegister", 0x1E, 16, SWO, 0, 4, {{1, 0x7}, {3, 0x100}}},
    {19, "tGi_AuxCtrLoadA_Register", 0x20, 32, SWO, 0, 2, {{1, kWhole}}},
    {20, "tGi_AuxCtrLoadB_Register", 0x24, 32, SWO, 0, 2, {{1, kWhole}}},
    {21, "tGi_AutomaticLoadRegister", 0x28, 32, DWO, 0, 2, {{1, kWhole}}},
    {22, "tGi_Interrupt1_Register", 0x2C, 32, DWO, 0, 29, kInterruptFields},
    {23, "tGi_Interrupt2_Register", 0x30, 32, DWO, 0, 29, kInterruptFields},
    {24, "tGi_StatusPushingEnable_Register", 0x34, 32, SWO, 0, 15, fieldsEach(2, 14, 6, 2)},
    {25, "tGi_ABZ_Select_Register", 0x38, 32, SWO, 0, 6, {{1, 0x3F}, {3, 0x3F00}, {5, 0x3F0000}}},
    {26, "tGi_CYA_Register", 0x3C, 16, SWO, 0, 6, fieldsEach(1, 5, 0)},
    {27, "tGi_Mode2_Register", 0x3E, 16, SWO, 0, 11,
     {{1, 0x3}, {2, 0x4}, {3, 0x8}, {5, 0x100}, {7, 0xC00}, {8, 0x1000}, {10, 0xC000}}},
};

// tId, setField (-50005 run / -50003), writeField (the same), getField, readField, maskFor, offsetFor.
const std::vector<tReportLineCase> kCounterLines = {
    {0, run(461, 541, 9, 549), run(615, 680, 9, 686), 599, 710, 606, 618},
    {1, run(789, 899, 12, 907), run(987, 1076, 12, 1082), 969, 1111, 1004, 1016},
    {2, undefinedOnly(1177), kRefusedByBase, 1199, 1218, 1086, 1098},
    {3, undefinedOnly(1275), undefinedOnly(1316), 1297, 1333, 1197, 1209},
    {4, undefinedOnly(1390), undefinedOnly(1431), 1412, 1448, 1308, 1320},
    {5, undefinedOnly(1494), kRefusedByBase, 1516, 1535, 1390, 1402},
    {6, run(1590, 1650, 7, 1658), run(1718, 1767, 7, 1773), 1700, 1797, 1653, 1665},
    {7, run(1851, 2051, 21, 2059), kRefusedByBase, 2161, 2200, 2115, 2127},
    {8, run(2309, 2319, 2, 2327), run(2367, 2376, 2, 2382), 2349, 2401, 2243, 2255},
    {9, run(2456, 2536, 9, 2544), run(2612, 2677, 9, 2683), 2594, 2709, 2560, 2572},
    {10, undefinedOnly(2769), kRefusedByBase, 2791, 2810, 2642, 2654},
    {11, run(2865, 2895, 4, 2903), run(2951, 2976, 4, 2982), 2933, 3003, 2824, 2836},
    {12, run(3064, 3134, 8, 3142), run(3206, 3263, 8, 3269), 3188, 3294, 3114, 3126},
    {13, run(3354, 3354, 1, 3362), kRefusedByBase, 3384, 3403, 3196, 3208},
    {14, run(3458, 3468, 2, 3476), run(3516, 3525, 2, 3531), 3498, 3550, 3324, 3336},
    {15, undefinedOnly(3596), kRefusedByBase, 3618, 3637, 3406, 3418},
    {16, kRefusedByBase, undefinedOnly(3686), kDefault, kDefault, 3472, 3484},
    {17, run(3741, 3811, 8, 3819), run(3883, 3940, 8, 3946), 3865, 3971, 3762, 3774},
    {18, run(4040, 4060, 3, 4068), run(4112, 4129, 3, 4135), 4094, 4155, 3917, 3929},
    {19, undefinedOnly(4220), undefinedOnly(4263), 4242, 4282, 4045, 4057},
    {20, undefinedOnly(4343), undefinedOnly(4386), 4365, 4405, 4173, 4185},
    {21, kRefusedByBase, undefinedOnly(4448), kDefault, kDefault, 4227, 4239},
    {22, kRefusedByBase, run(4489, 4681, 25, 4687), kDefault, kDefault, 4377, 4389},
    {23, kRefusedByBase, run(4788, 4980, 25, 4986), kDefault, kDefault, 4635, 4647},
    {24, run(5099, 5219, 13, 5227), run(5318, 5414, 13, 5420), 5297, 5451, 5087, 5099},
    {25, run(5536, 5556, 3, 5564), run(5615, 5631, 3, 5637), 5594, 5658, 5269, 5281},
    {26, run(5721, 5771, 6, 5779), run(5835, 5876, 6, 5882), 5817, 5905, 5505, 5517},
    {27, run(5968, 6038, 8, 6046), run(6110, 6167, 8, 6173), 6092, 6198, 5795, 5807},
};

// The counter block's accessor; its posting read is no concern of the map.
class Counter : public ::testing::Test {
protected:
    // Recorded calls are reset both before and after each test, so one test's recording cannot
    // leak into another's.
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    // Built without an offset argument, unlike the bus-interface fixture.
    tRecordingBusAccessor bus;
    tStatus2 status;
};

TEST_F(Counter, RegisterTable)
{
    // Checks 28 registers. Refused masks are compared against the 32-bit all ones, which maskFor
    // answers on error even for 16-bit registers.
    checkRegisterTable<tCounter>(kCounterTable, 28, tRefusedMask::allOnes32);
}

TEST_F(Counter, RefusalsReportTheLinesOfTheFailureTable)
{
    // Each refusal must report the file "qvvor3/tCounter" and the position listed for its register
    // in kCounterLines.
    checkReportLines<tCounter>(kCounterTable, kCounterLines, "qvvor3/tCounter", tRefusedMask::allOnes32);
}

TEST_F(Counter, MarkDirtyTakesTheLowBitsOfTheIdAndRefusesIdsAbove27)
{
    tCounter map(&bus, &status);
    // Register 27 starts clean so that the effect of each markDirty call is visible.
    map.markClean(tCounter::kGi_Mode2_Register, &status);
    // 28 is one past the last id. It is refused with -50003, with its report position and file
    // checked, and register 27 stays clean.
    map.markDirty(28, &status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(reportedLine(status), 169u);
    EXPECT_EQ(reportedFile(status), "qvvor3/tCounter");
    EXPECT_FALSE(map.isDirty(tCounter::kGi_Mode2_Register, nullptr));
    status.clear();
    // The high bits of a field handle are dropped: (1 << 25) | 27 is taken as id 27, which is
    // accepted and marked dirty.
    map.markDirty((1u << 25) | tCounter::kGi_Mode2_Register, &status);   // a field handle's id
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(map.isDirty(tCounter::kGi_Mode2_Register, &status));
}

TEST_F(Counter, BuildingTouchesNothingAndTheFirstFlushWritesEveryWriteRegisterOnce)
{
    // Recording spans one map's whole life. Neither building nor deleting it records a name or
    // reaches the bus.
    nStandIn::startRecording();
    { tCounter built(&bus, &status); }
    nStandIn::stopRecording();
    EXPECT_EQ(nStandIn::recordedNames(), (std::vector<std::string>{})) << "no arrays: no lock objects";
    EXPECT_TRUE(bus.accesses().empty());

    tCounter map(&bus, &status);
    // Every register starts dirty after reset. The first pass writes each write-only shadowed
    // register once, with its reset value 0. The second pass writes nothing, because each register
    // is clean again.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t id = 0; id < 28; ++id) {
            tStatus2 refused;
            // Refusals go to a throwaway status so the shared one stays 0.
            map.registerById[id]->flush(&refused, false);   // read and direct registers refuse
        }
    }
    // The eighteen write-only shadowed registers, each once, in tId order.
    EXPECT_EQ(bus.accesses(),
              (std::vector<tBusAccess>{W16(0x00, 0), W16(0x02, 0), W32(0x04, 0), W32(0x08, 0), W16(0x0C, 0),
                                       W16(0x0E, 0), W16(0x10, 0), W16(0x12, 0), W16(0x14, 0), W16(0x16, 0),
                                       W16(0x1C, 0), W16(0x1E, 0), W32(0x20, 0), W32(0x24, 0), W32(0x34, 0),
                                       W32(0x38, 0), W16(0x3C, 0), W16(0x3E, 0)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(Counter, CommandStrobesGoOutInOneWriteOnly)
{
    tCounter map(&bus, &status);
    auto& command = map.reg<tCounter::tGi_Command_Register>();
    command.flush(&status, false);   // the write every register owes after reset
    // The access list is cleared so that only the writes under test are compared.
    bus.clear();

    // writeField sends field 1 at once as 0x0001 and keeps the strobe bit out of the soft copy.
    // The flush that follows has nothing to write.
    command.writeField(1, 1, &status, false);
    EXPECT_EQ(command.getRegister(), 0u);
    command.flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x00, 0x0001)}));

    // The bits that are no strobes stay in the soft copy and go out again.
    bus.clear();
    // The first flush sends 0xFFFF once and then clears the strobe bits from the soft copy: 0xFFFF
    // & ~0xE295 = 0x1D6A. The flush with true sends 0x1D6A again even though the register is
    // clean.
    command.setRegister(0xFFFF, &status);
    command.flush(&status, false);
    EXPECT_EQ(command.getRegister(), 0x1D6A);
    command.flush(&status, true);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x00, 0xFFFF), W16(0x00, 0x1D6A)}));

    // Sample clock bit 11 and auxiliary counter bit 8 likewise.
    bus.clear();
    auto& sampleClock = map.reg<tCounter::tGi_SampleClockRegister>();
    auto& auxCounter = map.reg<tCounter::tGi_AuxCtrRegister>();
    // 0x9FFF loses bit 11 (0x800) to become 0x97FF, and 0x0107 loses bit 8 (0x100) to become
    // 0x0007. Each reduced word goes out on the second flush, the one passed true.
    sampleClock.setRegister(0x9FFF, &status);
    sampleClock.flush(&status, false);
    sampleClock.flush(&status, true);
    auxCounter.setRegister(0x0107, &status);
    auxCounter.flush(&status, false);
    auxCounter.flush(&status, true);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x1C, 0x9FFF), W16(0x1C, 0x97FF), W16(0x1E, 0x0107),
                                                       W16(0x1E, 0x0007)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(Counter, ModeFieldThreeTakesTwoBits)
{
    tCounter map(&bus, &status);
    auto& mode = map.reg<tCounter::tGi_Mode_Register>();
    // Field 3 has mask 0x18, two bits, so 4 does not fit. It is refused with -50005 at a checked
    // report position, and the soft copy stays 0.
    mode.setField(3, 4, &status);
    EXPECT_EQ(status.code, -50005);
    EXPECT_EQ(reportedLine(status), 819u);
    EXPECT_EQ(mode.getRegister(), 0u);
    status.clear();
    // 3 shifted to bit 3 gives 0x18. No setField call touches the bus.
    mode.setField(3, 3, &status);
    EXPECT_EQ(mode.getRegister(), 0x18u);
    mode.setField(2, 0, &status);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(Counter, LoadAndSaveRegistersAtOneAddressKeepTheirOwnCopies)
{
    tCounter map(&bus, &status);
    auto& loadA = map.reg<tCounter::tGi_Load_A_Register>();
    auto& hwSave = map.reg<tCounter::tGi_HW_Save_Register>();
    // Load A (write-only) and HW save (read-only) are both 32-bit at 0x04, yet each keeps its own
    // soft copy. The flush writes 0x12345678 and the refresh reads 0xCAFE0001, and neither
    // overwrites the other.
    bus.setReadValue(0x04, 0xCAFE0001);
    loadA.setRegister(0x12345678, &status);
    loadA.flush(&status, false);
    hwSave.refresh(&status);
    EXPECT_EQ(loadA.getRegister(), 0x12345678u);
    EXPECT_EQ(hwSave.getRegister(), 0xCAFE0001u);
    // A write-only register answers from its soft copy, without a bus access.
    EXPECT_EQ(loadA.readField(1, &status), 0x12345678u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x04, 0x12345678), R32(0x04, 0xCAFE0001)}));

    // The status word over the input select and autoincrement registers.
    bus.clear();
    // The 32-bit status word at 0x0C spans the 16-bit input select at 0x0C and the autoincrement
    // register at 0x0E.
    bus.setReadValue(0x0C, 0x00000800);
    // Field 2 has mask 0x7E, so 0x3F becomes 0x7E. Neither setField reaches the bus, so the status
    // read comes first in the access list.
    map.reg<tCounter::tGi_Input_Select_Register>().setField(2, 0x3F, &status);
    map.reg<tCounter::tGi_Autoincrement_Register>().setField(1, 0x10, &status);
    // Field 10 is bit 11 (0x800), which the value read has set.
    EXPECT_EQ(map.reg<tCounter::tGi_Status_Register>().readField(10, &status), 1u);
    map.reg<tCounter::tGi_Input_Select_Register>().flush(&status, false);
    map.reg<tCounter::tGi_Autoincrement_Register>().flush(&status, false);
    // The writes at 0x0C and 0x0E leave the status soft copy at 0x800.
    EXPECT_EQ(map.reg<tCounter::tGi_Status_Register>().getRegister(), 0x800u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x0C, 0x800), W16(0x0C, 0x7E), W16(0x0E, 0x10)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(Counter, InterruptRegistersAreWrittenAtOnceAsTheDispatchersWriteThem)
{
    tCounter map(&bus, &status);
    // Field 5 is bit 6, since fields 2-14 start at bit 3, so writeField sends 0x40 at once.
    map.reg<tCounter::tGi_Interrupt1_Register>().writeField(5, 1, &status, false);
    // A null status still lets the write go out.
    map.reg<tCounter::tGi_Interrupt1_Register>().writeRegister(0x00008000, nullptr);
    map.reg<tCounter::tGi_Interrupt2_Register>().writeRegister(0x00000040, &status);
    tStatus2 failed;
    failed.code = -1;
    // With an error already held, both writes are skipped and the code stays -1.
    map.reg<tCounter::tGi_Interrupt1_Register>().writeRegister(0xFFFFFFFF, &failed);
    map.reg<tCounter::tGi_Interrupt2_Register>().writeRegister(0xFFFFFFFF, &failed);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x2C, 0x40), W32(0x2C, 0x8000), W32(0x30, 0x40)}));
    EXPECT_EQ(failed.code, -1);
    EXPECT_EQ(status.code, 0);
}

TEST_F(Counter, StatusRegisterRefreshedThroughTheBaseAsTheBCounterDispatcherDoes)
{
    tCounter map(&bus, &status);
    // The status register is used through a base-class reference and refreshed with a null status.
    // The value read lands in the soft copy.
    tCounter::tRegister& statusRegister = map.reg<tCounter::tGi_Status_Register>();
    bus.setReadValue(0x0C, 0x00000800);
    statusRegister.refresh(nullptr);
    EXPECT_EQ(map.reg<tCounter::tGi_Status_Register>().getRegister() & 0x800, 0x800u);

    // With an error already held nothing is read and the soft copy is all ones.
    tStatus2 failed;
    failed.code = -1;
    bus.setReadValue(0x0C, 0);
    // The held error skips the read and fills the 32-bit soft copy with all ones, so the 0 set on
    // the bus is never seen.
    statusRegister.refresh(&failed);
    EXPECT_EQ(map.reg<tCounter::tGi_Status_Register>().getRegister(), 0xFFFFFFFFu);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x0C, 0x800)}));
    // maskFor answers the 32-bit all ones on an error status, also for a
    // 16-bit register.
    EXPECT_EQ(tCounter::tGi_Mode_Register::maskFor(1, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(failed.code, -1);
}

TEST_F(Counter, TypedSettersKeepTheLowBitsOfTheirValues)
{
    tCounter map(&bus, &status);
    auto& select = map.reg<tCounter::tGi_DMA_Select_Register>();
    auto& increment = map.reg<tCounter::tGi_Autoincrement_Register>();
    select.flush(&status, false);
    increment.flush(&status, false);
    bus.clear();

    // The DMA select field is four bits, so 0x1A keeps 0xA. Autoincrement keeps eight bits, so
    // 0x1234 keeps 0x34. Both setters mark their registers dirty without touching the bus.
    select.setGi_DMA_Select(static_cast<nCounter::tGi_DMA_Select_t>(0x1A), &status);
    increment.setGi_Autoincrement(0x1234, &status);
    EXPECT_EQ(select.getRegister(), 0x000A);
    EXPECT_EQ(increment.getRegister(), 0x0034);
    EXPECT_TRUE(map.isDirty(tCounter::kGi_DMA_Select_Register, &status));
    EXPECT_TRUE(map.isDirty(tCounter::kGi_Autoincrement_Register, &status));
    map.markClean(tCounter::kGi_DMA_Select_Register, &status);
    select.setGi_DMA_Select(static_cast<nCounter::tGi_DMA_Select_t>(0xA), &status);   // no change: stays clean
    EXPECT_FALSE(map.isDirty(tCounter::kGi_DMA_Select_Register, &status));
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(Counter, FifoAndAutomaticLoadWrittenByAddress)
{
    // The static write takes an accessor and an offset directly, here for the direct-write FIFO at
    // 0x18 and the automatic load register at 0x28. A null status still writes, and a held error
    // skips the write.
    tCounter::tReg32IODirect32::write(&bus, 0x18, 0x01020304, &status);
    tCounter::tReg32IODirect32::write(&bus, 0x28, 0xFFFF0000, nullptr);
    tStatus2 failed;
    failed.code = -1;
    tCounter::tReg32IODirect32::write(&bus, 0x18, 0x1, &failed);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x18, 0x01020304), W32(0x28, 0xFFFF0000)}));
}

TEST_F(Counter, AnErrorAlreadyHeldChangesNothing)
{
    tCounter map(&bus, &status);
    tStatus2 failed;
    failed.code = -7;
    auto& mode = map.reg<tCounter::tGi_Mode_Register>();
    // With the error held, each call leaves the soft copy and the dirty state as they were, and
    // getField answers all ones.
    mode.setField(1, 1, &failed);
    mode.writeField(0, 0x1234, &failed, true);
    mode.flush(&failed, true);
    EXPECT_EQ(mode.getField(1, &failed), 0xFFFFFFFFu);
    // The register is made clean with the good status, so a refused markDirty would show if it had
    // taken effect.
    map.markClean(tCounter::kGi_Mode_Register, &status);
    map.markDirty(tCounter::kGi_Mode_Register, &failed);
    EXPECT_EQ(mode.getRegister(), 0u);
    EXPECT_FALSE(map.isDirty(tCounter::kGi_Mode_Register, &status));
    // The base's refusals answer 0xDEADBEEF whatever the status holds, and report nothing over it.
    EXPECT_EQ(map.reg<tCounter::tGi_Interrupt1_Register>().getField(0, &failed), 0xDEADBEEFu);
    EXPECT_EQ(failed.code, -7);
    EXPECT_TRUE(bus.accesses().empty());
}

} // namespace
