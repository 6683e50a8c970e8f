/*
 * Tests tMIRLMutex, a recursive lock over a kernel mutex handle. It is created with a placement
 * new that takes a status, and it is held through tAutoLock guards. The recorded kernel calls pin
 * the lifecycle: malloc, createMutex, destroyMutex and free, in that order. The status rules are
 * tested too: a status that already holds an error allocates nothing, and a failed malloc or a
 * failed kernel mutex reports -52000. Recursion is checked through getOwner and getDepth: nesting
 * makes one kernel acquire, a release by a thread that doesn't own the lock is ignored, and
 * threads that contend never hold it at the same time.
 */
#include "qvmirl/quarks/synchronization/tMIRLMutex.h"

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/quarks/synchronization/tAutoLock.h"
#include "standIn/callLog.h"
#include "support/boundedWait.h"
#include "support/tTestThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using nQVMERLR100::nQVMIRL000::tAutoLock;
using nQVVOR3100::tMIRLMutex;
using tMutexLock = tAutoLock<tMIRLMutex>;

class MIRLMutexTest : public ::testing::Test {
protected:
    // Resetting on both sides stops failure injections and recordings from carrying over into the
    // next test.
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    static long count(const std::vector<std::string>& names, const std::string& name)
    {
        return std::count(names.begin(), names.end(), name);
    }
};

TEST_F(MIRLMutexTest, ComesFromTheKernelAllocatorAndGoesBackThere)
{
    nStandIn::startRecording();
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeShortStatus();
    // The operator new that takes a status gets storage from the kernel heap. A fresh mutex has a
    // handle, no owner and depth 0.
    tMIRLMutex* mutex = new (status) tMIRLMutex(status);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(status.code, 0);
    EXPECT_NE(mutex->getHandle(), nullptr);
    EXPECT_EQ(mutex->getOwner(), nullptr);
    EXPECT_EQ(mutex->getDepth(), 0u);
    delete mutex;
    nStandIn::stopRecording();
    EXPECT_EQ(nStandIn::recordedNames(),
              (std::vector<std::string>{"nQVRSK100_malloc", "nQVRSK150_createMutex", "nQVRSK150_destroyMutex",
                                        "nQVRSK100_free"}));
}

// When the status already holds an error, the new returns null without calling the kernel at all,
// and the error code is left as it was.
TEST_F(MIRLMutexTest, NothingIsAllocatedForAStatusThatHoldsAnError)
{
    nStandIn::startRecording();
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeShortStatus();
    status.code = -50003;
    EXPECT_EQ(new (status) tMIRLMutex(status), nullptr);
    EXPECT_EQ(status.code, -50003);
    nStandIn::stopRecording();
    EXPECT_TRUE(nStandIn::recordedNames().empty());
}

TEST_F(MIRLMutexTest, AFailedAllocationReports52000)
{
    nStandIn::failNth(nStandIn::tFailKind::kernelMalloc, 1);
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeShortStatus();
    EXPECT_EQ(new (status) tMIRLMutex(status), nullptr);
    EXPECT_EQ(status.code, -52000);
}

// When the kernel mutex fails, the object is still built but its handle is null. Locking and
// unlocking it, and a guard on nullptr, must record no kernel call. Only the free from delete
// shows up.
TEST_F(MIRLMutexTest, AFailedKernelMutexReports52000AndIsNeverUsedThroughANullHandle)
{
    nStandIn::failNth(nStandIn::tFailKind::kernelMutex, 1);
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeShortStatus();
    tMIRLMutex* mutex = new (status) tMIRLMutex(status);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(status.code, -52000);
    EXPECT_EQ(mutex->getHandle(), nullptr);

    nStandIn::startRecording();
    {
        tMutexLock outer(mutex);   // the stand-in aborts on a null handle
        tMutexLock inner(mutex);
    }
    // The guard on nullptr lives to the end of the test, so only its construction falls inside the
    // recording span.
    tMutexLock none(nullptr);
    delete mutex;
    nStandIn::stopRecording();
    EXPECT_EQ(nStandIn::recordedNames(), std::vector<std::string>{"nQVRSK100_free"});
}

// The second level only raises the depth. Across both levels the kernel mutex is acquired once and
// released once, at the last release.
TEST_F(MIRLMutexTest, TheOwnerTakesItAgainWithoutBlockingAndFreesItAtTheLastRelease)
{
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeShortStatus();
    tMIRLMutex* mutex = new (status) tMIRLMutex(status);
    ASSERT_NE(mutex, nullptr);
    nStandIn::startRecording();
    {
        tMutexLock outer(mutex);
        {
            tMutexLock inner(mutex);
            EXPECT_EQ(mutex->getDepth(), 2u);
            EXPECT_EQ(mutex->getOwner(), nQVRSK100_getThreadHandle());
        }
        EXPECT_EQ(mutex->getDepth(), 1u);   // one release leaves it held
        EXPECT_EQ(mutex->getOwner(), nQVRSK100_getThreadHandle());
    }
    EXPECT_EQ(mutex->getDepth(), 0u);
    EXPECT_EQ(mutex->getOwner(), nullptr);
    nStandIn::stopRecording();
    const auto names = nStandIn::recordedNames();
    EXPECT_EQ(count(names, "nQVRSK150_acquireMutex"), 1);
    EXPECT_EQ(count(names, "nQVRSK150_releaseMutex"), 1);
    delete mutex;
}

