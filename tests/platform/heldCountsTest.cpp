// What the stand-ins count as held: each thing they hand out counts until it
// is given back, so a leak check that compares the counts names the kind that
// leaked.

#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/registerWindow.h"
#include "platform/tStandInFixture.h"
#include "platformLayer/deviceTree.h"
#include "platformLayer/iSync.h"
#include "platformLayer/memoryAllocator.h"
#include "platformLayer/memoryBlocks.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"
#include "support/finishWithin.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

using nStandIn::tHeldKind;

namespace {

class HeldCounts : public tStandInFixture {};

struct tHandOut {
    tHeldKind kind;
    std::function<void*()> take;
    std::function<void(void*)> giveBack;
};

} // namespace

TEST_F(HeldCounts, EveryKindCountsFromHandOutToGiveBack)
{
    // The list is made before the table because both kernelMappings rows capture it, and it stays
    // held through the loop; each row compares against counts read just before it, so this list's
    // own pageLists count cancels out.
    void* pageList = nQVRSK220_tPageList_createFromAllocation(2, 0);
    ASSERT_NE(pageList, nullptr);
    // Each row gives one way of handing out a thing, paired with the call that gives it back. Two
    // rows count under kernelMappings, one for a mapping of both pages (0 to 2) and one for a
    // single page (page 1).
    const std::vector<tHandOut> table = {
        {tHeldKind::platformMemory, [] { return _memNewUsingCRT(8, 4, nullptr); }, [](void* m) { _memDelete(m); }},
        {tHeldKind::kernelMemory, [] { return nQVRSK100_malloc(8); }, [](void* m) { nQVRSK100_free(m); }},
        {tHeldKind::spinLocks, [] { return nQVRSK100_createSpinLock(); },
         [](void* l) { nQVRSK100_destroySpinLock(l); }},
        {tHeldKind::kernelMutexes, [] { return nQVRSK150_createMutex(); },
         [](void* m) { nQVRSK150_destroyMutex(m); }},
        {tHeldKind::lockObjects, [] { return static_cast<void*>(syncOpen(iSync::tParam{1, 4, 0, 0, 0}, nullptr)); },
         [](void* s) { syncClose(static_cast<iSync*>(s), nullptr); }},
        {tHeldKind::pageLists, [] { return nQVRSK220_tPageList_createFromAllocation(1, 0); },
         [](void* p) { nQVRSK220_tPageList_destroy(p); }},
        {tHeldKind::kernelMappings, [pageList] { return nQVRSK220_tPageList_mapToKernel(pageList, 0, 2); },
         [pageList](void* m) { nQVRSK220_tPageList_unmapFromKernel(pageList, m); }},
        {tHeldKind::kernelMappings, [pageList] { return nQVRSK220_tPageList_mapOnePageToKernel(pageList, 1); },
         [pageList](void* m) { nQVRSK220_tPageList_unmapOnePageFromKernel(pageList, m); }},
        {tHeldKind::scatterGatherLists, [] { return nQVRSK220_tSGL_createForPCI(nullptr, 4); },
         [](void* s) { nQVRSK220_tSGL_destroy(s); }},
    };
    // Counts are read fresh for each row, so a row passes only if its own kind goes up by exactly
    // one while it is held and every other kind stays put.
    for (const tHandOut& row : table) {
        const nStandIn::tHeldCounts before = nStandIn::heldCounts();
        void* thing = row.take();
        ASSERT_NE(thing, nullptr) << nStandIn::heldKindName(row.kind);
        nStandIn::tHeldCounts expected = before;
        // held is indexed by the kind's numeric value, so expected differs from before in that one
        // slot only.
        ++expected.held[static_cast<unsigned>(row.kind)];
        EXPECT_EQ(nStandIn::heldCounts(), expected) << nStandIn::heldKindName(row.kind);
        // Giving the thing back must bring every kind back to the counts read before this row took
        // it.
        row.giveBack(thing);
        EXPECT_EQ(nStandIn::heldCounts(), before) << nStandIn::heldKindName(row.kind);
    }
    // Given back last, after both mapping rows have unmapped from it.
    nQVRSK220_tPageList_destroy(pageList);
}

// These kinds are not plain pointers handed out and given back in one call, so they are checked on
// their own rather than through a table.
TEST_F(HeldCounts, PageLockedBlocksAndTheBusDeviceAndItsGrantsCount)
{
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    {
        tMemBlockReferenceBase block;
        int32_t status = 0;
        block.allocatePageLocked(100, &status, 4, 8);
        EXPECT_EQ(nStandIn::heldCount(tHeldKind::pageLockedMemory), before[tHeldKind::pageLockedMemory] + 1);
        block.free(&status);
    }
    // The backend supplies the 0x100 bytes of memory behind the register window, so the mapping
    // below can cover the whole window.
    struct tBackend : nStandIn::iBoardBackend {
        void* windowMemory() override { return memory; }
        uint64_t windowSize() override { return sizeof memory; }
        uint32_t deviceFlags() override { return 0; }
        unsigned char memory[0x100] = {};
    } backend;
    nStandIn::tDeviceNode node(0xC4C4, 0x7326, true, &backend);
    int32_t code = 0;
    iBusDevice* bus = node.acquireBusDevice(&code);
    ASSERT_NE(bus, nullptr);
    tRegisterWindowMapping* mapping = bus->mapRegisterWindow(0x40000003, 1, 0, 0x100, &code);
    void* registration = bus->registerInterrupt(0, 0, nullptr, nullptr, &code);
    const nStandIn::tHeldCounts held = nStandIn::heldCounts();
    EXPECT_EQ(held[tHeldKind::busDevices], before[tHeldKind::busDevices] + 1);
    EXPECT_EQ(held[tHeldKind::registerMappings], before[tHeldKind::registerMappings] + 1);
    EXPECT_EQ(held[tHeldKind::interruptRegistrations], before[tHeldKind::interruptRegistrations] + 1);
    // Given back in the reverse order of handing out, and afterwards every kind, the page-locked
    // block's included, is back to where it began.
    bus->unregisterInterrupt(&registration, 0);
    bus->unmapRegisterWindow(&mapping, &code);
    node.releaseBusDevice(&bus, 0);
    EXPECT_EQ(nStandIn::heldCounts(), before);
}

