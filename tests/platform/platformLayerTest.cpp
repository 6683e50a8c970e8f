// The platform-layer stand-in: lock objects, memory blocks, time on the test
// clock, the device tree and bus device, module registration and halt.

#include "platform/tStandInFixture.h"
#include "platformLayer/deviceTree.h"
#include "platformLayer/iSync.h"
#include "platformLayer/memoryBlocks.h"
#include "platformLayer/moduleRegistry.h"
#include "platformLayer/ssHalt.h"
#include "platformLayer/timeServices.h"
#include "support/finishWithin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using nStandIn::tFailKind;

namespace {
class PlatformLayer : public tStandInFixture {
protected:
    void TearDown() override
    {
        // The real clock is restored before the base teardown, so a test that switched to the test
        // clock does not leave it in place.
        nStandIn::useRealClock();
        tStandInFixture::TearDown();
    }
};
} // namespace

TEST_F(PlatformLayer, LockObjectsOpenAndCloseInTheLog)
{
    const long open = nStandIn::openLockObjects();
    nStandIn::startRecording();
    iSync* lock = syncOpen(iSync::tParam{1, 4, 0, 0, 0}, nullptr);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(nStandIn::openLockObjects(), open + 1);
    EXPECT_EQ(lock->acquire(iSync::kWaitForever), 1u);
    lock->release();
    syncClose(lock, nullptr);
    // Only the open and the close are recorded; acquire and release do not appear in the log.
    const auto calls = stopAndCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "syncOpen");
    EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{1, 4, 0, 1}));
    EXPECT_EQ(calls[1].name, "syncClose");
    // The close is logged against the same object the open created.
    EXPECT_EQ(calls[1].object, calls[0].object);
    EXPECT_EQ(nStandIn::openLockObjects(), open);
}

TEST_F(PlatformLayer, ALockObjectKeepsOtherThreadsOutAndTimesOut)
{
    iSync* lock = syncOpen(iSync::tParam{1, 0, 0, 0, 0}, nullptr);
    ASSERT_EQ(lock->acquire(iSync::kWaitForever), 1u);
    std::atomic<uint32_t> result{99};
    std::thread other([&] { result = lock->acquire(5); });
    // Joined while the lock is still held, so the other thread's 5-unit wait can only run out,
    // giving 0.
    other.join();
    EXPECT_EQ(result.load(), 0u) << "the time ran out while the lock was held";
    lock->release();
    syncClose(lock, nullptr);

    iSync* event = syncOpen(iSync::tParam{1, iSync::kKindEvent, 12, 0, 0}, nullptr);
    // With a timeout of 0, acquire only polls: 0 means the event is not yet set, 1 that it is.
    EXPECT_EQ(event->acquire(0), 0u);
    event->release();
    EXPECT_EQ(event->acquire(0), 1u);
    EXPECT_EQ(event->acquire(0), 1u) << "an event stays set until reset";
    event->reset();
    EXPECT_EQ(event->acquire(0), 0u);
    syncClose(event, nullptr);
}

// Taken by many threads at once, the lock lets one in at a time, and every
// waiter, timed or not, gets its turn: none is left asleep by a release.
TEST_F(PlatformLayer, ALockObjectUnderContentionLetsOneInAtATimeAndWakesEveryWaiter)
{
    iSync* lock = syncOpen(iSync::tParam{1, 0, 0, 0, 0}, nullptr);
    ASSERT_NE(lock, nullptr);
    constexpr int kThreads = 6;
    constexpr int kRounds = 3000;
    long inside = 0;   // guarded by the lock alone
    auto contend = [&](uint32_t timeout) {
        for (int round = 0; round < kRounds; ++round) {
            // A timed waiter that gets 0 stops early and returns false, which the EXPECT_TRUE
            // below reports.
            if (lock->acquire(timeout) != 1) return false;
            ++inside;
            lock->release();
        }
        return true;
    };
    std::vector<std::future<bool>> done;
    for (int t = 0; t < kThreads; ++t) {
        // Even-numbered threads wait forever and odd-numbered ones wait with a 60000 limit, so
        // both kinds of waiter are woken by releases.
        done.push_back(std::async(std::launch::async, contend, t % 2 == 0 ? iSync::kWaitForever : 60000u));
    }
    for (auto& each : done) {
        // finishWithin reports a waiter that is never woken; the returned bool reports one whose
        // time ran out.
        EXPECT_TRUE(nTestSupport::finishWithin(each, std::chrono::seconds(60), "a lock object's waiter was never woken"))
            << "a timed waiter ran out of time";
    }
    // As in the spin lock test, the unguarded total is right only if one thread at a time was let
    // in.
    EXPECT_EQ(inside, long{kThreads} * kRounds);
    EXPECT_EQ(lock->acquire(0), 1u) << "free after the last release";
    lock->release();
    syncClose(lock, nullptr);
}