TEST_F(MIRLMutexTest, AReleaseByAThreadThatDoesNotHoldItChangesNothing)
{
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeShortStatus();
    tMIRLMutex* mutex = new (status) tMIRLMutex(status);
    ASSERT_NE(mutex, nullptr);

    // A release with no owner must leave the depth and the owner untouched.
    mutex->release();   // held by nobody
    ASSERT_EQ(mutex->getDepth(), 0u);
    ASSERT_EQ(mutex->getOwner(), nullptr);
    {
        tMutexLock lock(mutex);
        // The release comes from a thread that doesn't own the lock, so it must not lower the
        // depth or clear the owner. join() returns only after the lambda has run.
        nTestSupport::tTestThread([mutex] { mutex->release(); }).join();
        EXPECT_EQ(mutex->getDepth(), 1u);
        EXPECT_EQ(mutex->getOwner(), nQVRSK100_getThreadHandle());
    }
    EXPECT_EQ(mutex->getDepth(), 0u);
    EXPECT_EQ(mutex->getOwner(), nullptr);

    // The kernel mutex was given back: another thread takes it.
    std::atomic<bool> taken{false};
    // This lock can only be taken if the guard's release really gave the kernel mutex back. If it
    // hadn't, the thread would block and join would not return.
    nTestSupport::tTestThread([&] {
        tMutexLock lock(mutex);
        taken = true;
    }).join();
    EXPECT_TRUE(taken.load());
    delete mutex;
}

// Several threads contend for one lock, each nesting it; the counter it
// guards is a plain integer, so ThreadSanitizer sees any lapse.
TEST(MIRLMutexConcurrency, ContendingThreadsHoldItOneAtATime)
{
    nStandIn::resetAll();
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeShortStatus();
    tMIRLMutex* mutex = new (status) tMIRLMutex(status);
    ASSERT_NE(mutex, nullptr);
    // 8 threads of 500 rounds each must leave guarded at exactly 4000.
    constexpr int kThreads = 8;
    constexpr int kRounds = 500;
    long guarded = 0;
    std::atomic<int> holders{0};
    std::atomic<int> mostHolders{0};
    std::atomic<bool> ownerSeenWrong{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                tMutexLock outer(mutex);
                // holders counts the threads inside the outer level at once, and mostHolders keeps
                // the largest count seen. It must end at 1.
                const int now = holders.fetch_add(1) + 1;
                int most = mostHolders.load();
                // compare_exchange_weak reloads most when it fails. The loop ends once the stored
                // maximum is at least now.
                while (now > most && !mostHolders.compare_exchange_weak(most, now)) {}
                {
                    tMutexLock inner(mutex);
                    // At the inner level this thread must be the owner, with depth 2.
                    if (mutex->getOwner() != nQVRSK100_getThreadHandle() || mutex->getDepth() != 2)
                        ownerSeenWrong = true;
                    ++guarded;
                }
                holders.fetch_sub(1);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(guarded, long{kThreads} * kRounds);
    EXPECT_EQ(mostHolders.load(), 1);
    EXPECT_FALSE(ownerSeenWrong.load());
    EXPECT_EQ(mutex->getDepth(), 0u);
    delete mutex;
}

TEST(MIRLMutexConcurrency, AnotherThreadWaitsUntilTheOwnerReleasesEveryLevel)
{
    nStandIn::resetAll();
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeShortStatus();
    tMIRLMutex* mutex = new (status) tMIRLMutex(status);
    ASSERT_NE(mutex, nullptr);
    std::atomic<bool> taking{false};
    std::atomic<bool> taken{false};
    // Both guards are on the heap so the test can release each level at a chosen moment with
    // delete.
    auto* outer = new tMutexLock(mutex);
    auto* inner = new tMutexLock(mutex);
    nTestSupport::tTestThread other([&] {
        taking = true;
        tMutexLock lock(mutex);
        taken = true;
    });
    // Whether or not the other thread has blocked yet, it cannot have the lock
    // while a level is held (that the kernel mutex stays taken at depth 1 is
    // shown without a second thread above).
    nTestSupport::waitUntil([&] { return taking.load(); }, "the other thread takes the lock");
    EXPECT_FALSE(taken.load());
    delete inner;
    EXPECT_FALSE(taken.load());   // still held at depth 1
    delete outer;
    // Deleting the outer guard releases the last level, so the other thread can take the lock and
    // finish.
    other.join();
    EXPECT_TRUE(taken.load());
    delete mutex;
}

} // namespace