// An event counts from its initialisation until it is signalled or its wait
// is over, however the wait ended.
TEST_F(HeldCounts, AnEventIsHeldUntilSignalledOrWaitedOut)
{
    const long before = nStandIn::heldCount(tHeldKind::events);
    nQVRSK100_tSingleUseEvent signalled;
    nQVRSK100_initializeSingleUseEvent(&signalled);
    EXPECT_EQ(nStandIn::heldCount(tHeldKind::events), before + 1);
    nQVRSK100_releaseSingleUseEvent(&signalled);
    // The release has already signalled the event, so this wait returns at once; the count drops
    // when the wait is over.
    nQVRSK100_waitForSingleUseEvent(&signalled);
    EXPECT_EQ(nStandIn::heldCount(tHeldKind::events), before);

    nQVRSK100_tSingleUseEvent interrupted;
    nQVRSK100_initializeSingleUseEvent(&interrupted);
    // The next interruptible wait is made to end early with a negative result; an event whose wait
    // ended that way counts as given back all the same.
    nStandIn::interruptWaits();
    EXPECT_LT(nQVRSK100_waitForSingleUseEventInterruptible(&interrupted), 0);
    // Cleared so later waits in the fixture are not interrupted as well.
    nStandIn::clearInterrupts();
    EXPECT_EQ(nStandIn::heldCount(tHeldKind::events), before);

    nQVRSK100_tSingleUseEvent forgotten;
    nQVRSK100_initializeSingleUseEvent(&forgotten);
    EXPECT_EQ(nStandIn::heldCount(tHeldKind::events), before + 1);
    // Released but never waited on; by the rule above, the signal alone ends its count, so nothing
    // is left held when the test ends.
    nQVRSK100_releaseSingleUseEvent(&forgotten);
}

// Threads count apart from one another; the counts read are the sums, and a
// thing handed out on one thread and given back on another leaves nothing.
TEST_F(HeldCounts, HandOutsOnManyThreadsAddUpAndGiveBacksOnAnotherThreadCancelThem)
{
    // 8 threads creating 50 locks each gives 400 spin locks, which is what both the held count and
    // the call count must grow by.
    constexpr int kThreads = 8;
    constexpr int kLocksEach = 50;
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    // The call count for spinLock creations is kept apart from the held count, and destroying a
    // lock does not lower it.
    const unsigned callsBefore = nStandIn::callCount(nStandIn::tFailKind::spinLock);
    std::vector<std::future<std::vector<void*>>> made;
    for (int t = 0; t < kThreads; ++t) {
        made.push_back(std::async(std::launch::async, [] {
            std::vector<void*> locks;
            for (int i = 0; i < kLocksEach; ++i) locks.push_back(nQVRSK100_createSpinLock());
            return locks;
        }));
    }
    std::vector<void*> locks;
    for (auto& each : made) {
        // Waits at most 60 seconds for each thread and returns that thread's locks, which are then
        // destroyed on the main thread rather than on the threads that made them.
        for (void* lock : nTestSupport::finishWithin(each, std::chrono::seconds(60), "a thread creating spin locks")) {
            locks.push_back(lock);
        }
    }
    EXPECT_EQ(nStandIn::heldCount(tHeldKind::spinLocks), before[tHeldKind::spinLocks] + kThreads * kLocksEach);
    EXPECT_EQ(nStandIn::callCount(nStandIn::tFailKind::spinLock), callsBefore + kThreads * kLocksEach);
    for (void* lock : locks) nQVRSK100_destroySpinLock(lock);
    // Only the spin locks: the test's own containers are platform memory too.
    EXPECT_EQ(nStandIn::heldCount(tHeldKind::spinLocks), before[tHeldKind::spinLocks]);
}

TEST_F(HeldCounts, ALeakNamesItsKind)
{
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    void* lock = nQVRSK100_createSpinLock();
    nStandIn::tHeldCounts leaked = nStandIn::heldCounts();
    // Subtracting kind by kind leaves only what this test is holding, so the printout below shows
    // just the lock.
    for (unsigned i = 0; i < leaked.held.size(); ++i) leaked.held[i] -= before.held[i];
    std::ostringstream text;
    text << leaked;
    // Kinds with a count of zero are left out of the printout; only a kind that is held appears,
    // by name with its count.
    EXPECT_EQ(text.str(), "{ spinLocks 1 }");
    // Given back so the fixture does not find a spin lock still held.
    nQVRSK100_destroySpinLock(lock);
}
