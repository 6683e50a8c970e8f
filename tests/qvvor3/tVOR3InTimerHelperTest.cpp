// The input timing engine's helper, on the engine embedded at 0x30 of a
// digital-input block (posting read at 0x4): the exact accesses of reset,
// configure, the SI loads and arming, the record's effects, the use count,
// and the arm poll on the test clock.

#include "qvvor3/tVOR3InTimerHelper.h"

#include "platformLayer/timeServices.h"
#include "qvvor3/tDI.h"
#include "standIn/callLog.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using Accesses = std::vector<tBusAccess>;

// Engine registers as block offsets: the engine sits at 0x30.
constexpr uint64_t kCommand = 0x30;   // Status 1 reads here
// Timing-engine registers as offsets in the digital-input block; the posting read is the block's,
// at 0x4.
constexpr uint64_t kMode1 = 0x34;
constexpr uint64_t kMode2 = 0x38;
constexpr uint64_t kSILoadA = 0x3C;
constexpr uint64_t kSILoadB = 0x40;
constexpr uint64_t kSCLoadA = 0x44;
constexpr uint64_t kSCLoadB = 0x48;
constexpr uint64_t kSI2LoadA = 0x4C;
constexpr uint64_t kSI2LoadB = 0x50;
constexpr uint64_t kDIVLoadA = 0x54;
constexpr uint64_t kInterrupt2 = 0x60;
constexpr uint64_t kReset = 0x68;
const tBusAccess kPost = postingRead(0x04);

class InTimerHelper : public ::testing::Test {
protected:
    InTimerHelper()
    {
        nStandIn::resetAll();
        // Each clock reading moves 10 us on: a poll that never sees its bit
        // runs out in no wall-clock time.
        nStandIn::useTestClock(10000);
    }
    // The real clock is restored so later tests do not keep the stepping test clock.
    ~InTimerHelper() override
    {
        nStandIn::useRealClock();
        nStandIn::resetAll();
    }

    tRecordingBusAccessor bus{0x04};
    tStatus2 status;
    tDI map{&bus, &status};
    tVOR3InTimerHelper helper{&map.timer(), 0, 0};
    tInTimerConfiguration record;
};

TEST_F(InTimerHelper, ResetStrobesClearsAndPosts)
{
    // Reset strobes 0x1, clears Mode 1, writes all ones to Interrupt 2, strobes 0x10 and ends with
    // the posting read.
    helper.reset(status);
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kReset, 0x0001), W32(kMode1, 0), W32(kInterrupt2, 0xFFFFFFFF),
                                        W16(kReset, 0x0010), kPost}));
    // The mode 2 and load registers are cleared in their soft copies only.
    bus.clear();
    // SC Load A was zeroed and marked dirty without a write; a plain flush now sends it.
    map.timer().reg<tInTimerTable::tSC_Load_A_Register>().flush(&status, false);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kSCLoadA, 0)}));
}

TEST_F(InTimerHelper, ResetOfAnAnalogEngineSetsModeBit0)
{
    // With kind 1, Mode 1 bit 0 is set during reset instead of cleared.
    helper.kind = 1;
    helper.reset(status);
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kReset, 0x0001), W32(kMode1, 0x00000001), W32(kInterrupt2, 0xFFFFFFFF),
                                        W16(kReset, 0x0010), kPost}));
}

TEST_F(InTimerHelper, ResetKeepsModeOneBitsOtherThanBit0)
{
    auto& mode1 = map.timer().reg<tInTimerTable::tMode_1_Register>();
    // Reset changes only bit 0: 0x00F00001 keeps its 0x00F00000 and loses bit 0, since kind is 0.
    mode1.setRegister(0x00F00001, &status);
    helper.reset(status);
    EXPECT_EQ(mode1.getRegister(), 0x00F00000u);
}

TEST_F(InTimerHelper, ConfigureWithTheDefaultRecord)
{
    // Configure writes Mode 1, SC Load A, command 0x20 and Mode 2 in that order, then posts. Loads
    // are written as the value minus one (see scLoadB 10 becoming 9 below).
    helper.configure(record, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0x00030000), W32(kSCLoadA, 0xFFFFFFFF), W32(kCommand, 0x20),
                                        W32(kMode2, 0x40020080), kPost}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(InTimerHelper, ConfigureModeSelectOneLoadsSCLoadBFirst)
{
    record.modeSelect = 1;
    record.scLoadB = 10;
    helper.configure(record, status);
    // SC Load B goes out before Mode 1. Mode 1 changes from the default 0x30000 to 0x12006: bit 17
    // drops and bits 1, 2 and 13 appear.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kSCLoadB, 9), W32(kMode1, 0x00012006), W32(kSCLoadA, 0xFFFFFFFF),
                                        W32(kCommand, 0x20), W32(kMode2, 0x40020080), kPost}));
}

