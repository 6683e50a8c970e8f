// Recording and failure injection of the stand-ins, which every failure-path
// test of the module relies on.

#include "platform/tStandInFixture.h"
#include "platformLayer/iSync.h"
#include "platformLayer/memoryAllocator.h"
#include "nQVRSK/nQVRSK.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using nStandIn::tFailKind;

namespace {
// The fixture alone: state is reset around each test.
class StandIn : public tStandInFixture {};
} // namespace

TEST_F(StandIn, RecordsOnlyWhileRecordingIsOn)
{
    // Not kept, because recording is off.
    nStandIn::record("before");
    nStandIn::startRecording();
    // A record holds a name, its integer arguments and an object pointer.
    nStandIn::record("first", {1, 2}, this);
    nStandIn::record("second");
    nStandIn::stopRecording();
    nStandIn::record("after");

    // Only the two calls made between start and stop are kept.
    const auto calls = nStandIn::recordedCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "first");
    EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(calls[0].object, this);
    EXPECT_EQ(calls[1].name, "second");

    nStandIn::startRecording(); // a new span starts empty
    EXPECT_TRUE(stopAndNames().empty());
}

TEST_F(StandIn, FailNthCountsFromNowAndFailsOnce)
{
    // Counting starts here, so the second spin lock created from now on fails while the first and
    // third succeed.
    nStandIn::failNth(tFailKind::spinLock, 2);
    void* first = nQVRSK100_createSpinLock();
    void* second = nQVRSK100_createSpinLock();
    void* third = nQVRSK100_createSpinLock();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    // The failed call is counted too: three attempts.
    EXPECT_EQ(nStandIn::callCount(tFailKind::spinLock), 3u);
    nQVRSK100_destroySpinLock(first);
    nQVRSK100_destroySpinLock(third);
}

TEST_F(StandIn, FailEveryHoldsUntilCleared)
{
    // Every kernel mutex creation fails until clearFailures.
    nStandIn::failEvery(tFailKind::kernelMutex);
    EXPECT_EQ(nQVRSK150_createMutex(), nullptr);
    EXPECT_EQ(nQVRSK150_createMutex(), nullptr);
    nStandIn::clearFailures();
    void* mutex = nQVRSK150_createMutex();
    EXPECT_NE(mutex, nullptr);
    nQVRSK150_destroyMutex(mutex);
}

// Random failures: the same seed fails the same calls, at about the chance
// asked for, and clearing the failures ends them.
TEST_F(StandIn, RandomFailuresRepeatWithTheirSeed)
{
    // Draws 2000 times under one seed and returns which draws failed, then clears, so each run
    // starts from the same state.
    auto pattern = [](uint64_t seed) {
        std::vector<bool> failed;
        failed.reserve(2000);   // the test's own memory, taken before anything fails
        nStandIn::failRandomly(seed, 100000);   // one call in ten
        // shouldFail is asked directly, so the draws allocate nothing.
        for (int call = 0; call < 2000; ++call) failed.push_back(nStandIn::shouldFail(tFailKind::kernelMalloc));
        // randomFailures counts each failed draw, matching the pattern's count of true.
        EXPECT_EQ(nStandIn::randomFailures(), static_cast<unsigned>(std::count(failed.begin(), failed.end(), true)));
        nStandIn::clearFailures();
        return failed;
    };
    const std::vector<bool> first = pattern(26);
    EXPECT_EQ(pattern(26), first);
    EXPECT_NE(pattern(27), first);
    const auto failures = std::count(first.begin(), first.end(), true);
    // One in ten of 2000 draws is about 200; the bounds 120 and 280 leave room for chance.
    EXPECT_GT(failures, 120);
    EXPECT_LT(failures, 280);
    // Once cleared, a draw no longer fails.
    EXPECT_FALSE(nStandIn::shouldFail(tFailKind::kernelMalloc));
}

TEST_F(StandIn, EveryKindOfCreationCanBeFailed)
{
    int32_t code = 0;
    // Each kind is armed for its first call and checked against the creation it governs.
    nStandIn::failNth(tFailKind::kernelMalloc, 1);
    EXPECT_EQ(nQVRSK100_malloc(8), nullptr);
    nStandIn::failNth(tFailKind::platformAllocation, 1);
    EXPECT_EQ(_memNewUsingCRT(8, 4, &code), nullptr);
    // The platform allocator writes -50352 into the code it is given.
    EXPECT_EQ(code, -50352);
    code = 0;
    nStandIn::failNth(tFailKind::lockObject, 1);
    EXPECT_EQ(syncOpen(iSync::tParam{1, 0, 0, 0, 0}, &code), nullptr);
    // A failed sync open writes -52000 into its code.
    EXPECT_EQ(code, -52000);
    nStandIn::failNth(tFailKind::pageList, 1);
    EXPECT_EQ(nQVRSK220_tPageList_createFromAllocation(1, 0), nullptr);
    nStandIn::failNth(tFailKind::scatterGatherList, 1);
    EXPECT_EQ(nQVRSK220_tSGL_createForPCI(nullptr, 4), nullptr);

    // An allocator failure keeps an error already in the status.
    code = -7;
    nStandIn::failNth(tFailKind::platformAllocation, 1);
    EXPECT_EQ(_memNewUsingCRT(8, 4, &code), nullptr);
    // The allocator keeps the -7 already in the code rather than writing -50352 over it.
    EXPECT_EQ(code, -7);
}

