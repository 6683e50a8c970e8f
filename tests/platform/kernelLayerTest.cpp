// The kernel-layer stand-in: what the module's callers rely on from its
// register access, locks, events, page lists and halt.

#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/physicalPages.h"
#include "nQVRSK/registerWindow.h"
#include "platform/tStandInFixture.h"
#include "support/boundedWait.h"
#include "support/tTestThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
class KernelLayer : public tStandInFixture {};
} // namespace

TEST_F(KernelLayer, RegisterAccessOutsideAnyWindowIsPlainMemory)
{
    alignas(8) unsigned char memory[8] = {};
    nQVRSK100_memoryWrite32(memory, 0x11223344);
    nQVRSK100_memoryWrite16(memory + 4, 0x5566);
    nQVRSK100_memoryWrite8(memory + 6, 0x77);
    EXPECT_EQ(nQVRSK100_memoryRead32(memory), 0x11223344u);
    EXPECT_EQ(nQVRSK100_memoryRead16(memory + 4), 0x5566u);
    EXPECT_EQ(nQVRSK100_memoryRead8(memory + 6), 0x77u);
    EXPECT_EQ(nQVRSK100_memoryRead8(memory + 7), 0u);
}

TEST_F(KernelLayer, SpinLocksAndMutexesAreRecordedInOrder)
{
    void* lock = nQVRSK100_createSpinLock();
    void* mutex = nQVRSK150_createMutex();
    nStandIn::startRecording();
    nQVRSK150_acquireMutex(mutex);
    nQVRSK100_acquireSpinLockDPC(lock);
    nQVRSK100_releaseSpinLockDPC(lock);
    void* saved = nQVRSK110_acquireSpinLockInterrupt(lock);
    nQVRSK110_releaseSpinLockInterrupt(lock, saved);
    nQVRSK150_releaseMutex(mutex);
    const tNames names = stopAndNames();
    EXPECT_EQ(names, (tNames{"nQVRSK150_acquireMutex", "nQVRSK100_acquireSpinLockDPC", "nQVRSK100_releaseSpinLockDPC",
                             "nQVRSK110_acquireSpinLockInterrupt", "nQVRSK110_releaseSpinLockInterrupt",
                             "nQVRSK150_releaseMutex"}));
    nQVRSK150_destroyMutex(mutex);
    nQVRSK100_destroySpinLock(lock);
}

TEST_F(KernelLayer, ASingleUseEventWakesItsWaiterOnAnotherThread)
{
    nQVRSK100_tSingleUseEvent event;
    nQVRSK100_initializeSingleUseEvent(&event);
    std::atomic<bool> woke{false};
    nTestSupport::tTestThread waiter([&] {
        nQVRSK100_waitForSingleUseEvent(&event);
        woke = true;
    });
    nTestSupport::waitUntil([] { return nStandIn::eventWaitsInProgress() == 1; }, "the waiter waits");
    nQVRSK100_releaseSingleUseEvent(&event);
    waiter.join();
    EXPECT_TRUE(woke.load());
}

TEST_F(KernelLayer, ATimedWaitCallsItsCallbackWhenTheLimitPasses)
{
    nQVRSK100_tSingleUseEvent event;
    nQVRSK100_initializeSingleUseEvent(&event);
    // The callback owns the waiter once the limit passed: it signals the event.
    nQVRSK100_tTimeoutCallback callback{[](void* argument) {
                                            nQVRSK100_releaseSingleUseEvent(
                                                static_cast<nQVRSK100_tSingleUseEvent*>(argument));
                                        },
                                        &event};
    EXPECT_EQ(nQVRSK100_waitForSingleUseEventTimeoutInterruptible(&event, 1, &callback), 0);

    nQVRSK100_initializeSingleUseEvent(&event);
    nStandIn::interruptWaits();
    EXPECT_LT(nQVRSK100_waitForSingleUseEventInterruptible(&event), 0);
    nStandIn::clearInterrupts();
}

