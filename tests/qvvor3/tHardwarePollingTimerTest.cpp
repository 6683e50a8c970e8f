#include "qvvor3/tHardwarePollingTimer.h"

#include "nQVTRAW100/tStatus2Details.h"
#include "platformLayer/timeServices.h"
#include "standIn/callLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nQVVOR3100::tHardwarePollingTimer;

// Each reading of the test clock moves it on by 10 us: a poll that never sees
// its condition runs out after about 100000 reads, in no wall-clock time.
constexpr uint64_t kNanosecondsPerReading = 10000;

class HardwarePollingTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        nStandIn::useTestClock(kNanosecondsPerReading);
    }
    void TearDown() override
    {
        nStandIn::useRealClock();
        nStandIn::resetAll();
    }

    // Polls until the condition holds or the timer runs out; returns the reads.
    template <typename Condition>
    static unsigned poll(nQVTRAW100::tStatus2* status, int32_t code, Condition condition)
    {
        unsigned reads = 0;
        tHardwarePollingTimer timer(status, code);
        for (;;) {
            ++reads;
            if (condition() || timer.isTimeout()) break;
        }
        return reads;
    }
};

TEST_F(HardwarePollingTimerTest, AConditionThatHoldsAtOnceReportsNothing)
{
    nQVTRAW100::tStatus2 status;
    EXPECT_EQ(poll(&status, -50152, [] { return true; }), 1u);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.details, nullptr);
}

TEST_F(HardwarePollingTimerTest, AConditionThatNeverHoldsTimesOutWithTheDefaultCode)
{
    nQVTRAW100::tStatus2 status;
    const unsigned reads = poll(&status, tHardwarePollingTimer::kDefaultTimeoutCode, [] { return false; });
    EXPECT_EQ(status.code, -50152);
    ASSERT_NE(status.details, nullptr);
    EXPECT_EQ(status.details->component, "qvmerlrk");
    // The place every hardware time-out names, whoever polled; no build path.
    EXPECT_EQ(status.details->file, "qvvor3/tHardwarePollingTimer");
    EXPECT_EQ(status.details->line, 62u);
    // The deadline is 1 s and 1 ns on the test clock, one reading per read.
    EXPECT_GE(nStandIn::testClockNow(), 1000000001u);
    EXPECT_NEAR(reads, 100000, 2);
}

TEST_F(HardwarePollingTimerTest, TheUsersCodeIsReportedAndMergedByTheRule)
{
    struct tCase {
        int32_t before;
        int32_t code;
        int32_t after;
    };
    const tCase cases[] = {
        {0, -201417, -201417},   // the input timing engine's arm sequence
        {50202, -50152, -50152}, // an error replaces a warning
        {-1, -50152, -1},        // an error is never replaced
        {0, 0, 0},               // code 0 reports nothing
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        nStandIn::useTestClock(kNanosecondsPerReading);
        nQVTRAW100::tStatus2 status;
        status.code = c.before;
        poll(&status, c.code, [] { return false; });
        EXPECT_EQ(status.code, c.after);
    }
}

TEST_F(HardwarePollingTimerTest, AConditionThatCameTrueAfterTheDeadlineIsStillReported)
{
    nQVTRAW100::tStatus2 status;
    const unsigned reads = poll(&status, -50152, [] {
        nStandIn::advanceTestClock(2000000000);   // the hardware answers, but too late
        return true;
    });
    EXPECT_EQ(reads, 1u);
    EXPECT_EQ(status.code, -50152);
}

TEST_F(HardwarePollingTimerTest, APollWithoutAStatusReportsNowhere)
{
    poll(nullptr, -50152, [] { return false; });
    SUCCEED();
}

} // namespace
