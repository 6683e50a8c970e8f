// The output timing engine's helper, on the engine embedded at 0x34 of a
// digital-output block (posting read at 0x0): the exact accesses of each
// sequence, the state read, and the command's wait on the test clock.

#include "qvvor3/tVOR3OutTimerHelper.h"

#include "platformLayer/timeServices.h"
#include "qvvor3/tDO.h"
#include "standIn/callLog.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using Accesses = std::vector<tBusAccess>;
using T = tOutTimerTable;

// Engine registers as block offsets: the engine sits at 0x34.
constexpr uint64_t kCommand1 = 0x34;   // Status 1 reads here
// Each constant is the engine's own register offset plus 0x34.
constexpr uint64_t kUILoadA = 0x38;
constexpr uint64_t kUILoadB = 0x3C;
constexpr uint64_t kUCLoadA = 0x40;
constexpr uint64_t kUCLoadB = 0x44;
constexpr uint64_t kBCLoadA = 0x48;
constexpr uint64_t kMode1 = 0x50;
constexpr uint64_t kMode2 = 0x54;
constexpr uint64_t kInterrupt2 = 0x60;
// The reset register takes 16-bit strobes, written with values 1, 2, 4 and 8 below.
constexpr uint64_t kReset = 0x68;
// Each sequence ends with this read of block offset 0, except a bare write of the command register
// and the acquire and release strobes.
const tBusAccess kPost = postingRead(0x00);

class OutTimerHelper : public ::testing::Test {
protected:
    OutTimerHelper()
    {
        nStandIn::resetAll();
        // Time services run on the test clock, so the command wait reaches its time-out without
        // real delay.
        nStandIn::useTestClock(10000);
    }
    ~OutTimerHelper() override
    {
        // The real clock is restored so that no later test inherits the test clock.
        nStandIn::useRealClock();
        nStandIn::resetAll();
    }

    tOutTimer& timer() { return map.timer(); }
    // Brings a register's soft copy to a value and the hardware with it.
    template <class tReg>
    void settle(uint32_t value)
    {
        // The forced flush writes the value to hardware and leaves the soft copy clean, so a later
        // unforced flush writes it only if it is dirtied again.
        timer().reg<tReg>().setRegister(value, &status);
        timer().reg<tReg>().flush(&status, true);
    }

    tRecordingBusAccessor bus{0x00};
    tStatus2 status;
    tDO map{&bus, &status};
    // All four selects start at 0, so the first command write is 0.
    tVOR3OutTimerHelper helper{&map.timer(), 0, 0, 0, 0};
};

TEST_F(OutTimerHelper, ReadStateTestsBits28Then30Then29OnFreshReads)
{
    const struct {
        uint32_t status1;
        int32_t state;
        size_t reads;
    } cases[] = {{0x50000000, 1, 1}, {0x10000000, 1, 1}, {0x60000000, 3, 2}, {0x40000000, 3, 2},
                 {0x20000000, 2, 3}, {0x00000000, 0, 3}, {0x8FFFFFFF, 0, 3}};
    for (const auto& c : cases) {
        bus.clear();
        bus.setReadValue(kCommand1, c.status1);
        EXPECT_EQ(helper.readState(status), c.state) << std::hex << c.status1;
        EXPECT_EQ(bus.accesses(), Accesses(c.reads, R32(kCommand1, c.status1))) << std::hex << c.status1;
    }
    EXPECT_EQ(status.code, 0);
}

TEST_F(OutTimerHelper, WriteCommandWritesTheSelectedBitsAndWaitsForBit0)
{
    bus.setReadValue(kCommand1, 0x1);
    helper.writeCommandAndWait(status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kCommand1, 0), R32(kCommand1, 0x1)}));

    bus.clear();
    // Each select acts as a flag: any non-zero value sets its bit. So 2, 1 and 0x80000000 give
    // 0x400000 + 0x1000000 + 0x4000000 = 0x05400000.
    helper.selectBit22 = 2;
    helper.selectBit24 = 1;
    helper.selectBit26 = 0x80000000;
    helper.writeCommandAndWait(status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kCommand1, 0x05400000), R32(kCommand1, 0x1)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(OutTimerHelper, WriteCommandThatIsNeverAnsweredReportsATimeOut)
{
    // Bit 0 is never set, so the wait keeps reading until the test clock passes the limit, then
    // reports -50152.
    bus.setReadValue(kCommand1, 0xFFFFFFFE);
    helper.writeCommandAndWait(status);
    EXPECT_EQ(status.code, -50152);
    EXPECT_GT(bus.accesses().size(), 10u);
    EXPECT_EQ(bus.accesses().front(), W32(kCommand1, 0));
    EXPECT_EQ(bus.accesses().back(), R32(kCommand1, 0xFFFFFFFE));
}

TEST_F(OutTimerHelper, ResetStrobesAndLeavesTheClearedSoftCopiesDirty)
{
    settle<T::tMode_1_Register>(0xFFFF);
    settle<T::tUI_Load_A_Register>(7);
    bus.clear();
    helper.reset(status);
    // Strobe 1, clear Interrupt 2 with all ones, strobe 8, then post. The reset also sets bit 0 of
    // the Output Control soft copy.
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kReset, 1), W32(kInterrupt2, 0xFFFFFFFF), W16(kReset, 8), kPost}));
    EXPECT_EQ(timer().reg<T::tOutput_Control_Register>().getRegister() & 1u, 1u);
    bus.clear();
    timer().reg<T::tMode_1_Register>().flush(&status, false);
    timer().reg<T::tUI_Load_A_Register>().flush(&status, false);
    // The reset zeroed these soft copies and left them dirty, so even an unforced flush writes the
    // zeros.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0), W32(kUILoadA, 0)}));
}

