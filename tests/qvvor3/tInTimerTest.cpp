// The input timing engine's map: its register table standing alone and at a
// block base, where its registers land inside each block that embeds it, the
// one-bit direct registers, Status 1's field numbering and its reset.

#include "qvvor3/tInTimer.h"

#include "support/registerTableCheck.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

const uint32_t kWhole = 0xFFFFFFFF;
// Both interrupt registers share this layout: fields 1-10 sit at bits 0-9 and fields 12-21 at bits
// 22-31, with field 11 absent. Field 21 therefore lands on bit 31, which is the 0x80000000 that
// InterruptRegistersFollowTheBlockBase expects.
const std::vector<tFieldCase> kInterruptFields = fieldsEach(1, 10, 0) + fieldsEach(12, 21, 22);

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
const std::vector<tRegisterCase> kInTimerTable = {
    {0, "tCommand_Register", 0x00, 32, DWO, 0, 29,
     fieldsEach(1, 4, 0) + fieldsEach(6, 14, 5) + fieldsEach(16, 18, 16) + std::vector<tFieldCase>{{20, 1u << 20}} +
         fieldsEach(22, 24, 23) + fieldsEach(26, 28, 29)},
    // Field n is bit n - 1.
    {1, "tStatus_1_Register", 0x00, 32, SRO, 0, 32,
     std::vector<tFieldCase>{{2, 1u << 1}} + fieldsEach(4, 17, 3) + fieldsEach(19, 31, 18)},
    {2, "tMode_1_Register", 0x04, 32, SWO, 0, 23,
     fieldsEach(1, 3, 0) + std::vector<tFieldCase>{{5, 0x70}} + fieldsEach(6, 9, 7) + fieldsEach(11, 13, 12) +
         std::vector<tFieldCase>{{15, 1u << 16}, {16, 1u << 17}, {18, 1u << 20}, {20, 0x07C00000}, {22, 1u << 31}}},
    {3, "tStatus_2_Register", 0x04, 32, SRO, 0, 10, {{1, 0x1}, {3, 0x1C}, {5, 0x300}, {7, 0x3000}, {9, 0x8000}}},
    {4, "tMode_2_Register", 0x08, 32, SWO, 0, 20,
     std::vector<tFieldCase>{{2, 1u << 5}, {4, 1u << 7}, {6, 1u << 9}, {7, 1u << 10}} + fieldsEach(9, 11, 17) +
         std::vector<tFieldCase>{{12, 0x300000}, {13, 0xC00000}, {14, 1u << 24}, {16, 1u << 27}, {18, 1u << 29},
                                 {19, 1u << 30}}},
    {5, "tSI_Save_Register", 0x08, 32, SRO, 0, 2, {{1, kWhole}}},
    {6, "tSC_Save_Register", 0x0C, 32, SRO, 0, 2, {{1, kWhole}}},
    {7, "tSI_Load_A_Register", 0x0C, 32, SWO, 0, 2, {{1, kWhole}}},
    {8, "tSI2_Save_Register", 0x10, 32, SRO, 0, 2, {{1, kWhole}}},
    {9, "tSI_Load_B_Register", 0x10, 32, SWO, 0, 2, {{1, kWhole}}},
    {10, "tDIV_Save_Register", 0x14, 16, SRO, 0, 2, {{1, 0xFFFF}}},
    {11, "tSC_Load_A_Register", 0x14, 32, SWO, 0, 2, {{1, kWhole}}},
    {12, "tSC_Load_B_Register", 0x18, 32, SWO, 0, 2, {{1, kWhole}}},
    {13, "tSC_PreWaitCntRegister", 0x18, 32, SRO, 0, 2, {{1, kWhole}}},
    {14, "tSI2_Load_A_Register", 0x1C, 32, SWO, 0, 2, {{1, kWhole}}},
    {15, "tSI2_Load_B_Register", 0x20, 32, SWO, 0, 2, {{1, kWhole}}},
    {16, "tDIV_Load_A_Register", 0x24, 16, SWO, 0, 2, {{1, 0xFFFF}}},
    {17, "tPersonal_Register", 0x26, 16, SWO, 0, 9, {{1, 0x1}, {3, 0x20}, {5, 0x100}, {6, 0x600}, {8, 0xC000}}},
    {18, "tInterrupt1_Register", 0x2C, 32, DWO, 0, 22, kInterruptFields},
    {19, "tInterrupt2_Register", 0x30, 32, DWO, 0, 22, kInterruptFields},
    {20, "tStatusPushingEnable_Register", 0x34, 32, SWO, 0, 11, fieldsEach(1, 10, 0, 2)},
    {21, "tReset_Register", 0x38, 16, DWO, 0, 6, fieldsEach(1, 5, 0)},
};

