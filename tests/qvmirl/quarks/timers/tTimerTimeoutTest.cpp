#include "qvmirl/quarks/timers/tTimerTimeout.h"

#include "platformLayer/timeServices.h"
#include "standIn/callLog.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A timebase whose counter, tick and unit the test sets directly.
struct tScriptedTimebase {
    // Shared by every instance, so a timer sees the value a test writes here without holding a
    // reference to the timebase.
    static inline uint64_t counter = 0;
    static inline uint64_t tick = 1;
    static inline uint32_t unit = kTimeUnitMillisecond;
    // Counts getCounterValue calls, so a test can prove that a method returned without reading the
    // clock.
    static inline unsigned counterReads = 0;

    // The status pointer is ignored; this timebase never reports an error.
    uint64_t getCounterValue(int32_t*) const
    {
        ++counterReads;
        return counter;
    }
    uint64_t getResolutionValue(int32_t*) const { return tick; }
    uint32_t getResolutionTimeUnit(int32_t*) const { return unit; }
};

using tScriptedTimeout = tTimerTimeout<tTimerTimeWasterSpin, tScriptedTimebase>;
using tSpinTimeout = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;
using tSleepTimeout = tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient>;

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        // Statics outlive a test, so they are put back to a known start. Started timers begin at
        // 1000, which makes every later counter value an elapsed count: 1040 means 40 ms have
        // passed.
        tScriptedTimebase::counter = 1000;
        tScriptedTimebase::tick = 1;
        tScriptedTimebase::unit = kTimeUnitMillisecond;
        tScriptedTimebase::counterReads = 0;
    }
    void TearDown() override
    {
        // Tests that switch to the test clock or forbid sleeping would otherwise leave that
        // setting in place for the next test.
        nStandIn::useRealClock();
        nStandIn::setCanSleep(true);
        nStandIn::resetAll();
    }
};

// One row of the deadline table: the timebase's unit and tick, the requested timeout in its own
// unit, and the deadline expected back, counted in the resolution unit.
struct tDeadlineCase {
    uint32_t resolutionUnit;
    uint64_t tick;
    uint64_t timeout;
    uint32_t timeoutUnit;
    uint64_t deadline;
};

TEST_F(TimerTest, DeadlineIsOneTickAboveTheRequestAndOneMoreWhenTheRequestWasFiner)
{
    // The expected deadline is a value in the resolution unit, not a tick count. With a 2 ms tick,
    // a 5 ms request gives 5 + 2 = 7.
    const tDeadlineCase cases[] = {
        {3, 1, 1, 3, 2},            // one unit-3 tick: 1 ms asks for 2 ticks
        {3, 1, 1, 4, 1001},         // a coarser request converts exactly: one tick above
        {4, 1, 1500, 3, 3},         // 1500 ms is 1 s in whole ticks: two ticks above
        {3, 2, 3, 2, 4},            // 3 us is 0 ms: two 2-ms ticks above
        {3, 2, 5, 3, 7},            // same unit: one tick above, multiple or not
        {4, 2, 3000, 3, 5},         // 3 s is not a multiple of the 2-s tick: one tick above
        {1, 1, UINT64_MAX, 1, UINT64_MAX},   // the additions overflow: the converted value
    };
    for (const tDeadlineCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "resolution " << c.resolutionUnit << "/" << c.tick << ", timeout "
                                          << c.timeout << " in unit " << c.timeoutUnit);
        tScriptedTimebase::unit = c.resolutionUnit;
        tScriptedTimebase::tick = c.tick;
        int32_t status = 0;
        // Built unstarted (third argument 0), so only the conversion is checked; the status must
        // stay 0 even in the overflow row.
        tScriptedTimeout timer(c.timeout, c.timeoutUnit, 0, &status);
        EXPECT_EQ(timer.getTimeout(), c.deadline);
        EXPECT_EQ(timer.getTimeoutUnit(), c.resolutionUnit);
        EXPECT_EQ(status, 0);
    }
}

TEST_F(TimerTest, TheStandInTimebaseGivesAHardwarePollOneSecondAndOneNanosecond)
{
    // Here the efficient timebase counts nanoseconds, so 1 s becomes 1000000000 plus one 1 ns
    // tick.
    tSpinTimeout timer(1, kTimeUnitSecond, 0, nullptr);
    EXPECT_EQ(timer.getTimeout(), 1000000001u);
    EXPECT_EQ(timer.getTimeoutUnit(), static_cast<uint32_t>(kTimeUnitNanosecond));
}

