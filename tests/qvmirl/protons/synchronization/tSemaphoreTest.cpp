#include "qvmirl/protons/synchronization/tSemaphore.h"

#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"
#include "support/boundedWait.h"
#include "support/tTestThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <string>
#include <vector>

namespace {

using nQVMERLR100::nQVMIRL000::tSemaphore;
using nQVMIRLS100::makeShortStatus;
using nQVMIRLS100::tStatus;
using nTestSupport::tTestThread;
using nTestSupport::waitUntil;

// kNoWait makes acquire return at once, with or without a unit.
constexpr uint32_t kTry = tSemaphore::kNoWait;
constexpr uint32_t kForever = tSemaphore::kWaitForever;

class SemaphoreTest : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override
    {
        nStandIn::onEventWait(nullptr);
        nStandIn::clearInterrupts();
        nStandIn::resetAll();
    }

    // A try-acquire: its status code, 0 when it got a unit.
    static int64_t tryAcquire(tSemaphore& semaphore)
    {
        // Besides returning the code, the helper checks that acquire's boolean result agrees with
        // a zero status.
        tStatus status = makeShortStatus();
        const bool got = semaphore.acquire(kTry, false, status);
        EXPECT_EQ(got, status.code == 0);
        return status.code;
    }

    // While the next wait begins, a release reaches the waiter and then the
    // wait is interrupted: the release got there first.
    static void releaseThenInterruptAsTheWaitBegins(tSemaphore& semaphore)
    {
        // The hook runs as the waiter starts blocking: the release hands it a unit first, and only
        // then is the wait interrupted.
        nStandIn::onEventWait([&semaphore] {
            semaphore.release();
            nStandIn::interruptWaits();
        });
    }
};

TEST_F(SemaphoreTest, ATryFindsAUnitOnlyAfterARelease)
{
    tStatus status = makeShortStatus();
    tSemaphore semaphore(0, status);
    ASSERT_EQ(status.code, 0);
    // A count of 0 refuses a try with -52007. One release raises the count to 1, and one try takes
    // it back to 0.
    EXPECT_EQ(tryAcquire(semaphore), -52007);
    semaphore.release();
    EXPECT_EQ(semaphore.getCount(), 1);
    EXPECT_EQ(tryAcquire(semaphore), 0);
    EXPECT_EQ(tryAcquire(semaphore), -52007);
    EXPECT_EQ(semaphore.getCount(), 0);
}

TEST_F(SemaphoreTest, EveryOperationTakesTheSpinLockWithInterruptsMasked)
{
    tStatus status = makeShortStatus();
    tSemaphore semaphore(1, status);
    nStandIn::startRecording();
    tryAcquire(semaphore);
    semaphore.release();
    nStandIn::stopRecording();
    // A try and a release each take and drop the spin lock once, with interrupts masked, and make
    // no other kernel call.
    EXPECT_EQ(nStandIn::recordedNames(),
              (std::vector<std::string>{"nQVRSK110_acquireSpinLockInterrupt", "nQVRSK110_releaseSpinLockInterrupt",
                                        "nQVRSK110_acquireSpinLockInterrupt",
                                        "nQVRSK110_releaseSpinLockInterrupt"}));
}

TEST_F(SemaphoreTest, ANegativeInitialCountGrantsNothingUntilReleasesPayItOff)
{
    tStatus status = makeShortStatus();
    tSemaphore semaphore(-2, status);
    // Starting at -2, it takes three releases before the count reaches 1 and a try succeeds.
    EXPECT_EQ(tryAcquire(semaphore), -52007);
    EXPECT_EQ(semaphore.getCount(), -2);
    semaphore.release();
    semaphore.release();
    EXPECT_EQ(tryAcquire(semaphore), -52007);
    semaphore.release();
    EXPECT_EQ(tryAcquire(semaphore), 0);
}

TEST_F(SemaphoreTest, AReleaseAtTheLargestCountKeepsTheCountThere)
{
    tStatus status = makeShortStatus();
    tSemaphore semaphore(INT32_MAX, status);
    // Releasing at INT32_MAX leaves the count there instead of overflowing. A try then lowers it
    // normally.
    semaphore.release();
    EXPECT_EQ(semaphore.getCount(), INT32_MAX);
    EXPECT_EQ(tryAcquire(semaphore), 0);
    EXPECT_EQ(semaphore.getCount(), INT32_MAX - 1);
}