TEST_F(PlatformLayer, MemoryBlocksShareTheAllocatorHeapAndFailOnDemand)
{
    const long live = nStandIn::liveAllocations();
    int32_t status = 0;
    {
        tMemBlockReferenceBase block;
        block.allocateBlock(100, nullptr, &status, 4, 16);
        void* pointer = block.getPointer(&status);
        ASSERT_NE(pointer, nullptr);
        // The last argument is the alignment asked for; the address must be a multiple of 16.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer) % 16, 0u);
        EXPECT_EQ(nStandIn::liveAllocations(), live + 1);
        _memDelete(pointer); // the reference does not own the block
    }
    EXPECT_EQ(nStandIn::liveAllocations(), live);

    tMemBlockReferenceBase failing;
    // Makes the next memory block allocation fail; the status and a null pointer report it.
    nStandIn::failNth(tFailKind::memoryBlock, 1);
    failing.allocateBlock(100, nullptr, &status, 4, 16);
    EXPECT_EQ(status, -52000);
    EXPECT_EQ(failing.getPointer(&status), nullptr);

    // Page-locked blocks come zeroed.
    int32_t clean = 0;
    tMemBlockReferenceBase locked;
    locked.allocatePageLocked(5000, &clean, 4, 4096);
    auto* bytes = static_cast<unsigned char*>(locked.getPageLockedPointer(&clean));
    ASSERT_NE(bytes, nullptr);
    // 5000 bytes were asked for; both the first and the last byte must be zero.
    EXPECT_EQ(bytes[0] | bytes[4999], 0);
    locked.free(&clean);
    // Freeing clears the handle.
    EXPECT_EQ(locked.handle, nullptr);
}

TEST_F(PlatformLayer, TimeRunsOnTheTestClock)
{
    struct {
        uint64_t amount;
        uint32_t from;
        uint32_t to;
        uint64_t result;
    } const table[] = {
        {3, kTimeUnitSecond, kTimeUnitMillisecond, 3000},
        {1500, kTimeUnitMicrosecond, kTimeUnitMillisecond, 1},
        {7, kTimeUnitNanosecond, kTimeUnitNanosecond, 7},
        {2, kTimeUnitMillisecond, kTimeUnitNanosecond, 2000000},
        {UINT64_MAX / 2, kTimeUnitSecond, kTimeUnitNanosecond, UINT64_MAX},
    };
    for (const auto& c : table) {
        int32_t status = 0;
        EXPECT_EQ(tTimerUtility::convert(c.amount, c.from, c.to, &status), c.result);
        EXPECT_EQ(status, 0);
    }
    int32_t status = 0;
    // A unit code outside those accepted sets an error status in place of converting.
    tTimerUtility::convert(1, 9, 1, &status);
    EXPECT_EQ(status, -50003);

    // The test clock starts at 0 and moves only when advanced or when a sleep runs on it.
    nStandIn::useTestClock();
    tTimerTimebaseEfficient timebase;
    EXPECT_EQ(timebase.getCounterValue(nullptr), 0u);
    nStandIn::advanceTestClock(250);
    EXPECT_EQ(timebase.getCounterValue(nullptr), 250u);
    tTimerTimeWasterSleep waster;
    waster.sleep(2, nullptr); // in its resolution unit, microseconds
    // The clock moves 1000 per microsecond: 250 + 2 * 1000 = 2250.
    EXPECT_EQ(nStandIn::testClockNow(), 2250u);
    tThreadUtility::sleep(1);
    // tThreadUtility::sleep(1) moves the clock by 1000000: 2250 + 1000000 = 1002250.
    EXPECT_EQ(nStandIn::testClockNow(), 1002250u);
    // Restarted at 0 with a step of 10: each read returns the clock and then moves it on by 10.
    nStandIn::useTestClock(10);
    EXPECT_EQ(timebase.getCounterValue(nullptr), 0u);
    EXPECT_EQ(timebase.getCounterValue(nullptr), 10u);
}

// A sleep of nothing still lets a tick pass, so a wait with less than one
// unit of its sleep left ends on the test clock.
TEST_F(PlatformLayer, ASleepOfNothingStillMovesTheTestClock)
{
    nStandIn::useTestClock();
    tTimerTimeWasterSleep waster;
    waster.sleep(0, nullptr);
    // Even a sleep of 0 moves the clock by one microsecond, 1000 ticks.
    EXPECT_EQ(nStandIn::testClockNow(), 1000u);
    tThreadUtility::sleep(0);
    // tThreadUtility::sleep(0) also moves the clock forward, so a wait with less than one unit of
    // sleep left still ends.
    EXPECT_GT(nStandIn::testClockNow(), 1000u);
}