TEST_F(TimerTest, StartingAStartedTimerFailsAndKeepsTheFirstStart)
{
    int32_t status = 0;
    // Started at counter 1000 with a deadline of 100 + 1 = 101 ms.
    tScriptedTimeout timer(100, kTimeUnitMillisecond, 1, &status);
    tScriptedTimebase::counter = 1040;
    // A second start must not move the start time. The 40 ms checked below is measured from the
    // first start at 1000, not from 1040.
    timer.start(&status);
    EXPECT_EQ(status, -50006);
    status = 0;
    EXPECT_EQ(timer.getElapsedTime(kTimeUnitMillisecond, &status), 40u);

    int32_t warning = 7;
    timer.start(&warning);
    EXPECT_EQ(warning, -50006);   // an error replaces a warning
    int32_t error = -1;
    // A negative status is left as it was, so an earlier error is never replaced.
    timer.start(&error);
    EXPECT_EQ(error, -1);
    timer.start(nullptr);         // nothing reaches the caller
}

TEST_F(TimerTest, SetTimeoutOnAStartedTimerFailsAndKeepsTheDeadline)
{
    int32_t status = 0;
    tScriptedTimeout stopped(10, kTimeUnitMillisecond, 0, &status);
    stopped.setTimeout(20, kTimeUnitMillisecond, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stopped.getTimeout(), 21u);

    // Started, so setTimeout is refused and the deadline stays at 10 + 1 = 11.
    tScriptedTimeout running(10, kTimeUnitMillisecond, 1, &status);
    running.setTimeout(20, kTimeUnitMillisecond, &status);
    EXPECT_EQ(status, -50006);
    EXPECT_EQ(running.getTimeout(), 11u);
    running.setTimeout(20, kTimeUnitMillisecond, nullptr);
    EXPECT_EQ(running.getTimeout(), 11u);

    int32_t error = -5;
    // An error already in the status makes setTimeout do nothing, even on a stopped timer.
    stopped.setTimeout(30, kTimeUnitMillisecond, &error);
    EXPECT_EQ(stopped.getTimeout(), 21u);
    EXPECT_EQ(error, -5);
}