TEST_F(InTimerHelper, ConfigureModeSelectOtherThanOneOrTwoClearsBit17)
{
    record.modeSelect = 7;
    helper.configure(record, status);
    // With modeSelect 7, bit 17 is off and only bit 16 remains.
    EXPECT_EQ(bus.accesses().front(), W32(kMode1, 0x00010000));
}

TEST_F(InTimerHelper, ConfigureLoadsTheDivisorOnlyWhenEnabledWithOne)
{
    record.divEnable = 1;
    record.divisor = 2;
    helper.configure(record, status);
    // divEnable 1 sets Mode 1 bit 12 and loads divisor - 1 (2 becomes 1) as a 16-bit write before
    // Mode 1.
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kDIVLoadA, 0x0001), W32(kMode1, 0x00031000), W32(kSCLoadA, 0xFFFFFFFF),
                                        W32(kCommand, 0x20), W32(kMode2, 0x40020080), kPost}));

    // divEnable 3 sets bit 12 (its bit 0) but is not 1: no DIV load.
    bus.clear();
    // A fresh map and helper are used, so Mode 1 is dirty again and its write shows first; on the
    // old map it would be unchanged and skipped.
    tDI other{&bus, &status};
    tVOR3InTimerHelper second{&other.timer(), 0, 0};
    record.divEnable = 3;
    second.configure(record, status);
    EXPECT_EQ(bus.accesses().front(), W32(kMode1, 0x00031000));
    for (const tBusAccess& access : bus.accesses()) EXPECT_NE(access.offset, kDIVLoadA);
}

TEST_F(InTimerHelper, ConfigureRecordFieldsReachTheirBits)
{
    record.mode2Bit7 = 2;   // bit 0 only: clear
    record.mode1Bit14 = 1;
    record.mode1Bit16Off = 5;
    record.mode2Bit18 = 1;
    record.mode2Bit17 = 0;
    record.mode2Bit19 = 1;
    record.mode2Bits20_21 = 7;
    record.scLoadA = 0x100;
    record.mode1Bits22_26 = 0x3F;
    record.mode1Bit20 = 1;
    helper.configure(record, status);
    // Mode 1 gets bits 14 and 17; bit 16 stays off because 5 has bit 0 set. Mode 2 keeps bit 30
    // and gains bits 18-21 (7 masks to 3 at 20-21), with 2 and 0 leaving bits 7 and 17 clear. SC
    // Load A becomes 0x100 - 1.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0x00024000), W32(kSCLoadA, 0xFF), W32(kCommand, 0x20),
                                        W32(kMode2, 0x403C0000), kPost}));
    // Bits 20 and 22-26 wait in Mode 1's soft copy for its next flush.
    auto& mode1 = map.timer().reg<tInTimerTable::tMode_1_Register>();
    // 0x07D24000 is the written 0x24000 plus bit 20 and 0x3F cut to 0x1F at bits 22-26.
    EXPECT_EQ(mode1.getRegister(), 0x07D24000u);
    EXPECT_TRUE(map.timer().isDirty(tInTimerTable::kMode_1_Register, nullptr));
}

TEST_F(InTimerHelper, LoadSIWhenDisabledMakesAtMostTheModeOneWrite)
{
    // With SI off, the only write is a still-dirty Mode 1. After that nothing goes out, and a
    // disabled SI2 load does not even post.
    helper.loadSI(record, &status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0)}));
    bus.clear();
    helper.loadSI(record, &status);
    EXPECT_TRUE(bus.accesses().empty());
    helper.loadSI2(record, &status);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(InTimerHelper, LoadSIModeSelectPicksBits4To6)
{
    record.siEnable = 1;
    record.modeSelect = 3;
    record.siLoadB = 4;
    helper.loadSI(record, nullptr);   // a null status runs every step
    // modeSelect 3 gives Mode 1 0x60. The load-A and load-B values are written, the latter as 4 -
    // 1, around command 0x200. Bit 7 is added last. loadSI itself does not post.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0x60), W32(kSILoadA, 0xFFFFFFFF), W32(kCommand, 0x200),
                                        W32(kSILoadB, 3), W32(kMode1, 0xE0)}));
    bus.clear();
    record.modeSelect = 2;
    helper.loadSI(record, nullptr);
    // modeSelect 2 clears the 0x60 bits. Both loads are unchanged and skipped, while the command
    // and the final bit-7 write still go out.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode1, 0x00), W32(kCommand, 0x200), W32(kMode1, 0x80)}));
}

TEST_F(InTimerHelper, ArmWithTheDefaultRecord)
{
    // Bit 16 of the command/status read is set, so the poll stops after its first read.
    bus.setReadValue(kCommand, 0x00010000);
    helper.arm(record, status);
    // Arm strobes 0x0002 then 0x0004, the same values acquire and release use, and the use count
    // ends back at 0. Command 0x20 precedes the arm command 0x140.
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kReset, 0x0002), W16(kReset, 0x0004), W32(kMode1, 0),
                                        W32(kCommand, 0x20), W32(kCommand, 0x140), R32(kCommand, 0x00010000)}));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(helper.useCount, 0u);
}