TEST_F(StandIn, BookkeepingInsideTheInternalScopeIsNeitherRecordedNorFailedNorCounted)
{
    // A baseline rather than zero, so the check does not depend on what was allocated earlier.
    const long live = nStandIn::liveAllocations();
    nStandIn::failEvery(tFailKind::platformAllocation);
    nStandIn::startRecording();
    void* memory = nullptr;
    {
        // Inside this scope calls count as bookkeeping: failEvery does not fail them, recording
        // skips them and the live count does not move.
        nStandIn::tInternalScope internal;
        memory = _memNewUsingCRT(16, 4, nullptr);
        EXPECT_EQ(nStandIn::liveAllocations(), live);
        _memDelete(memory);
    }
    nStandIn::clearFailures();
    const auto names = stopAndNames();
    // The allocation succeeded although every platform allocation was armed to fail.
    EXPECT_NE(memory, nullptr);
    EXPECT_TRUE(names.empty());
}

TEST_F(StandIn, AllocationsAreRecordedWithTheirFlagsAndCounted)
{
    const long live = nStandIn::liveAllocations();
    nStandIn::startRecording();
    // Flags 0 here; the recorded arguments are the size, then the flags.
    void* memory = _memNewUsingCRT(24, 0, nullptr);
    EXPECT_EQ(nStandIn::liveAllocations(), live + 1);
    _memDelete(memory);
    const auto calls = stopAndCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "_memNewUsingCRT");
    EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{24, 0}));
    EXPECT_EQ(calls[1].name, "_memDelete");
    // The delete is recorded with the freed pointer as its object.
    EXPECT_EQ(calls[1].object, memory);
    EXPECT_EQ(nStandIn::liveAllocations(), live);
}

TEST_F(StandIn, ResetAllClearsRecordingFailuresAndCounts)
{
    nStandIn::startRecording();
    nStandIn::record("x");
    nStandIn::failEvery(tFailKind::spinLock);
    // One call clears recording, the recorded calls, armed failures and counts.
    nStandIn::resetAll();
    EXPECT_FALSE(nStandIn::isRecording());
    EXPECT_TRUE(nStandIn::recordedCalls().empty());
    EXPECT_EQ(nStandIn::callCount(tFailKind::spinLock), 0u);
    // Succeeds though failEvery was armed before the reset.
    void* lock = nQVRSK100_createSpinLock();
    EXPECT_NE(lock, nullptr);
    nQVRSK100_destroySpinLock(lock);
}

// A failure armed around one call: what the test builds before the span and
// does after it is never failed, and calls() counts only the span's calls.
TEST_F(StandIn, AFailureSpanFailsOnlyInsideItself)
{
    // Allocated before the span, so it is not exposed to the armed failure.
    std::vector<int> own(4, 1);   // the test's own container, built before the span
    void* first = nullptr;
    void* second = nullptr;
    {
        // Arms a failure of the span's second platform allocation; leaving the scope disarms it.
        nStandIn::tFailureSpan fail(tFailKind::platformAllocation, 2);
        first = _memNewUsingCRT(8, 4, nullptr);
        second = _memNewUsingCRT(8, 4, nullptr);
        // calls() counts only the two allocations made inside this span.
        EXPECT_EQ(fail.calls(), 2u);
    }
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    own.resize(1000, 2);   // after the span: not failed
    EXPECT_EQ(own.size(), 1000u);
    _memDelete(first);
    {
        // kEvery fails each spin lock creation within the span.
        nStandIn::tFailureSpan fail(tFailKind::spinLock, nStandIn::tFailureSpan::kEvery);
        EXPECT_EQ(nQVRSK100_createSpinLock(), nullptr);
        EXPECT_EQ(nQVRSK100_createSpinLock(), nullptr);
    }
    void* lock = nQVRSK100_createSpinLock();
    EXPECT_NE(lock, nullptr);
    nQVRSK100_destroySpinLock(lock);
}