TEST_F(SemaphoreTest, AnInterruptedWaitThatWasStillQueuedReports52025AndLeavesTheQueue)
{
    tStatus status = makeShortStatus();
    tSemaphore semaphore(0, status);
    for (uint32_t timeout : {kForever, 50u}) {
        SCOPED_TRACE(timeout);
        // The interrupt is set before the wait, so the waiter is still queued when it ends. It
        // reports -52025, both without a limit and with a limit of 50.
        nStandIn::interruptWaits();
        tStatus waiting = makeShortStatus();
        EXPECT_FALSE(semaphore.acquire(timeout, true, waiting));
        EXPECT_EQ(waiting.code, -52025);
        nStandIn::clearInterrupts();
        // The waiter is gone: the next release goes to the count.
        semaphore.release();
        // A count of 1 shows the interrupted waiter was dequeued: a queued waiter would have taken
        // the unit instead.
        EXPECT_EQ(semaphore.getCount(), 1);
        EXPECT_EQ(tryAcquire(semaphore), 0);
    }
}

TEST_F(SemaphoreTest, AWaitInterruptedAfterAReleaseReachedItKeepsTheUnit)
{
    tStatus status = makeShortStatus();
    tSemaphore semaphore(0, status);
    for (uint32_t timeout : {kForever, 50u}) {
        SCOPED_TRACE(timeout);
        releaseThenInterruptAsTheWaitBegins(semaphore);
        tStatus waiting = makeShortStatus();
        // The release reached the waiter before the interrupt, so the acquire succeeds with status
        // 0 despite being interruptible.
        EXPECT_TRUE(semaphore.acquire(timeout, true, waiting));
        EXPECT_EQ(waiting.code, 0);
        nStandIn::onEventWait(nullptr);
        nStandIn::clearInterrupts();
        // The release handed its unit to the waiter, not to the count.
        EXPECT_EQ(semaphore.getCount(), 0);
        // The count stays 0 and a try fails: the unit went to the waiter alone, never to the
        // count.
        EXPECT_EQ(tryAcquire(semaphore), -52007);
    }
}

TEST_F(SemaphoreTest, ATimedWaitThatRunsOutReports52007AndLeavesTheQueue)
{
    tStatus status = makeShortStatus();
    tSemaphore semaphore(0, status);
    for (bool interruptible : {false, true}) {
        SCOPED_TRACE(interruptible);
        tStatus waiting = makeShortStatus();
        // A limit of 2 expires with no release, giving -52007 whether or not the wait is
        // interruptible. The waiter leaves the queue, so the following release raises the count to
        // 1.
        EXPECT_FALSE(semaphore.acquire(2, interruptible, waiting));
        EXPECT_EQ(waiting.code, -52007);
        semaphore.release();
        EXPECT_EQ(semaphore.getCount(), 1);
        EXPECT_EQ(tryAcquire(semaphore), 0);
    }
}

TEST_F(SemaphoreTest, AReleaseThatReachesAWaiterBeforeItsLimitGivesItTheUnit)
{
    tStatus status = makeShortStatus();
    tSemaphore semaphore(0, status);
    // One release arrives during the wait, within the limit of 1000. The waiter gets that unit and
    // the count stays at 0.
    nStandIn::onEventWait([&semaphore] { semaphore.release(); });
    tStatus waiting = makeShortStatus();
    EXPECT_TRUE(semaphore.acquire(1000, false, waiting));
    EXPECT_EQ(waiting.code, 0);
    EXPECT_EQ(semaphore.getCount(), 0);
}

TEST_F(SemaphoreTest, AStatusThatHoldsAnErrorIsRefusedAtOnce)
{
    tStatus status = makeShortStatus();
    tSemaphore semaphore(1, status);
    tStatus error = makeShortStatus();
    error.code = -1;
    // A status that already holds an error makes acquire fail without touching either the status
    // or the count.
    EXPECT_FALSE(semaphore.acquire(kTry, false, error));
    EXPECT_EQ(error.code, -1);
    EXPECT_EQ(semaphore.getCount(), 1);
}

TEST_F(SemaphoreTest, AFailedSpinLockReports52000AndTheSemaphoreGrantsNothing)
{
    nStandIn::failNth(nStandIn::tFailKind::spinLock, 1);
    tStatus status = makeShortStatus();
    status.code = 5;   // a warning yields to the error
    // Spin-lock creation is made to fail, so the constructor reports -52000 over the warning 5.
    tSemaphore semaphore(3, status);
    EXPECT_EQ(status.code, -52000);
    semaphore.release();   // the stand-in aborts on a null spin lock
    tStatus waiting = makeShortStatus();
    EXPECT_FALSE(semaphore.acquire(kTry, false, waiting));
    EXPECT_EQ(waiting.code, -52000);
}

TEST_F(SemaphoreTest, TheSpinLockIsCreatedWhateverTheStatusHolds)
{
    tStatus status = makeShortStatus();
    status.code = -7;
    nStandIn::startRecording();
    {
        // Creating and destroying the semaphore calls the kernel exactly once each, even though
        // the status holds -7, and the status is left unchanged.
        tSemaphore semaphore(0, status);
    }
    nStandIn::stopRecording();
    EXPECT_EQ(status.code, -7);
    EXPECT_EQ(nStandIn::recordedNames(),
              (std::vector<std::string>{"nQVRSK100_createSpinLock", "nQVRSK100_destroySpinLock"}));
}