TEST_F(PlatformLayer, TheBusDeviceMapsTheWindowAndFailsOnDemand)
{
    struct tBackend : nStandIn::iBoardBackend {
        void* windowMemory() override { return memory; }
        uint64_t windowSize() override { return sizeof memory; }
        uint32_t deviceFlags() override { return 0; }
        unsigned char memory[0x100] = {};
    } backend;
    nStandIn::tDeviceNode node(0xC4C4, 0x7326, true, &backend);
    // Put under id 42 so that the device tree lookup below finds this node.
    nStandIn::addDeviceNode(42, &node);
    iDeviceTreeNode* found = iDeviceTree::getDeviceTree()->getNode(42, nullptr);
    ASSERT_EQ(found, &node);
    EXPECT_EQ(found->getU32Attribute(iDeviceTreeNode::kAttributePciDeviceId, nullptr), 0xC4C4u);
    EXPECT_EQ(found->getU32Attribute(iDeviceTreeNode::kAttributePciSubsystemId, nullptr), 0x7326u);
    // The four-char form of the device id attribute gives the simulated device code, not the
    // numeric id.
    EXPECT_EQ(found->getFourCharAttribute(iDeviceTreeNode::kAttributePciDeviceId, nullptr),
              iDeviceTreeNode::kSimulatedDeviceCode);

    int32_t code = 0;
    iBusDevice* bus = found->acquireBusDevice(&code);
    ASSERT_NE(bus, nullptr);
    tRegisterWindowMapping* mapping = bus->mapRegisterWindow(0x40000003, 1, 0x10, 0x20, &code);
    ASSERT_NE(mapping, nullptr);
    // The kernel address is the backend's memory plus the requested offset: memory + 0x10.
    EXPECT_EQ(mapping->kernelAddress, backend.memory + 0x10);
    bus->unmapRegisterWindow(&mapping, &code);
    // Unmapping clears the caller's pointer.
    EXPECT_EQ(mapping, nullptr);

    nStandIn::failNth(tFailKind::registerMapping, 1);
    EXPECT_EQ(bus->mapRegisterWindow(0x40000003, 1, 0, 0x100, &code), nullptr);
    EXPECT_EQ(code, -52000);
    // code is reset so that each check that follows sees only its own failure.
    code = 0;
    // One byte more than the 0x100-byte window, so the mapping is refused.
    EXPECT_EQ(bus->mapRegisterWindow(0x40000003, 1, 0, 0x101, &code), nullptr) << "larger than the window";
    code = 0;
    nStandIn::failNth(tFailKind::interruptRegistration, 1);
    EXPECT_EQ(bus->registerInterrupt(0, 0, nullptr, nullptr, &code), nullptr);
    EXPECT_EQ(code, -52000);
    found->releaseBusDevice(&bus, 0);
    EXPECT_EQ(bus, nullptr);
    // Releasing clears the caller's pointer and leaves the node holding no bus device.
    EXPECT_EQ(node.busDevicesHeld(), 0u);

    code = 0;
    nStandIn::failNth(tFailKind::busDevice, 1);
    EXPECT_EQ(found->acquireBusDevice(&code), nullptr);
    // A forced bus device failure gives null and a negative code.
    EXPECT_LT(code, 0);
    nStandIn::removeDeviceNode(42);
    EXPECT_EQ(iDeviceTree::getDeviceTree()->getNode(42, nullptr), nullptr);
}

namespace {
// Records each event that recordingMain is called with, in order.
std::vector<int32_t> gEvents;
int32_t recordingMain(int32_t event)
{
    gEvents.push_back(event);
    return 0;
}
} // namespace

TEST_F(PlatformLayer, ModuleRegistrationDeliversLoadAndUnloadEvents)
{
    gEvents.clear();
    nStandIn::clearModuleEvents();
    tQVYAVModuleInfo info{nullptr, nullptr, recordingMain};
    int32_t status = 0;
    libRegisterModuleWithQVYAV(&info, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(nStandIn::moduleRegistered());
    libUnregisterModule(&info, &status);
    EXPECT_FALSE(nStandIn::moduleRegistered());
    // Registering delivered event 0 and unregistering delivered event 1.
    EXPECT_EQ(gEvents, (std::vector<int32_t>{0, 1}));

    nStandIn::failNth(tFailKind::moduleRegistration, 1);
    libRegisterModuleWithQVYAV(&info, &status);
    // A forced registration failure sets this status and leaves the module unregistered.
    EXPECT_EQ(status, -50352);
    EXPECT_FALSE(nStandIn::moduleRegistered());

    // The package event log keeps the main's name and function alongside the call.
    pkgModulePackageEventLog(0, "module.ko", "build 1", "ssMain", recordingMain);
    const auto events = nStandIn::moduleEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mainName, "ssMain");
    EXPECT_EQ(events[0].main, recordingMain);
}

using PlatformLayerDeathTest = PlatformLayer;

TEST_F(PlatformLayerDeathTest, HaltDoesNotReturn)
{
    // ssHalt stops the process and prints the halt message.
    EXPECT_DEATH(ssHalt(), "system halted");
}

TEST_F(PlatformLayerDeathTest, ALockObjectReleasedByAThreadThatDoesNotHoldItStopsTheProcess)
{
    EXPECT_DEATH(
        {
            iSync* lock = syncOpen(iSync::tParam{1, 0, 0, 0, 0}, nullptr);
            lock->release();
        },
        "does not hold it");
    // A lock acquired on one thread and released on another stops the process as well, because the
    // releasing thread does not hold it.
    EXPECT_DEATH(
        {
            iSync* lock = syncOpen(iSync::tParam{1, 0, 0, 0, 0}, nullptr);
            lock->acquire(iSync::kWaitForever);
            std::thread([lock] { lock->release(); }).join();
        },
        "does not hold it");
}