// The engine bound at a block base, as an outer block binds it.
template <uint32_t kBase>
struct tBoundAt {
    // The engine is default-constructed and only then bound through initialize at kBase, the same
    // two steps an outer block takes with its member engine.
    tBoundAt(iVOR3BusAccessor* accessor, tStatus2* status) { timer.initialize(accessor, kBase, status); }
    tInTimer timer;
};

class InTimer : public ::testing::Test {
protected:
    // Records every bus access in order, so each test can compare the exact sequence of reads and
    // writes.
    tRecordingBusAccessor bus;
    // Shared by most calls in a test; once it holds an error code, later writes are skipped, so
    // tests clear it after each expected refusal.
    tStatus2 status;
};

TEST_F(InTimer, RegisterTableStandingAlone)
{
    // The table lists 22 registers, with ids 0 to 21; the checker also receives that count.
    checkRegisterTable<tInTimer>(kInTimerTable, 22);
}

TEST_F(InTimer, RegisterTableInsideTheDigitalInputBlock)
{
    // The table offsets stay relative, and the checker adds base 0x30 itself. The lambda hands it
    // the embedded engine inside the wrapper.
    checkRegisterTable<tBoundAt<0x30>>(kInTimerTable, 22, 0x30, [](tBoundAt<0x30>& o) -> tInTimer& { return o.timer; });
}

TEST_F(InTimer, InterruptRegistersFollowTheBlockBase)
{
    // Standing alone, and inside the digital-input, generic-timer and analog-input blocks.
    const struct {
        uint32_t base;
        uint64_t interrupt1;
        uint64_t interrupt2;
    } cases[] = {{0x00, 0x2C, 0x30}, {0x30, 0x5C, 0x60}, {0x10, 0x3C, 0x40}, {0x40, 0x6C, 0x70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        bus.clear();
        tInTimer timer;
        timer.initialize(&bus, c.base, &status);
        // Source 8 as its controller writes it: enable with acknowledge, acknowledge, disable.
        timer.reg<tInTimer::tInterrupt1_Register>().writeRegister(0x00400100, &status);
        timer.reg<tInTimer::tInterrupt1_Register>().writeRegister(0x00400000, &status);
        timer.reg<tInTimer::tInterrupt2_Register>().writeRegister(0x00000100, &status);
        EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(c.interrupt1, 0x00400100), W32(c.interrupt1, 0x00400000),
                                                           W32(c.interrupt2, 0x00000100)}));
        // addressFor answers 0x2C whatever the base is, so only the bus access carries the base.
        EXPECT_EQ(timer.addressFor(tInTimer::kInterrupt1_Register, &status), 0x2Cu) << "the table keeps the offset";
    }
    // Built with an accessor, the engine stands alone at base 0, so Interrupt 1 is at bus address
    // 0x2C.
    tInTimer alone(&bus, &status);
    bus.clear();
    // Field 21 is bit 31, and a direct field write carries only its own bit: 0x80000000.
    alone.reg<tInTimer::tInterrupt1_Register>().writeField(21, 1, &status, false);
    // Field 11 falls in the gap, so it is refused with -50003 and nothing reaches the bus.
    alone.reg<tInTimer::tInterrupt1_Register>().writeField(11, 1, &status, false);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x2C, 0x80000000)}));
}

TEST_F(InTimer, OneBitDirectFieldsWriteOnlyTheirBit)
{
    // At base 0x30, the reset register is at 0x30 + 0x38 = 0x68 and the command register is at
    // 0x30.
    tBoundAt<0x30> owner(&bus, &status);
    tInTimer& timer = owner.timer;
    auto& reset = timer.reg<tInTimer::tReset_Register>();
    auto& command = timer.reg<tInTimer::tCommand_Register>();
    // Reset field 2 is bit 1, written 16 bits wide as 0x0002.
    reset.writeField(2, 1, &status, false);
    // Command field 22 is bit 23, giving 0x00800000; field 28 is bit 31, giving 0x80000000.
    command.writeField(22, 1, &status, false);
    command.writeField(28, 1, &status, true);   // force changes nothing for a direct register
    ASSERT_EQ(status.code, 0);

    const struct {
        int which;   // 0 reset, 1 command
        uint32_t field;
        uint32_t value;
        int32_t code;
    } refused[] = {{0, 2, 2, -50005}, {0, 0, 0x10000, -50005}, {0, 6, 1, -50003}, {1, 5, 1, -50003},
                   {1, 15, 1, -50003}, {1, 16, 2, -50005}, {1, 29, 1, -50003}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.field);
        if (r.which == 0) reset.writeField(r.field, r.value, &status, false);
        else command.writeField(r.field, r.value, &status, false);
        EXPECT_EQ(status.code, r.code);
        // Without clearing, the error left by one case would make the next case's call skip its
        // work.
        status.clear();
    }
    // Only the three accepted writes appear; no refused case touched the bus.
    EXPECT_EQ(bus.accesses(),
              (std::vector<tBusAccess>{W16(0x68, 0x0002), W32(0x30, 0x00800000), W32(0x30, 0x80000000)}));
}