TEST_F(SemaphoreTest, TheUnsupportedFormReports52002AndIsSafeToUseAndDestroy)
{
    tStatus status = makeShortStatus();
    {
        // The five-argument constructor reports -52002. Release, acquire, which fails, and
        // destruction still run on it without aborting.
        tSemaphore semaphore(1, 2, 3, 4, status);
        EXPECT_EQ(status.code, -52002);
        semaphore.release();
        tStatus waiting = makeShortStatus();
        EXPECT_FALSE(semaphore.acquire(kTry, false, waiting));
    }
    SUCCEED();
}

TEST(SemaphoreConcurrency, AReleaseWakesTheWaitingThreadAndTheCountStaysZero)
{
    nStandIn::resetAll();
    tStatus status = makeShortStatus();
    tSemaphore semaphore(0, status);
    std::atomic<bool> got{false};
    // The default acquire blocks without a limit; the thread stores its result for the main thread
    // to check.
    tTestThread waiter([&] { got = semaphore.acquire(); });
    // Waiting for the event wait guarantees that the release reaches a queued waiter rather than
    // the count.
    waitUntil([] { return nStandIn::eventWaitsInProgress() == 1; }, "the waiter waits");
    semaphore.release();
    waiter.join();
    EXPECT_TRUE(got.load());
    tStatus other = makeShortStatus();
    EXPECT_FALSE(semaphore.acquire(kTry, false, other));
    EXPECT_EQ(other.code, -52007);
}

TEST(SemaphoreConcurrency, OneReleaseHandsOutAtMostOneUnitToWaitingThreads)
{
    nStandIn::resetAll();
    tStatus status = makeShortStatus();
    tSemaphore semaphore(-1, status);
    std::atomic<int> woken{0};
    // A std::list never relocates its elements, so each thread object stays where it was
    // constructed.
    std::list<tTestThread> waiters;
    for (int i = 0; i < 2; ++i) waiters.emplace_back([&] {
        if (semaphore.acquire()) ++woken;
    });
    waitUntil([] { return nStandIn::eventWaitsInProgress() == 2; }, "both waiters wait");
    // The count goes from -1 to 0, so no waiter wakes and both event waits are still in progress.
    semaphore.release();   // pays off the count of -1: nobody gets a unit
    EXPECT_EQ(woken.load(), 0);
    EXPECT_EQ(nStandIn::eventWaitsInProgress(), 2u);
    semaphore.release();
    // The second release wakes exactly one waiter. The third release lets the other one finish, so
    // both threads can be joined.
    waitUntil([&] { return woken.load() == 1; }, "one waiter has the unit");
    EXPECT_EQ(nStandIn::eventWaitsInProgress(), 1u) << "the other still waits";
    semaphore.release();
    for (auto& waiter : waiters) waiter.join();
    EXPECT_EQ(woken.load(), 2);
    // Every unit went to a waiter, so the count ends at 0.
    EXPECT_EQ(semaphore.getCount(), 0);
}

TEST(SemaphoreConcurrency, ContendingThreadsNeverHoldMoreUnitsThanItHas)
{
    nStandIn::resetAll();
    tStatus status = makeShortStatus();
    // Six threads share two units over 200 rounds each, taking and returning one unit per round.
    tSemaphore semaphore(2, status);
    constexpr int kThreads = 6;
    constexpr int kRounds = 200;
    std::atomic<int> holders{0};
    std::atomic<int> mostHolders{0};
    std::atomic<int> failures{0};
    std::list<tTestThread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                tStatus own = makeShortStatus();
                // Mix the waits: without limit, with a generous limit, and interruptible.
                const uint32_t timeout = (t % 2 == 0) ? kForever : 10000;
                // Even threads wait without limit and odd ones wait up to 10000. Threads 0 and 3
                // wait interruptibly. No wait is expected to fail.
                if (!semaphore.acquire(timeout, t % 3 == 0, own)) {
                    ++failures;
                    continue;
                }
                // now is the number of holders, including this thread, right after it took its
                // unit.
                const int now = holders.fetch_add(1) + 1;
                int most = mostHolders.load();
                // compare_exchange_weak reloads most when it fails, so the loop ends once the
                // record is at least now.
                while (now > most && !mostHolders.compare_exchange_weak(most, now)) {}
                holders.fetch_sub(1);
                semaphore.release();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    // More than two holders at once would mean the semaphore granted units it did not have. A
    // final count of 2 shows every unit came back.
    EXPECT_LE(mostHolders.load(), 2);
    EXPECT_EQ(semaphore.getCount(), 2);
}

} // namespace
