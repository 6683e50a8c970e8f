// The kernel-layer stand-in: what the module's callers rely on from its
// register access, locks, events, page lists and halt.

#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/physicalPages.h"
#include "nQVRSK/registerWindow.h"
#include "platform/tStandInFixture.h"
#include "support/boundedWait.h"
#include "support/finishWithin.h"
#include "support/tTestThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {
class KernelLayer : public tStandInFixture {};
} // namespace

TEST_F(KernelLayer, RegisterAccessOutsideAnyWindowIsPlainMemory)
{
    // Aligned to 8 so the 32- and 16-bit accesses below fall on their natural boundaries.
    alignas(8) unsigned char memory[8] = {};
    nQVRSK100_memoryWrite32(memory, 0x11223344);
    nQVRSK100_memoryWrite16(memory + 4, 0x5566);
    nQVRSK100_memoryWrite8(memory + 6, 0x77);
    EXPECT_EQ(nQVRSK100_memoryRead32(memory), 0x11223344u);
    EXPECT_EQ(nQVRSK100_memoryRead16(memory + 4), 0x5566u);
    EXPECT_EQ(nQVRSK100_memoryRead8(memory + 6), 0x77u);
    // Byte 7 was never written, so it must still be zero: none of the writes above spilled past
    // their width.
    EXPECT_EQ(nQVRSK100_memoryRead8(memory + 7), 0u);
}