TEST_F(TimerTest, ACallerReArmsATimerByClearingItsStart)
{
    int32_t status = 0;
    tScriptedTimeout timer(10, kTimeUnitMillisecond, 1, &status);
    tScriptedTimebase::counter = 1050;
    // The deadline is 11 from a start of 1000, and counter 1050 is past it.
    EXPECT_TRUE(timer.isTimeout(&status));
    // No reset method is used. Clearing these three public fields makes the timer count as
    // unstarted, which both setTimeout and start require.
    timer.startTime = 0;
    timer.accumulated = 0;
    timer.started = 0;
    timer.setTimeout(100, kTimeUnitMillisecond, &status);
    timer.start(&status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(timer.isTimeout(&status));
    // Restarted at 1050 with deadline 101: 1151 - 1050 = 101 reaches it, while 1050 itself does
    // not.
    tScriptedTimebase::counter = 1151;
    EXPECT_TRUE(timer.isTimeout(&status));
}

TEST_F(TimerTest, AClockThatWentBackwardsAddsNothingAndWarnsOnlyACleanStatus)
{
    int32_t status = 0;
    tScriptedTimeout timer(100, kTimeUnitMillisecond, 1, &status);
    // The counter is below the start of 1000, so elapsed would be negative; it clamps to 0.
    tScriptedTimebase::counter = 990;

    EXPECT_EQ(timer.getElapsedTime(kTimeUnitMillisecond, &status), 0u);
    // The warning 50202 is written only over a status of 0; the next two calls show that a warning
    // or an error is kept.
    EXPECT_EQ(status, 50202);
    int32_t warning = 3;
    EXPECT_EQ(timer.getElapsedTime(kTimeUnitMillisecond, &warning), 0u);
    EXPECT_EQ(warning, 3);
    int32_t error = -3;
    EXPECT_EQ(timer.getElapsedTime(kTimeUnitMillisecond, &error), 0u);
    EXPECT_EQ(error, -3);
    // With zero elapsed, the 100 ms deadline is not reached.
    EXPECT_FALSE(timer.isTimeout(nullptr));
}

TEST_F(TimerTest, IsTimeoutWithAnErrorAnswersTrueWithoutReadingTheClock)
{
    tScriptedTimeout timer(100, kTimeUnitMillisecond, 1, nullptr);
    const unsigned readsBefore = tScriptedTimebase::counterReads;
    int32_t error = -50152;
    // An error status is treated as timed out, and counterReads shows the counter was never read.
    EXPECT_TRUE(timer.isTimeout(&error));
    EXPECT_EQ(tScriptedTimebase::counterReads, readsBefore);
    EXPECT_EQ(error, -50152);
}

TEST_F(TimerTest, IsTimeoutAndRemainingTimeFollowTheDeadline)
{
    int32_t status = 0;
    tScriptedTimeout timer(10, kTimeUnitMillisecond, 1, &status);   // deadline 11 ticks
    tScriptedTimebase::counter = 1010;
    EXPECT_FALSE(timer.isTimeout(&status));
    // At 1010, 10 of the 11 ms have passed. The 1 ms left is converted to the requested unit, so
    // it reads 1000 us.
    EXPECT_EQ(timer.getRemainingTime(kTimeUnitMillisecond, &status), 1u);
    EXPECT_EQ(timer.getRemainingTime(kTimeUnitMicrosecond, &status), 1000u);
    tScriptedTimebase::counter = 1011;
    EXPECT_TRUE(timer.isTimeout(&status));
    EXPECT_EQ(timer.getRemainingTime(kTimeUnitMillisecond, &status), 0u);
    tScriptedTimebase::counter = 1500;
    // Past the deadline the remaining time is 0, not a wrapped difference; a null status is
    // accepted.
    EXPECT_EQ(timer.getRemainingTime(kTimeUnitMillisecond, nullptr), 0u);
    EXPECT_EQ(status, 0);
    int32_t error = -1;
    tScriptedTimebase::counter = 1000;
    // With an error status the remaining time is 0, even though at 1000 the full 11 ms would be
    // left.
    EXPECT_EQ(timer.getRemainingTime(kTimeUnitMillisecond, &error), 0u);
}

TEST_F(TimerTest, WaitingOnATimerThatWasNotStartedFails)
{
    int32_t status = 0;
    tSleepTimeout timer(1, kTimeUnitMillisecond, 0, &status);
    // A timer built without starting refuses to wait and reports -50104.
    EXPECT_FALSE(timer.waitForTimeout(&status));
    EXPECT_EQ(status, -50104);
    // The status argument may be left out; the call still answers false.
    EXPECT_FALSE(timer.waitForTimeout());
}

TEST_F(TimerTest, SleepingWaitReachesItsDeadlineOnTheTestClock)
{
    nStandIn::useTestClock(1);
    int32_t status = 0;
    tSleepTimeout timer(5, kTimeUnitMillisecond, 1, &status);
    EXPECT_TRUE(timer.waitForTimeout(&status));
    EXPECT_EQ(status, 0);
    // The nanosecond deadline for 5 ms is 5000000 + 1 = 5000001, so the clock must have reached
    // it.
    EXPECT_GE(nStandIn::testClockNow(), 5000001u);
    EXPECT_LT(nStandIn::testClockNow(), 5100000u);   // it slept the remaining time, not more
}

// The deadline falls less than one microsecond (the sleep's unit) away: the
// wait still ends.
TEST_F(TimerTest, SleepingWaitWithLessThanASleepUnitLeftEnds)
{
    nStandIn::useTestClock();
    int32_t status = 0;
    tSleepTimeout timer(500, kTimeUnitNanosecond, 1, &status);
    EXPECT_TRUE(timer.waitForTimeout(&status));
    EXPECT_EQ(status, 0);
    EXPECT_GE(nStandIn::testClockNow(), 500u);
}

TEST_F(TimerTest, SleepingWaitWhereSleepingIsNotAllowedFails)
{
    nStandIn::useTestClock(1);
    nStandIn::setCanSleep(false);
    int32_t status = 0;
    tSleepTimeout timer(5, kTimeUnitMillisecond, 1, &status);
    // A started timer whose sleep is refused gives up with -50006.
    EXPECT_FALSE(timer.waitForTimeout(&status));
    EXPECT_EQ(status, -50006);
}

TEST_F(TimerTest, SleepingWaitWithAnErrorDoesNothing)
{
    nStandIn::useTestClock();
    int32_t error = -7;
    tSleepTimeout timer(5, kTimeUnitMillisecond, 1, nullptr);
    EXPECT_FALSE(timer.waitForTimeout(&error));
    // The clock still reads 0, so the wait returned without sleeping at all.
    EXPECT_EQ(nStandIn::testClockNow(), 0u);
    EXPECT_EQ(error, -7);
}

} // namespace