TEST_F(OutTimerHelper, LoadUCUsesAForBWhenBIsZero)
{
    const struct {
        uint32_t a, b, loadA, loadB;
    } cases[] = {{5, 0, 4, 4}, {5, 2, 4, 1}, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        tRecordingBusAccessor fresh{0x00};
        tDO other{&fresh, &status};
        tVOR3OutTimerHelper h{&other.timer(), 0, 0, 0, 0};
        h.loadUC(c.a, c.b, status);
        EXPECT_EQ(fresh.accesses(), (Accesses{W32(kUCLoadA, c.loadA), W32(kUCLoadB, c.loadB), W32(kMode1, 0x18000000),
                                              kPost}))
            << c.a << " " << c.b;
    }
}

TEST_F(OutTimerHelper, LoadUIOnCleanZeroLoadsWritesOnlyModeAndCommand)
{
    settle<T::tUI_Load_A_Register>(0);
    settle<T::tUI_Load_B_Register>(0);
    settle<T::tMode_1_Register>(0x80);
    bus.clear();
    helper.loadUI(1, 1, status);
    // Loads of 0 equal the clean zero soft copies, so only Mode 1 is cleared, command bit 25 is
    // written, and Mode 1 is restored to 0x80.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0), W32(kCommand1, 0x2000000), W32(kMode1, 0x80), kPost}));

    bus.clear();
    helper.loadUI(3, 0, status);
    // Unlike loadUC, a B count of 0 is not replaced here: 0 - 1 wraps to 0xFFFFFFFF. B is written
    // after the command.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0), W32(kUILoadA, 2), W32(kCommand1, 0x2000000),
                                        W32(kUILoadB, 0xFFFFFFFF), W32(kMode1, 0x80), kPost}));
}

TEST_F(OutTimerHelper, LoadBCClearsModeBits1And2First)
{
    settle<T::tMode_1_Register>(0x7);
    bus.clear();
    helper.loadBC(3, status);
    // 0x7 becomes 0x1 with bits 1 and 2 cleared. The count 3 loads 2, and the command is bit 21.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0x1), W32(kBCLoadA, 2), W32(kCommand1, 0x200000), kPost}));
}

TEST_F(OutTimerHelper, PulseCommandBit23)
{
    helper.pulseCommandBit23(status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0), W32(kCommand1, 0x800000), W32(kMode1, 0x800), kPost}));
}

TEST_F(OutTimerHelper, ModeSettersFlushOnlyTheRegistersTheyTouch)
{
    // Both mode registers are still dirty from the map's reset.
    helper.setMode2Bits7_8And27(5, 3, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode2, 0x08000080), kPost}));

    bus.clear();
    helper.setMode1Bits4_6And19And22_26(0x21, 1, 1, status);
    // The third argument decides whether 0x21 reaches bits 4 to 6: 1 leaves them clear, while 0
    // gives 0x60.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0x00480000), kPost}));
    bus.clear();
    helper.setMode1Bits4_6And19And22_26(0x21, 1, 0, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0x00480060), kPost}));

    bus.clear();
    helper.setModeBits13_15And29(2, 7, 3, status);   // bit 29 follows the truth of its argument
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0x0048E060), W32(kMode2, 0x28000080), kPost}));

    bus.clear();
    helper.setModeBits16_17And19_21(1, 2, 3, 0, 1, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0x0049E060), W32(kMode2, 0x28280080), kPost}));

    // The same values again: nothing but the posting read.
    bus.clear();
    // Equal values leave both registers clean, so each call makes only its posting read.
    helper.setModeBits16_17And19_21(1, 2, 3, 0, 1, status);
    helper.setModeBits13_15And29(1, 3, 1, status);
    EXPECT_EQ(bus.accesses(), (Accesses{kPost, kPost}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(OutTimerHelper, AcquireAndReleaseCountAndStrobe)
{
    helper.release();
    // Release counts down without a check, so 0 wraps to 0xFFFFFFFF. Acquire counts back to 0 and
    // strobes 4, then 2.
    EXPECT_EQ(helper.useCount, 0xFFFFFFFFu);
    helper.acquire(status);
    EXPECT_EQ(helper.useCount, 0u);
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kReset, 4), W16(kReset, 2)}));
}

TEST_F(OutTimerHelper, AFailedStatusMakesNoAccessButRelease)
{
    status.setCode(-1, "test", "test", 0);
    bus.setReadValue(kCommand1, 0x50000000);
    // Every call that takes the status is skipped once the status holds an error, so nothing
    // reaches the bus and neither soft copy changes.
    EXPECT_EQ(helper.readState(status), 1);
    helper.acquire(status);
    helper.writeCommandAndWait(status);
    helper.reset(status);
    helper.loadUI(2, 2, status);
    helper.loadUC(2, 2, status);
    helper.loadBC(2, status);
    helper.pulseCommandBit23(status);
    helper.setMode2Bits7_8And27(1, 1, status);
    helper.setModeBits13_15And29(1, 1, 1, status);
    helper.setModeBits16_17And19_21(1, 1, 1, 1, 1, status);
    helper.setMode1Bits4_6And19And22_26(1, 1, 1, status);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(helper.useCount, 0u);
    EXPECT_EQ(timer().reg<T::tMode_1_Register>().getRegister(), 0u);
    EXPECT_EQ(timer().reg<T::tMode_2_Register>().getRegister(), 0u);
    helper.release();
    // Release takes no status, so it still strobes 4.
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kReset, 4)}));
    EXPECT_EQ(status.code, -1);
}

} // namespace