TEST_F(KernelLayer, SpinLocksAndMutexesAreRecordedInOrder)
{
    void* lock = nQVRSK100_createSpinLock();
    void* mutex = nQVRSK150_createMutex();
    // Started after the lock and mutex are created and stopped before they are destroyed, so only
    // the acquire and release calls appear in the names.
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

// More takers than CPUs: a waiter whose holder was preempted gives its CPU
// away, and each gets in, one at a time.
TEST_F(KernelLayer, ASpinLockTakenByMoreThreadsThanCPUsLetsOneInAtATime)
{
    void* lock = nQVRSK100_createSpinLock();
    ASSERT_NE(lock, nullptr);
    // At least 4 threads, or twice the CPU count when that is larger; std::max also covers
    // hardware_concurrency returning 0.
    const unsigned threads = std::max(4u, 2 * std::thread::hardware_concurrency());
    constexpr int kRounds = 500;
    // A plain long with no atomics, so the final total comes out right only if the spin lock
    // really lets one thread in at a time.
    long inside = 0;   // guarded by the spin lock alone
    std::vector<std::future<void>> done;
    for (unsigned t = 0; t < threads; ++t) {
        done.push_back(std::async(std::launch::async, [&] {
            for (int round = 0; round < kRounds; ++round) {
                nQVRSK100_acquireSpinLockDPC(lock);
                ++inside;
                nQVRSK100_releaseSpinLockDPC(lock);
            }
        }));
    }
    // Each thread is given 60 seconds; a taker that never got the lock fails with the named
    // message rather than hanging the run.
    for (auto& each : done) nTestSupport::finishWithin(each, std::chrono::seconds(60), "a spin lock's taker never got in");
    // Every round of every thread added one, for a total of kRounds times the thread count.
    EXPECT_EQ(inside, long{kRounds} * threads);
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
    // The release must come only after the waiter is really blocked, so that it wakes a waiting
    // thread instead of being found already signalled.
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
    // The limit of 1 passes, the callback signals the event, and the wait then reports 0.
    EXPECT_EQ(nQVRSK100_waitForSingleUseEventTimeoutInterruptible(&event, 1, &callback), 0);

    // The same event is initialised again for a second use once its earlier wait is over.
    nQVRSK100_initializeSingleUseEvent(&event);
    nStandIn::interruptWaits();
    // Under interruptWaits the wait ends early with a negative result; clearInterrupts below stops
    // that from reaching later waits.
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
    // Writes the last byte of the third page, which shows that the mapping really spans all three
    // pages.
    mapping[3 * page - 1] = 0x5A;
    uint64_t contiguous = 0;
    // With no chosen physical pages, the physical address is the kernel mapping's own address at
    // that offset.
    EXPECT_EQ(nQVRSK220_tPageList_getPhysicalAddress(list, page + 8, &contiguous),
              reinterpret_cast<uint64_t>(mapping + page + 8));
    // From offset page + 8 in a three-page list, the run goes on to the list's end: 3*page - (page
    // + 8) = 2*page - 8.
    EXPECT_EQ(contiguous, 2 * page - 8);
    // Pages 2 and 3 are asked for, but the list ends after page 2.
    EXPECT_EQ(nQVRSK220_tPageList_mapToKernel(list, 2, 2), nullptr) << "beyond the list";
    nQVRSK220_tPageList_unmapFromKernel(list, mapping);
    nQVRSK220_tPageList_destroy(list);
}

using KernelLayerDeathTest = KernelLayer;

TEST_F(KernelLayerDeathTest, LockMisuseAndHaltStopTheProcess)
{
    // Taking the same spin lock a second time without releasing it stops the process with the
    // message shown.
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
    // The halt message joins the module name, file:line and text in the form checked here.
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
    // The chooser is given each page's index and ignores its second argument, so page i lies at
    // chosen[i].
    nStandIn::choosePhysicalPages([&](uint64_t index, uint64_t) { return chosen[index]; });
    void* list = nQVRSK220_tPageList_createFromAllocation(3, 0);
    // Reset right away, before any ASSERT can return early, so that no later list uses a chooser
    // that captures this test's local array.
    nStandIn::choosePhysicalPages({});
    ASSERT_NE(list, nullptr);
    auto* mapping = static_cast<unsigned char*>(nQVRSK220_tPageList_mapToKernel(list, 0, 3));
    ASSERT_NE(mapping, nullptr);

    uint64_t contiguous = 0;
    // Offset 8 lies in page 0, and the run covers the rest of page 0 and all of page 1, because
    // page 2 does not follow them: 2*page - 8.
    EXPECT_EQ(nQVRSK220_tPageList_getPhysicalAddress(list, 8, &contiguous), 0x1'2345'6008u);
    EXPECT_EQ(contiguous, 2 * page - 8);
    // Offset 2*page + 4 is 4 bytes into page 2, whose run ends with the list: page - 4.
    EXPECT_EQ(nQVRSK220_tPageList_getPhysicalAddress(list, 2 * page + 4, &contiguous), 0x0800'0004u);
    EXPECT_EQ(contiguous, page - 4);

    void* sgl = nQVRSK220_tSGL_createForPCI(nullptr, 3);
    // From offset 16, 3*page - 32 bytes leaves page - 16 in page 0, all of page 1 and page - 16 in
    // page 2; the segments split at each page even though pages 0 and 1 follow each other
    // physically.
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

    // A physical address inside a chosen page leads back to the matching byte of the kernel
    // mapping: page 2 starts 2*page into it.
    EXPECT_EQ(nStandIn::hostAddressOf(0x0800'0010), mapping + 2 * page + 0x10);
    // Going by this expectation, the last byte of physical page 1 is the byte just before page 2
    // in the mapping.
    EXPECT_EQ(nStandIn::hostAddressOf(0x1'2345'7FFF), mapping + 2 * page - 1);
    nQVRSK220_tPageList_unmapFromKernel(list, mapping);
    nQVRSK220_tPageList_destroy(list);
    // Gone with its list: the address is no longer one of its pages.
    EXPECT_EQ(nStandIn::hostAddressOf(0x0800'0010), reinterpret_cast<void*>(0x0800'0010));
}

// Pages handed out in order do not depend on where the heap put the memory:
// a fresh chooser from the same address gives the same pages again, each
// list starts a page past the previous one, and the board still finds the
// host memory behind them.
TEST_F(KernelLayer, PagesInOrderAreTheSameFromRunToRun)
{
    const uint64_t page = nQVRSK100_getPageSize();
    const auto physicalPagesOfTwoLists = [&] {
        // The chooser starts from 0x1'0000'0123, and the expectation below shows it beginning at
        // 0x1'0000'0000, the page boundary at or below that address.
        nStandIn::choosePhysicalPages(nStandIn::pagesInOrderFrom(0x1'0000'0123));
        void* first = nQVRSK220_tPageList_createFromAllocation(2, 0);
        void* second = nQVRSK220_tPageList_createFromAllocation(1, 0);
        nStandIn::choosePhysicalPages({});
        std::vector<uint64_t> pages{nQVRSK220_tPageList_getPhysicalAddress(first, 0, nullptr),
                                    nQVRSK220_tPageList_getPhysicalAddress(first, page, nullptr),
                                    nQVRSK220_tPageList_getPhysicalAddress(second, 0, nullptr)};

        auto* host = static_cast<unsigned char*>(nQVRSK220_tPageList_mapToKernel(second, 0, 1));
        EXPECT_EQ(nStandIn::hostAddressOf(pages[2] + 0x10), host + 0x10);
        nQVRSK220_tPageList_unmapFromKernel(second, host);
        nQVRSK220_tPageList_destroy(second);
        nQVRSK220_tPageList_destroy(first);
        return pages;
    };
    const std::vector<uint64_t> pages = physicalPagesOfTwoLists();
    // The first list gets 0x1'0000'0000 and 0x1'0000'1000; the page at 0x1'0000'2000 is skipped,
    // and the second list starts at 0x1'0000'3000.
    EXPECT_EQ(pages, (std::vector<uint64_t>{0x1'0000'0000, 0x1'0000'1000, 0x1'0000'3000}));
    // A second run with a fresh chooser from the same address, after the first run's lists are
    // destroyed, gives the same pages.
    EXPECT_EQ(physicalPagesOfTwoLists(), pages);
}

// A comment goes into the trace between the access lines, where it was made.
TEST_F(KernelLayer, TraceCommentsMarkStepsBetweenTheAccessLines)
{
    struct tEcho final : nStandIn::iRegisterWindowDevice {
        // The echo device returns the offset it was asked for, so the 16-bit read at offset 8
        // yields 8.
        uint32_t readRegister(uint64_t offset, unsigned) override { return static_cast<uint32_t>(offset); }
        void writeRegister(uint64_t, unsigned, uint32_t) override {}
    } device;
    alignas(8) unsigned char window[16] = {};
    // Accesses inside this window go to the device and are traced; its offsets are relative to the
    // window's start.
    nStandIn::registerWindow(window, sizeof window, &device);
    nStandIn::startTraceCapture();
    nStandIn::traceComment("first step");
    nQVRSK100_memoryWrite8(window + 4, 0x5A);
    nStandIn::traceComment("second step");
    EXPECT_EQ(nQVRSK100_memoryRead16(window + 8), 8u);
    const std::vector<std::string> trace = nStandIn::stopTraceCapture();
    nStandIn::unregisterWindow(window);
    // Each access line gives the kind and width, the offset within the window in 8 hex digits, and
    // the value padded to its width; each comment appears, prefixed with "# ", at the point where
    // it was made.
    EXPECT_EQ(trace, (std::vector<std::string>{"# first step", "W8 0x00000004 0x5a", "# second step",
                                               "R16 0x00000008 0x0008"}));
}