TEST_F(InTimer, Status1FieldNIsBitNMinusOne)
{
    tBoundAt<0x30> owner(&bus, &status);
    auto& status1 = owner.timer.reg<tInTimer::tStatus_1_Register>();
    // Bit 16 is field 17.
    bus.setReadValue(0x30, 0x00010000);
    EXPECT_EQ(status1.readField(17, &status), 1u) << "the bit arming polls";
    // getField answers from the soft copy that the last readField filled, without a bus access.
    EXPECT_EQ(status1.getField(16, &status), 0u);
    // Here bit 1 is field 2 and bit 30 is field 31.
    bus.setReadValue(0x30, 0x40000002);
    EXPECT_EQ(status1.readField(2, &status), 1u);
    // A single readField refreshes the whole soft copy, so field 31 is current and field 17 now
    // reads 0.
    EXPECT_EQ(status1.getField(31, &status), 1u);
    EXPECT_EQ(status1.getField(17, &status), 0u);
    ASSERT_EQ(status.code, 0);
    // Field 18 lies in the gap between fields 4-17 and 19-31, so the call answers all ones and
    // sets -50003.
    EXPECT_EQ(status1.getField(18, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // A refused readField reads nothing.
    status1.readField(1, &status);
    EXPECT_EQ(status.code, -50003);
    // Two reads only: the getField calls and the refused readField produced no access.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x30, 0x00010000), R32(0x30, 0x40000002)}));
}

TEST_F(InTimer, SixteenBitRegistersAnswerSixteenBits)
{
    tInTimer timer(&bus, &status);
    // A 16-bit read keeps only the low half of the bus value, so 0xABCD is returned and recorded
    // as R16.
    bus.setReadValue(0x14, 0x1234ABCD);
    EXPECT_EQ(timer.reg<tInTimer::tDIV_Save_Register>().readField(1, &status), 0xABCDu);
    // DIV_Save has only field 1. A refused field answers 0xFFFF, all ones at this register's
    // width.
    EXPECT_EQ(timer.reg<tInTimer::tDIV_Save_Register>().getField(2, &status), 0xFFFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    EXPECT_EQ(timer.reg<tInTimer::tPersonal_Register>().getField(2, &status), 0xFFFFu);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R16(0x14, 0xABCD)}));
}

