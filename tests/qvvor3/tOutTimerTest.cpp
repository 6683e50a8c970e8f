// The output timing engine's map: its register table, its block base, and
// the flush of Mode 2 whose bit 18 is a command.

#include "qvvor3/tOutTimer.h"

#include "support/registerTableCheck.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

const uint32_t kWhole = 0xFFFFFFFF;
// Fields 1-3 sit at bits 0-2, 5-6 at bits 5-6, 8-9 at bits 8-9, 11 at bit 16, 13 and 14 at bits 19
// and 20, 16-19 at bits 23-26, and 21 at bit 29. Both interrupt registers share this layout.
const std::vector<tFieldCase> kInterruptFields = fieldsEach(1, 3, 0) + fieldsEach(5, 6, 5) + fieldsEach(8, 9, 8) +
                                                 std::vector<tFieldCase>{{11, 1u << 16}, {13, 1u << 19}, {14, 1u << 20}} +
                                                 fieldsEach(16, 19, 23) + std::vector<tFieldCase>{{21, 1u << 29}};

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
const std::vector<tRegisterCase> kOutTimerTable = {
    {0, "tCommand_1_Register", 0x00, 32, DWO, 0, 24,
     std::vector<tFieldCase>{{1, 0x1}} + fieldsEach(3, 8, 4) + std::vector<tFieldCase>{{10, 1u << 12}} +
         fieldsEach(12, 14, 14) + fieldsEach(16, 21, 21) + std::vector<tFieldCase>{{23, 1u << 29}}},
    {1, "tStatus_1_Register", 0x00, 32, SRO, 0, 30,
     fieldsEach(1, 16, 0) + std::vector<tFieldCase>{{18, 1u << 17}} + fieldsEach(20, 29, 21)},
    {2, "tUI_Load_A_Register", 0x04, 32, SWO, 0, 2, {{1, kWhole}}},
    {3, "tUI_Save_Register", 0x04, 32, SRO, 0, 2, {{1, kWhole}}},
    {4, "tUI_Load_B_Register", 0x08, 32, SWO, 0, 2, {{1, kWhole}}},
    {5, "tUC_Load_A_Register", 0x0C, 32, SWO, 0, 2, {{1, kWhole}}},
    {6, "tUC_Save_Register", 0x0C, 32, SRO, 0, 2, {{1, kWhole}}},
    {7, "tUC_Load_B_Register", 0x10, 32, SWO, 0, 2, {{1, kWhole}}},
    {8, "tBC_Load_A_Register", 0x14, 32, SWO, 0, 2, {{1, kWhole}}},
    {9, "tBC_Save_Register", 0x14, 32, SRO, 0, 2, {{1, kWhole}}},
    {10, "tBC_Load_B_Register", 0x18, 32, SWO, 0, 2, {{1, kWhole}}},
    {11, "tMode_1_Register", 0x1C, 32, SWO, 0, 20,
     fieldsEach(1, 4, 0) +
         std::vector<tFieldCase>{{5, 0x70}, {6, 0x80}} + fieldsEach(8, 11, 10) +
         std::vector<tFieldCase>{{12, 0xC000}, {13, 1u << 16}, {14, 1u << 17}, {16, 1u << 19}, {18, 0x07C00000},
                                 {19, 0x18000000}}},
    {12, "tMode_2_Register", 0x20, 32, SWO, 0, 19,
     std::vector<tFieldCase>{{2, 0x4}, {3, 0x8}, {5, 0x180}} + fieldsEach(7, 12, 17) +
         std::vector<tFieldCase>{{14, 1u << 26}, {15, 1u << 27}, {17, 1u << 29}, {18, 1u << 30}}},
    {13, "tPersonal_Register", 0x24, 16, SWO, 0, 9, {{2, 0x20}, {4, 0x400}, {6, 0x3000}, {8, 0x8000}}},
    {14, "tOutput_Control_Register", 0x26, 16, SWO, 0, 4, {{1, 0x1}, {3, 0xFF00}}},
    {15, "tInterrupt1_Register", 0x28, 32, DWO, 0, 22, kInterruptFields},
    {16, "tInterrupt2_Register", 0x2C, 32, DWO, 0, 22, kInterruptFields},
    {17, "tStatusPushingEnable_Register", 0x30, 32, SWO, 0, 10,
     {{1, 0x3}, {2, 0xC}, {3, 0x30}, {5, 0xC00}, {6, 0x3000}, {8, 0x30000}, {9, 0xC0000}}},
    {18, "tReset_Register", 0x34, 16, DWO, 0, 5, fieldsEach(1, 4, 0)},
};

// The engine bound at block base 0x70, as an outer block binds it.
struct tBoundAt70 {
    // The timer is default-constructed, then bound at base 0x70 through initialize.
    tBoundAt70(iVOR3BusAccessor* accessor, tStatus2* status) { timer.initialize(accessor, 0x70, status); }
    tOutTimer timer;
};

class OutTimer : public ::testing::Test {
protected:
    tRecordingBusAccessor bus;
    tStatus2 status;
};

TEST_F(OutTimer, RegisterTableStandingAlone)
{
    // 19 registers, ids 0 to 18.
    checkRegisterTable<tOutTimer>(kOutTimerTable, 19);
}

TEST_F(OutTimer, RegisterTableAtABlockBase)
{
    // The checker adds base 0x70 to every table offset and reaches the engine through the lambda.
    checkRegisterTable<tBoundAt70>(kOutTimerTable, 19, 0x70, [](tBoundAt70& o) -> tOutTimer& { return o.timer; });
}