TEST_F(InTimerHelper, ArmWithBothSILoads)
{
    record.siEnable = 1;
    record.si2Enable = 1;
    record.divisor = 2;   // DIV command although divEnable is 0
    bus.setReadValue(kCommand, 0xFFFFFFFF);
    helper.arm(record, status);
    // The SI2 load sets Mode 1 bits 8 and then 9, writes Mode 2 and its two loads around command
    // 0x800, and ends with the one posting read of the sequence. The arm command gains 0x400 for
    // SI and 0x1000 for SI2.
    EXPECT_EQ(bus.accesses(),
              (Accesses{W16(kReset, 0x0002), W16(kReset, 0x0004), W32(kCommand, 0x80),
                        // SI
                        W32(kMode1, 0), W32(kSILoadA, 0xFFFFFFFF), W32(kCommand, 0x200), W32(kSILoadB, 0xFFFFFFFF),
                        W32(kMode1, 0x80),
                        // SI2
                        W32(kMode1, 0x180), W32(kMode2, 0), W32(kSI2LoadA, 0xFFFFFFFF), W32(kCommand, 0x800),
                        W32(kSI2LoadB, 0xFFFFFFFF), W32(kMode1, 0x380), kPost,
                        W32(kCommand, 0x20), W32(kCommand, 0x1540), R32(kCommand, 0xFFFFFFFF)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(InTimerHelper, ArmCommandCarriesEachEnabledLoad)
{
    const struct {
        uint32_t siEnable, si2Enable, command;
    } cases[] = {{0, 0, 0x140}, {5, 0, 0x540}, {0, 9, 0x1140}, {1, 1, 0x1540}};
    bus.setReadValue(kCommand, 0x00010000);
    for (const auto& c : cases) {
        record.siEnable = c.siEnable;
        record.si2Enable = c.si2Enable;
        bus.clear();
        helper.arm(record, status);
        const Accesses& log = bus.accesses();
        ASSERT_GE(log.size(), 2u);
        // The arm command is the last write, just before the status read.
        EXPECT_EQ(log[log.size() - 2], W32(kCommand, c.command)) << c.siEnable << " " << c.si2Enable;
    }
}

TEST_F(InTimerHelper, ArmThatNeverSeesTheEngineArmedReportsItsCode)
{
    // Bit 16 never appears, so arm keeps reading until the test clock runs out, then reports
    // -201417.
    bus.setReadValue(kCommand, 0xFFFEFFFF);   // every bit but 16
    helper.arm(record, status);
    EXPECT_EQ(status.code, -201417);
    const Accesses& log = bus.accesses();
    EXPECT_GT(log.size(), 10u);
    EXPECT_EQ(log.back(), R32(kCommand, 0xFFFEFFFF));
}

TEST_F(InTimerHelper, AWarningGivesWayToTheTimeOut)
{
    // A positive code does not stop arm, and its timeout error replaces the warning.
    status.setCode(7, "test", "test", 0);
    helper.arm(record, status);
    EXPECT_EQ(status.code, -201417);
}

TEST_F(InTimerHelper, AcquireAndReleaseCountAndStrobe)
{
    // release decrements without a floor and always strobes 0x0004.
    helper.release();   // from 0 the count wraps
    EXPECT_EQ(helper.useCount, 0xFFFFFFFFu);
    // Each acquire strobes 0x0002 and adds one, taking the wrapped count back up to 1.
    helper.acquire(status);
    helper.acquire(status);
    EXPECT_EQ(helper.useCount, 1u);
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kReset, 0x0004), W16(kReset, 0x0002), W16(kReset, 0x0002)}));
}

TEST_F(InTimerHelper, AFailedStatusMakesNoAccessButReleaseAndTheSI2PostingRead)
{
    status.setCode(-1, "test", "test", 0);
    record.siEnable = 1;
    // Under a negative code, acquire neither counts nor strobes, and the other calls make no
    // access.
    helper.acquire(status);
    helper.reset(status);
    helper.configure(record, status);
    helper.arm(record, status);
    helper.loadSI(record, &status);
    helper.loadSI2(record, &status);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(helper.useCount, 0u);

    // The SI2 load still ends with its posting read; release always strobes.
    record.si2Enable = 1;
    // An enabled SI2 load still ends with its posting read, and release strobes regardless of the
    // status.
    helper.loadSI2(record, &status);
    helper.release();
    EXPECT_EQ(bus.accesses(), (Accesses{kPost, W16(kReset, 0x0004)}));
    EXPECT_EQ(map.timer().reg<tInTimerTable::tMode_1_Register>().getRegister(), 0u);
    EXPECT_EQ(status.code, -1);
}

} // namespace