TEST_F(InTimer, FieldWidthsOfModeAndStatusPushing)
{
    tInTimer timer(&bus, &status);
    auto& mode1 = timer.reg<tInTimer::tMode_1_Register>();
    auto& pushing = timer.reg<tInTimer::tStatusPushingEnable_Register>();
    // Field 5 is three bits (0x70), so 8 is one past its maximum of 7; field 20 is five bits
    // (0x07C00000), so its maximum is 31.
    mode1.setField(5, 8, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    mode1.setField(20, 32, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    // The refused sets left the soft copy untouched.
    EXPECT_EQ(mode1.getRegister(), 0u);
    mode1.setField(5, 7, &status);
    mode1.setField(20, 31, &status);
    // 7 << 4 = 0x70 and 31 << 22 = 0x07C00000.
    EXPECT_EQ(mode1.getRegister(), 0x07C00070u);
    pushing.setField(10, 3, &status);
    // Field 10 is two bits wide at bits 18-19, so 3 << 18 = 0x000C0000.
    EXPECT_EQ(pushing.getRegister(), 0x000C0000u);
    // The table holds fields up to 10, so field 11 is refused.
    pushing.setField(11, 0, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // Write-only registers answer from the soft copy.
    EXPECT_EQ(mode1.readField(5, &status), 7u);
    EXPECT_EQ(pushing.readField(10, &status), 3u);
    // The only bus access is this flush, which writes the whole soft copy once; the readField
    // calls above touched no hardware.
    mode1.flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x04, 0x07C00070)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(InTimer, DirectRegistersRefuseSoftCopyOperations)
{
    tInTimer timer(&bus, &status);
    // A direct register has no soft copy, so setField is refused with -50012.
    timer.reg<tInTimer::tInterrupt1_Register>().setField(1, 1, &status);
    EXPECT_EQ(status.code, -50012);
    status.clear();
    // getField and readField on a direct register answer 0xDEADBEEF with -50009 and make no bus
    // access.
    EXPECT_EQ(timer.reg<tInTimer::tInterrupt1_Register>().getField(1, &status), 0xDEADBEEFu);
    EXPECT_EQ(status.code, -50009);
    status.clear();
    EXPECT_EQ(timer.reg<tInTimer::tReset_Register>().readField(0, &status), 0xDEADBEEFu);
    EXPECT_EQ(status.code, -50009);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(InTimer, IdsAreMaskedAndBoundedByTwentyTwo)
{
    tInTimer timer(&bus, &status);
    timer.markClean(tInTimer::kMode_1_Register, &status);
    // markDirty takes the register id out of the field handle, so marking field 20 dirties the
    // whole Mode 1 register.
    timer.markDirty(tFieldHandle::make(tInTimer::kMode_1_Register, 20), &status);
    EXPECT_TRUE(timer.isDirty(tInTimer::kMode_1_Register, &status));
    EXPECT_EQ(status.code, 0);
    // Valid ids are 0 to 21, so 22 is refused.
    timer.markDirty(22, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    timer.setField(tFieldHandle::make(22, 1), 1, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // Reset field 3 is bit 2, giving 0x0004 at offset 0x38 of the unbased engine.
    timer.writeField(tFieldHandle::make(tInTimer::kReset_Register, 3), 1, &status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x38, 0x0004)}));
}

TEST_F(InTimer, InitialisationResetsPersonalAndWritesNothing)
{
    tInTimer timer;   // inert, as the member of an outer block before its initialisation
    // The engine has no accessor yet, so the write is refused with -50003 instead of reaching a
    // bus.
    timer.reg<tInTimer::tInterrupt1_Register>().writeRegister(0x1, &status);
    EXPECT_EQ(status.code, -50003) << "an unbound engine has no bus to write to";
    status.clear();

    // Binding records the base and resets the soft copies, but makes no bus access.
    timer.initialize(&bus, 0x40, &status);
    EXPECT_TRUE(bus.accesses().empty());
    auto& personal = timer.reg<tInTimer::tPersonal_Register>();
    EXPECT_EQ(personal.getRegister(), 0u);
    // Initialisation leaves Personal at 0 and dirty, so the flush below writes it to 0x40 + 0x26 =
    // 0x66.
    EXPECT_TRUE(timer.isDirty(tInTimer::kPersonal_Register, &status));
    personal.flush(&status, false);
    personal.setRegister(0xC001, &status);
    // reset puts Personal back to 0 and dirty again without writing; only the one Personal write
    // appears on the bus.
    timer.reset(&status);
    EXPECT_EQ(personal.getRegister(), 0u);
    EXPECT_TRUE(timer.isDirty(tInTimer::kPersonal_Register, &status));
    // The loads keep their soft copies through a reset, and are dirty again.
    auto& loadA = timer.reg<tInTimer::tSI_Load_A_Register>();
    loadA.setRegister(0x1000, &status);
    // This write goes to 0x40 + 0x0C = 0x4C.
    loadA.flush(&status, false);
    timer.reset(&status);
    EXPECT_EQ(loadA.getRegister(), 0x1000u);
    loadA.flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x66, 0), W32(0x4C, 0x1000), W32(0x4C, 0x1000)}));
    EXPECT_EQ(status.code, 0);
}


// The input timing engine embedded in analog input: built without an
// accessor, bound to its block base without touching the hardware; its reset
// register lies at the base + 0x38 and is written at once, 16 bits wide.
TEST_F(InTimer, TheInputTimingEngineBindsToItsBaseAndResetsAtOnce)
{
    tInTimer timer;
    // At base 0x40 the reset register is at 0x40 + 0x38 = 0x78.
    timer.initialize(&bus, 0x40, &status);
    EXPECT_TRUE(bus.accesses().empty());
    timer.reg<tInTimer::tReset_Register>().writeRegister(0x1F, &status);
    // Field 5 is bit 4, so only 0x10 is written.
    timer.reg<tInTimer::tReset_Register>().writeField(5, 1, &status, false);   // fields 1-5: bits 0-4
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x78, 0x1F), W16(0x78, 0x10)}));
    tStatus2 failed;
    // A status that already holds an error makes the write skip its access.
    failed.code = -1;
    timer.reg<tInTimer::tReset_Register>().writeRegister(0x1, &failed);
    EXPECT_EQ(bus.accesses().size(), 2u) << "nothing written under an error";
    // The error lived in a separate status object, so the fixture's status stays clean.
    EXPECT_EQ(status.code, 0);
}

} // namespace