TEST_F(OutTimer, TheResetRegisterFollowsTheBlockBase)
{
    tOutTimer alone(&bus, &status);
    tBoundAt70 bound(&bus, &status);
    alone.reg<tOutTimer::tReset_Register>().writeField(2, 1, &status, false);
    bound.timer.reg<tOutTimer::tReset_Register>().writeField(2, 1, &status, false);
    // Field 2 is one bit wide, so the value 2 is refused with -50005 and writes nothing. Only the
    // standalone write at 0x34 and the bound write at 0x70 + 0x34 = 0xA4 appear.
    bound.timer.reg<tOutTimer::tReset_Register>().writeField(2, 2, &status, false);
    EXPECT_EQ(status.code, -50005);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x34, 0x0002), W16(0xA4, 0x0002)}));
}

TEST_F(OutTimer, Mode2Bit18ReachesTheHardwareInOneWrite)
{
    tOutTimer timer(&bus, &status);
    auto& mode2 = timer.reg<tOutTimer::tMode_2_Register>();
    mode2.setField(2, 1, &status);
    // Field 8 is bit 18, so the soft copy holds 0x40004 before the flush.
    mode2.setField(8, 1, &status);
    mode2.flush(&status, false);
    // After writing 0x40004, the flush drops bit 18 from the soft copy and marks the register
    // clean.
    EXPECT_EQ(mode2.getRegister(), 0x4u);
    EXPECT_FALSE(timer.isDirty(tOutTimer::kMode_2_Register, &status));
    mode2.flush(&status, false);   // clean: nothing
    // force writes even a clean register, and the value now lacks bit 18: 0x4.
    mode2.flush(&status, true);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x20, 0x40004), W32(0x20, 0x4)}));
    // No other register clears anything when flushed.
    auto& mode1 = timer.reg<tOutTimer::tMode_1_Register>();
    mode1.setRegister(0xFFFFFFFF, &status);
    mode1.flush(&status, false);
    // Mode 1 keeps every bit after its flush, unlike Mode 2's bit 18.
    EXPECT_EQ(mode1.getRegister(), 0xFFFFFFFFu);
}

TEST_F(OutTimer, CommandAndStatusFieldsAtTheirBits)
{
    tOutTimer timer(&bus, &status);
    // Command 1 field 17 is bit 22, giving 0x00400000.
    timer.reg<tOutTimer::tCommand_1_Register>().writeField(17, 1, &status, false);
    bus.setReadValue(0x00, 0x10000000);
    // Status 1 field 27 is bit 28, the bit set in 0x10000000.
    EXPECT_EQ(timer.reg<tOutTimer::tStatus_1_Register>().readField(27, &status), 1u);
    EXPECT_EQ(status.code, 0);
    // Field 22 lies between field 21 and field 23, so it is refused.
    timer.reg<tOutTimer::tCommand_1_Register>().writeField(22, 1, &status, false);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // Status 1 field 17 lies in the gap before field 18, so it answers all ones with -50003.
    EXPECT_EQ(timer.reg<tOutTimer::tStatus_1_Register>().getField(17, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // Personal has no field 1, so the 16-bit register answers 0xFFFF.
    EXPECT_EQ(timer.reg<tOutTimer::tPersonal_Register>().getField(1, &status), 0xFFFFu);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x00, 0x00400000), R32(0x00, 0x10000000)}));
}

TEST_F(OutTimer, InitialisationResetsPersonalAndMarksItDirtyWhateverItHeld)
{
    tOutTimer timer;   // inert, as the member of an outer block before its initialisation
    // At base 0x34, Personal sits at 0x34 + 0x24 = 0x58.
    timer.initialize(&bus, 0x34, &status);
    auto& personal = timer.reg<tOutTimer::tPersonal_Register>();
    personal.flush(&status, false);
    personal.setRegister(0x8020, &status);
    timer.reset(&status);
    // reset returns Personal to 0 and marks it dirty without writing, so the flush above is the
    // only bus access.
    EXPECT_EQ(personal.getRegister(), 0u);
    EXPECT_TRUE(timer.isDirty(tOutTimer::kPersonal_Register, &status));
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x58, 0)}));
}

TEST_F(OutTimer, IdsAreMaskedAndBoundedByNineteen)
{
    tOutTimer timer(&bus, &status);
    timer.markClean(tOutTimer::kMode_1_Register, &status);
    // The register id is taken from the field handle, so field 5 dirties all of Mode 1.
    timer.markDirty(tFieldHandle::make(tOutTimer::kMode_1_Register, 5), &status);
    EXPECT_TRUE(timer.isDirty(tOutTimer::kMode_1_Register, &status));
    // Valid ids are 0 to 18.
    timer.markDirty(19, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    timer.setField(tFieldHandle::make(19, 1), 1, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    timer.reg<tOutTimer::tInterrupt1_Register>().setField(1, 1, &status);
    EXPECT_EQ(status.code, -50012);
    EXPECT_TRUE(bus.accesses().empty());
}


TEST_F(OutTimer, AnEmbeddedTimingEngineIsAddressedFromItsBlockBase)
{
    tOutTimer timer;
    timer.initialize(&bus, 0x34, &status);
    EXPECT_TRUE(bus.accesses().empty());
    timer.reg<tOutTimer::tReset_Register>().writeRegister(0x1F, &status);
    timer.reg<tOutTimer::tUI_Load_A_Register>().flush(&status, false);
    // The reset register sits at 0x34 + 0x34 = 0x68 and UI Load A at 0x34 + 0x04 = 0x38. A flush
    // without force still writes 0, so initialisation left the load dirty at its reset value.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x68, 0x1F), W32(0x38, 0)}));
    EXPECT_EQ(status.code, 0);
}

} // namespace