TEST_F(KernelLayer, PageListsGiveKernelMappingsAndPhysicalAddresses)
{
    void* list = nQVRSK220_tPageList_createFromAllocation(3, 0);
    ASSERT_NE(list, nullptr);
    const uint64_t page = nQVRSK100_getPageSize();
    auto* mapping = static_cast<unsigned char*>(nQVRSK220_tPageList_mapToKernel(list, 0, 3));
    ASSERT_NE(mapping, nullptr);
    mapping[3 * page - 1] = 0x5A;
    uint64_t contiguous = 0;
    EXPECT_EQ(nQVRSK220_tPageList_getPhysicalAddress(list, page + 8, &contiguous),
              reinterpret_cast<uint64_t>(mapping + page + 8));
    EXPECT_EQ(contiguous, 2 * page - 8);
    EXPECT_EQ(nQVRSK220_tPageList_mapToKernel(list, 2, 2), nullptr) << "beyond the list";
    nQVRSK220_tPageList_unmapFromKernel(list, mapping);
    nQVRSK220_tPageList_destroy(list);
}

using KernelLayerDeathTest = KernelLayer;

TEST_F(KernelLayerDeathTest, LockMisuseAndHaltStopTheProcess)
{
    EXPECT_DEATH(
        {
            void* lock = nQVRSK100_createSpinLock();
            nQVRSK100_acquireSpinLockDPC(lock);
            nQVRSK100_acquireSpinLockDPC(lock);
        },
        "taken twice");
    EXPECT_DEATH(
        {
            void* lock = nQVRSK100_createSpinLock();
            nQVRSK100_releaseSpinLockDPC(lock);
        },
        "does not hold it");
    EXPECT_DEATH(nQVRSK100_acquireSpinLockDPC(nullptr), "null handle");
    EXPECT_DEATH(nQVRSK250_halt("qvmerlrk", "x.cpp", 12, "stop"), "system halted: qvmerlrk x.cpp:12: stop");
}

// A test chooses where each page lies physically: apart from its neighbours,
// above 4 GB. Physical runs end where the pages part, scatter-gather segments
// carry the chosen addresses, and the board finds host memory behind them.
TEST_F(KernelLayer, PageListsCanHaveDiscontiguousPagesAbove4GB)
{
    const uint64_t page = nQVRSK100_getPageSize();
    // Pages 0 and 1 follow each other above 4 GB; page 2 lies elsewhere, below it.
    const uint64_t chosen[3] = {0x1'2345'6000, 0x1'2345'7000, 0x0800'0000};
    nStandIn::choosePhysicalPages([&](uint64_t index, uint64_t) { return chosen[index]; });
    void* list = nQVRSK220_tPageList_createFromAllocation(3, 0);
    nStandIn::choosePhysicalPages({});
    ASSERT_NE(list, nullptr);
    auto* mapping = static_cast<unsigned char*>(nQVRSK220_tPageList_mapToKernel(list, 0, 3));
    ASSERT_NE(mapping, nullptr);

    uint64_t contiguous = 0;
    EXPECT_EQ(nQVRSK220_tPageList_getPhysicalAddress(list, 8, &contiguous), 0x1'2345'6008u);
    EXPECT_EQ(contiguous, 2 * page - 8);
    EXPECT_EQ(nQVRSK220_tPageList_getPhysicalAddress(list, 2 * page + 4, &contiguous), 0x0800'0004u);
    EXPECT_EQ(contiguous, page - 4);

    void* sgl = nQVRSK220_tSGL_createForPCI(nullptr, 3);
    ASSERT_EQ(nQVRSK220_tSGL_map(sgl, list, 16, 3 * page - 32, 1), 0);
    ASSERT_EQ(nQVRSK220_tSGL_numSegments(sgl), 3u);
    const uint64_t segments[3][2] = {{0x1'2345'6010, page - 16}, {0x1'2345'7000, page}, {0x0800'0000, page - 16}};
    nQVRSK220_tSGL_iterate(sgl, 0);
    for (const auto& segment : segments) {
        EXPECT_EQ(nQVRSK220_tSGL_getSegmentAddress(sgl), segment[0]);
        EXPECT_EQ(nQVRSK220_tSGL_getSegmentSize(sgl), segment[1]);
        nQVRSK220_tSGL_nextSegment(sgl);
    }
    nQVRSK220_tSGL_destroy(sgl);

    EXPECT_EQ(nStandIn::hostAddressOf(0x0800'0010), mapping + 2 * page + 0x10);
    EXPECT_EQ(nStandIn::hostAddressOf(0x1'2345'7FFF), mapping + 2 * page - 1);
    nQVRSK220_tPageList_unmapFromKernel(list, mapping);
    nQVRSK220_tPageList_destroy(list);
    // Gone with its list: the address is no longer one of its pages.
    EXPECT_EQ(nStandIn::hostAddressOf(0x0800'0010), reinterpret_cast<void*>(0x0800'0010));
}
