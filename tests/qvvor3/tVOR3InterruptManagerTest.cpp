#include "qvvor3/tVOR3InterruptManager.h"

#include "bridgeInterruptEntries.h"
#include "nQVRSK/registerWindow.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "platformLayer/memoryAllocator.h"
#include "standIn/callLog.h"
#include "tBridgeModel.h"
#include "tSimulatedBoard.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;
using nQVVOR3100::tVOR3InterruptManager;
using nSim::tBridgeInterruptModel;
using tLines = std::vector<std::string>;

class InterruptManager : public testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override
    {
        nStandIn::stopTraceCapture();
        nStandIn::resetAll();
    }

    // As the bus object builds it: kernel-layer memory, 8 status and 3 ring quadwords.
    tVOR3InterruptManager* makeManager(uint32_t channels, nQVTRAW100::tStatus2* status, bool platformFlag = false)
    {
        // The constructor reports failures through status but still returns the object, except
        // when the kernel allocation itself fails; 8 and 3 are the status and ring quadword
        // counts.
        return new tVOR3InterruptManager(&bridge, &dma, 8, 3, platformFlag, channels, status);
    }

    // Replaces any earlier manager. The entries are created only after the manager is built with
    // code 0, so the board's interrupt reaches a fully built manager.
    void build(uint32_t channels = 16)
    {
        nQVTRAW100::tStatus2 status;
        manager.reset(makeManager(channels, &status));
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(status.code, 0);
        entries = std::make_unique<nTestSupport::tBridgeInterruptEntries>(*manager, bridge);
        entries->registerWith(board.deviceNode().busDevice());
    }

    tBridgeInterruptModel& model() { return board.bridge().interrupts(); }

    // Declaration order matters: board must exist before bridge takes its window address, and
    // entries, which holds a reference to the manager, is declared after manager so it is
    // destroyed first.
    nSim::tSimulatedBoard board;
    tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x10000};
    tDMAConfiguration dma{2, nullptr};
    std::unique_ptr<tVOR3InterruptManager> manager;
    std::unique_ptr<nTestSupport::tBridgeInterruptEntries> entries;
    // Records each call as a string such as "push", "dma 0x10008003" or "io 0", and keeps the last
    // pushed area.
    nTestSupport::tNotingHandlers handlers;
    nQVTRAW100::tStatus2 status;
};

TEST_F(InterruptManager, LivesInKernelLayerMemory)
{
    nStandIn::startRecording();
    nQVTRAW100::tStatus2 status;
    tVOR3InterruptManager* made = makeManager(16, &status);
    delete made;
    nStandIn::stopRecording();
    const auto calls = nStandIn::recordedCalls();
    ASSERT_FALSE(calls.empty());
    // The first recorded call allocates exactly sizeof(tVOR3InterruptManager) and the last frees
    // it, so new and delete of the manager go through the kernel-layer allocator.
    EXPECT_EQ(calls.front().name, "nQVRSK100_malloc");
    EXPECT_EQ(calls.front().args[0], sizeof(tVOR3InterruptManager));
    EXPECT_EQ(calls.back().name, "nQVRSK100_free");

    // When the first kernel malloc fails, construction yields null instead of an object that
    // carries an error status.
    nStandIn::failNth(nStandIn::tFailKind::kernelMalloc, 1);
    EXPECT_EQ(makeManager(16, &status), nullptr);
}

TEST_F(InterruptManager, ConstructionFailuresReachTheCallersStatus)
{
    struct tCase {
        const char* what;
        nStandIn::tFailKind kind;
        uint32_t channels;
        int32_t code;
    };
    // count_ marks a case with no injected failure: 32 channels fail only because the source mask
    // cannot name them.
    const tCase cases[] = {
        {"ring page list", nStandIn::tFailKind::pageList, 16, -52000},
        {"kernel mutex", nStandIn::tFailKind::kernelMutex, 16, -52000},
        {"service spin lock", nStandIn::tFailKind::spinLock, 16, -52000},
        {"ring map's segment table", nStandIn::tFailKind::platformAllocation, 16, -52000},
        {"handler table", nStandIn::tFailKind::memoryBlock, 16, -50352},
        {"more channels than the source mask names", nStandIn::tFailKind::count_, 32, -50003},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        nStandIn::resetAll();
        const nStandIn::tHeldCounts before = nStandIn::heldCounts();
        if (c.kind != nStandIn::tFailKind::count_) nStandIn::failNth(c.kind, 1);
        {
            nQVTRAW100::tStatus2 status;
            std::unique_ptr<tVOR3InterruptManager> failed(makeManager(c.channels, &status));
            // A failure past allocation still gives an object, and the error code is in status,
            // which the bus object reads before deleting it.
            ASSERT_NE(failed, nullptr);
            EXPECT_EQ(status.code, c.code);
            // Cleared before destruction so the injected failure cannot also hit the teardown
            // path.
            nStandIn::clearFailures();
            // The bus deletes a manager that failed; nothing is left behind.
            nStandIn::startTraceCapture();
            failed.reset();
            const tLines trace = nStandIn::stopTraceCapture();
            ASSERT_FALSE(trace.empty());
            // Destroying a half-built manager still ends with the same 0x40000000 write that a
            // last detach makes in the steps below.
            EXPECT_EQ(trace.back(), "W32 0x0000005c 0x40000000");
        }
        EXPECT_EQ(nStandIn::heldCounts(), before);
    }

    // Thirty-one channels still fit the source mask.
    nQVTRAW100::tStatus2 fits;
    std::unique_ptr<tVOR3InterruptManager> largest(makeManager(31, &fits));
    // 31 is the largest count accepted, one below the 32 refused above.
    EXPECT_EQ(fits.code, 0);
    EXPECT_EQ(largest->dmaChannelCount(), 31u);
}

TEST_F(InterruptManager, RegistrationSwitchesTheBridgeInterrupt)
{
    build();
    struct tStep {
        const char* what;
        void (*run)(tVOR3InterruptManager&, nTestSupport::tNotingHandlers&, nQVTRAW100::tStatus2&);
        tLines writes;
    };
    const tStep steps[] = {
        {"status push on a fresh manager",
         [](auto& m, auto& h, auto& s) { m.attachStatusPushHandler(&h, s); },
         {"W32 0x0000005c 0x80000000"}},
        {"status push again", [](auto& m, auto& h, auto& s) { m.attachStatusPushHandler(&h, s); },
         {"W32 0x0000005c 0x80000000"}},
        {"DMA channel 3", [](auto& m, auto& h, auto& s) { m.attachDMAHandler(&h, 3, s); },
         {"W32 0x0000005c 0x80000000"}},
        {"IO line 0", [](auto& m, auto& h, auto& s) { m.attachIOHandler(&h, 0, s); },
         {"W32 0x0000005c 0x94000600"}},
        {"IO line 0 off while a DMA handler is attached", [](auto& m, auto&, auto& s) { m.detachIOHandler(0, s); },
         {"W32 0x0000005c 0x54000500", "W32 0x0000005c 0x80000000"}},
        {"last DMA handler while the status push stays", [](auto& m, auto&, auto& s) { m.detachDMAHandler(3, s); },
         {}},
        {"status push with nothing else attached", [](auto& m, auto&, auto& s) { m.detachStatusPushHandler(s); },
         {"W32 0x0000005c 0x40000000"}},
        {"IO line 1 alone", [](auto& m, auto& h, auto& s) { m.attachIOHandler(&h, 1, s); },
         {"W32 0x0000005c 0x94000900"}},
        {"IO line 1 off with no source enabled", [](auto& m, auto&, auto& s) { m.detachIOHandler(1, s); },
         {"W32 0x0000005c 0x54000500"}},
    };
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.what);
        // Each step captures only its own writes, and status must stay 0 throughout.
        nStandIn::startTraceCapture();
        step.run(*manager, handlers, status);
        EXPECT_EQ(nStandIn::stopTraceCapture(), step.writes);
        EXPECT_EQ(status.code, 0);
    }
    EXPECT_EQ(manager->enabledSources(), 0u);
    EXPECT_EQ(manager->ioLineMask(), 0u);
}

TEST_F(InterruptManager, RegistrationHoldsTheMutexAndTakesTheSpinLockOnlyAroundTheWrite)
{
    build();
    nStandIn::startRecording();
    manager->attachDMAHandler(&handlers, 2, status);
    manager->detachDMAHandler(2, status);
    nStandIn::stopRecording();
    // The mutex is outermost and the DPC spin lock is nested only around the register write, for
    // attach and for detach alike.
    EXPECT_EQ(nStandIn::recordedNames(),
              (std::vector<std::string>{"nQVRSK150_acquireMutex", "nQVRSK100_acquireSpinLockDPC",
                                        "nQVRSK100_releaseSpinLockDPC", "nQVRSK150_releaseMutex",
                                        "nQVRSK150_acquireMutex", "nQVRSK100_acquireSpinLockDPC",
                                        "nQVRSK100_releaseSpinLockDPC", "nQVRSK150_releaseMutex"}));
}

TEST_F(InterruptManager, BadChannelOrLineIsRefusedAndAnErrorStatusDoesNothing)
{
    build(16);
    const struct {
        const char* what;
        void (*run)(tVOR3InterruptManager&, nTestSupport::tNotingHandlers&, nQVTRAW100::tStatus2&);
    } refused[] = {
        {"attach channel 16 of 16", [](auto& m, auto& h, auto& s) { m.attachDMAHandler(&h, 16, s); }},
        {"detach channel 40", [](auto& m, auto&, auto& s) { m.detachDMAHandler(40, s); }},
        {"attach IO line 2", [](auto& m, auto& h, auto& s) { m.attachIOHandler(&h, 2, s); }},
        {"detach IO line 7", [](auto& m, auto&, auto& s) { m.detachIOHandler(7, s); }},
    };
    // A channel at or past the channel count, or an IO line above 1, is refused with -50003 before
    // any bus access.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        nQVTRAW100::tStatus2 local;
        nStandIn::startTraceCapture();
        r.run(*manager, handlers, local);
        EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
        EXPECT_EQ(local.code, -50003);
    }
    EXPECT_EQ(manager->enabledSources(), 0u);

    nQVTRAW100::tStatus2 error;
    error.code = -1;
    nStandIn::startTraceCapture();
    nStandIn::startRecording();
    manager->attachStatusPushHandler(&handlers, error);
    manager->attachDMAHandler(&handlers, 1, error);
    manager->attachIOHandler(&handlers, 0, error);
    manager->detachStatusPushHandler(error);
    manager->detachDMAHandler(1, error);
    manager->detachIOHandler(0, error);
    nStandIn::stopRecording();
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    EXPECT_TRUE(nStandIn::recordedNames().empty());
    EXPECT_EQ(error.code, -1);
}

// Each refusal names the manager by its module name, never a build path, and
// a line of its own.
TEST_F(InterruptManager, ARefusalNamesTheManagersSourceAndNoBuildPath)
{
    build(16);
    nQVTRAW100::tStatus2 channel;
    manager->attachDMAHandler(&handlers, 16, channel);
    nQVTRAW100::tStatus2 line;
    manager->detachIOHandler(2, line);
    // Both refusals carry details naming the module and component. Their different line numbers
    // show that each refusal site reports itself.
    for (const nQVTRAW100::tStatus2* status : {&channel, &line}) {
        ASSERT_NE(status->details, nullptr);
        EXPECT_EQ(status->details->file, "qvvor3/tVOR3InterruptManager");
        EXPECT_EQ(status->details->component, "qvmerlrk");
    }
    EXPECT_NE(channel.details->line, line.details->line);
}

// Arming at construction, unmasking at the first attach, then one interrupt:
// claimed and masked at interrupt level, served and re-armed at deferred
// level, and the driver's write of 2 after the service lock is released.
TEST_F(InterruptManager, BridgeRegisterSequenceOfArmingServingAndRearming)
{
    // Capture starts before build so that the constructor's arming writes are in the trace.
    nStandIn::startTraceCapture();
    build();
    manager->attachStatusPushHandler(&handlers, status);
    manager->attachDMAHandler(&handlers, 3, status);
    ASSERT_TRUE(model().raiseDMACause(3, 0x8000));
    ASSERT_TRUE(model().raiseIOCause(0x200));
    const tLines trace = nStandIn::stopTraceCapture();

    char ring[64];
    // The ring address is known only at run time, so its expected write is formatted here.
    std::snprintf(ring, sizeof ring, "W64 0x000003b8 0x%016llx",
                  static_cast<unsigned long long>(model().ringAddress()));
    const std::string zero = "0x0000000000000000";
    // The constructor masks, turns off 0x3b4, zeros the eight quadwords 0x3c0 to 0x3f8, writes the
    // ring address to 0x3b8, then sets 0x3b4 and arms. Each interrupt is then a read and a masking
    // write at claim, a re-arm write in the service, and the write of 2.
    const tLines expected = {
        "W32 0x0000005c 0x54000500", // masked
        "W32 0x000003b4 0x00000000", // ring off while it is set up
        "W64 0x000003c0 " + zero, "W64 0x000003c8 " + zero, "W64 0x000003d0 " + zero, "W64 0x000003d8 " + zero,
        "W64 0x000003e0 " + zero, "W64 0x000003e8 " + zero, "W64 0x000003f0 " + zero, "W64 0x000003f8 " + zero,
        ring,
        "W32 0x000003b4 0x00011840", // six cause entries, 64 bytes of pushed status
        "W32 0x0000005c 0x00000001", // ring armed
        "W32 0x0000005c 0x80000000", // status-push handler attached
        "W32 0x0000005c 0x80000000", // DMA handler attached
        // the DMA interrupt
        "R32 0x0000005c 0x80000000", "W32 0x0000005c 0x40000000", "W32 0x0000005c 0x80000001",
        "W32 0x0000005c 0x00000002",
        // the IO interrupt: served the same way
        "R32 0x0000005c 0x80000000", "W32 0x0000005c 0x40000000", "W32 0x0000005c 0x80000001",
        "W32 0x0000005c 0x00000002",
    };
    EXPECT_EQ(trace, expected);
    // There is no IO handler, so the IO interrupt calls only the status push. raiseDMACause(3,
    // 0x8000) yields the word 0x10008003: channel 3 in the low bits, 0x8000, and bit 28 as the
    // model composes it.
    EXPECT_EQ(handlers.calls, (std::vector<std::string>{"push", "dma 0x10008003", "push"}));
    // The pushed area handed to the handler starts 24 bytes into the ring.
    EXPECT_EQ(model().ringAddress() + 24, reinterpret_cast<uint64_t>(handlers.lastArea));
}

TEST_F(InterruptManager, ServiceDecodesCauseWords)
{
    build();
    manager->attachStatusPushHandler(&handlers, status);
    manager->attachDMAHandler(&handlers, 3, status);
    manager->attachDMAHandler(&handlers, 15, status);
    manager->attachIOHandler(&handlers, 0, status);
    manager->attachIOHandler(&handlers, 1, status);
    ASSERT_EQ(status.code, 0);

    const struct {
        const char* what;
        std::vector<uint32_t> words;
        std::vector<std::string> calls;
    } cases[] = {
        {"one DMA word", {0x10000003}, {"push", "dma 0x10000003"}},
        {"IO line 0 then the next word", {0x200, 0x1000000F | 0x8000}, {"push", "io 0", "dma 0x1000800f"}},
        {"both lines in one word", {0xA00}, {"push", "io 0", "io 1"}},
        {"bits 24 and 25 call nothing", {0x3000000, 0x800}, {"push", "io 1"}},
        {"a channel beyond the table is skipped", {0x10000028, 0x10000003}, {"push", "dma 0x10000003"}},
        {"a channel without handler is skipped", {0x10000004, 0x200}, {"push", "io 0"}},
        {"seven causes take two interrupts",
         {0x10000003, 0x10000003, 0x10000003, 0x10000003, 0x10000003, 0x10000003, 0x200},
         // The handler gets the whole word, follow bit included.
         {"push", "dma 0x50000003", "dma 0x50000003", "dma 0x50000003", "dma 0x50000003", "dma 0x50000003",
          "dma 0x10000003", "push", "io 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handlers.calls.clear();
        const unsigned claimedBefore = model().interruptsClaimed();
        bool served = false;
        // raiseCauses takes a braced list, so the vector is spread by its size.
        switch (c.words.size()) {
        case 1: served = model().raiseCauses({c.words[0]}); break;
        case 2: served = model().raiseCauses({c.words[0], c.words[1]}); break;
        default:
            served = model().raiseCauses({c.words[0], c.words[1], c.words[2], c.words[3], c.words[4], c.words[5],
                                          c.words[6]});
        }
        EXPECT_TRUE(served);
        EXPECT_EQ(handlers.calls, c.calls);
        // Claims are counted on the model, and more than six words must take exactly two.
        EXPECT_EQ(model().interruptsClaimed() - claimedBefore, c.words.size() > 6 ? 2u : 1u);
        // After each service, the ring is handed back to the bridge for the next push.
        EXPECT_TRUE(model().ringWaitingForPush());
    }
}

TEST_F(InterruptManager, APushWithoutCauseServesOnlyTheStatusPush)
{
    build();
    manager->attachStatusPushHandler(&handlers, status);
    // The ring was zeroed when it was allocated, so the first service sees no
    // stale status words either.
    ASSERT_TRUE(model().raisePending() == false);
    tBridgeInterruptModel::tStatusRecord record{};
    record[6] = 0x0001;
    nStandIn::startTraceCapture();
    // record[6] is the 16-bit word at byte 12 of the record, so its value 0x0001 appears at bytes
    // 24+12 and 24+13 with the low byte first. The 24 bytes before it stay zero.
    ASSERT_TRUE(model().pushStatusRecord(24, record));
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tLines{"R32 0x0000005c 0x80000000", "W32 0x0000005c 0x40000000", "W32 0x0000005c 0x80000001",
                      "W32 0x0000005c 0x00000002"}));
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"push"});
    for (unsigned i = 0; i < 24; ++i) EXPECT_EQ(handlers.lastPushed[i], 0) << i;
    EXPECT_EQ(handlers.lastPushed[24 + 12], 0x01);
    EXPECT_EQ(handlers.lastPushed[24 + 13], 0x00);
}

TEST_F(InterruptManager, NoHandlerAtAllStillRearms)
{
    build();
    // An IO handler unmasks the bridge; detaching the status-push handler that
    // was never there leaves nothing to call in the service.
    manager->attachIOHandler(&handlers, 0, status);
    manager->detachIOHandler(0, status);
    manager->attachDMAHandler(&handlers, 5, status);
    manager->detachDMAHandler(5, status);
    manager->attachDMAHandler(&handlers, 6, status);
    nStandIn::startTraceCapture();
    EXPECT_TRUE(model().raiseCauses({0x10000005, 0x200}));
    EXPECT_TRUE(handlers.calls.empty());
    const tLines trace = nStandIn::stopTraceCapture();
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[2], "W32 0x0000005c 0x80000001");
}

TEST_F(InterruptManager, MaskedBridgeKeepsItsInterruptUntilUnmasked)
{
    build();
    // While masked, the raise is not served but the model stays asserted. The first attach unmasks
    // it, and raisePending then delivers the held cause.
    EXPECT_FALSE(model().raiseDMACause(3, 0x8000));
    EXPECT_TRUE(model().asserted());
    EXPECT_TRUE(handlers.calls.empty());
    manager->attachDMAHandler(&handlers, 3, status);
    EXPECT_TRUE(model().raisePending());
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"dma 0x10008003"});
}

// The bridge raised its interrupt and it was claimed, but the last handler
// detached before the deferred service ran: the service still re-arms the
// ring, and leaves the interrupt off as the detach asked.
TEST_F(InterruptManager, AServiceAfterTheLastDetachLeavesTheInterruptOff)
{
    build();
    manager->attachDMAHandler(&handlers, 3, status);
    // Unregistering lets the test call claim and service itself, between which it places the
    // detach.
    entries->unregister(); // the test takes the entries' part by hand
    EXPECT_FALSE(model().raiseDMACause(3, 0x8000));
    nStandIn::startTraceCapture();
    ASSERT_TRUE(manager->claimInterrupt());
    manager->detachDMAHandler(3, status);
    manager->serviceInterrupt();
    // Claim reads and masks, and the detach masks again. The service then re-arms but writes
    // 0x40000000 at the end instead of 2, since no source remains.
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tLines{"R32 0x0000005c 0x80000000", "W32 0x0000005c 0x40000000", "W32 0x0000005c 0x40000000",
                      "W32 0x0000005c 0x80000001", "W32 0x0000005c 0x40000000"}));
    EXPECT_TRUE(handlers.calls.empty());
    EXPECT_FALSE(model().interruptUnmasked());
    EXPECT_TRUE(model().ringWaitingForPush());

    // Attaching again switches it on, and services re-arm as before.
    manager->attachIOHandler(&handlers, 1, status);
    // Re-registering routes interrupts again. The IO attach has already unmasked the bridge.
    entries->registerWith(board.deviceNode().busDevice());
    nStandIn::startTraceCapture();
    EXPECT_TRUE(model().raiseIOCause(0x800));
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tLines{"R32 0x0000005c 0x80000000", "W32 0x0000005c 0x40000000", "W32 0x0000005c 0x80000001",
                      "W32 0x0000005c 0x00000002"}));
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"io 1"});
}

TEST_F(InterruptManager, ThePlatformFlagClaimsWithoutReadingTheBridge)
{
    nQVTRAW100::tStatus2 made;
    manager.reset(makeManager(16, &made, true));
    entries = std::make_unique<nTestSupport::tBridgeInterruptEntries>(*manager, bridge);
    entries->registerWith(board.deviceNode().busDevice());
    manager->attachDMAHandler(&handlers, 0, status);
    nStandIn::startTraceCapture();
    EXPECT_TRUE(model().raiseDMACause(0, 0x4000000));
    // With the platform flag set, the claim neither reads nor masks the bridge, so only the re-arm
    // write and the write of 2 remain. Channel 0 with 0x4000000 gives the word 0x14000000.
    EXPECT_EQ(nStandIn::stopTraceCapture(), (tLines{"W32 0x0000005c 0x80000001", "W32 0x0000005c 0x00000002"}));
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"dma 0x14000000"});
}

TEST_F(InterruptManager, TheServiceRunsUnderTheServiceLock)
{
    build();
    manager->attachDMAHandler(&handlers, 1, status);
    // Reserved before recording so the handler's push_back cannot allocate while calls are
    // recorded.
    handlers.calls.reserve(4);
    nStandIn::startRecording();
    EXPECT_TRUE(model().raiseDMACause(1, 0x8000));
    nStandIn::stopRecording();
    // The service takes only the DPC spin lock, never the registration mutex.
    EXPECT_EQ(nStandIn::recordedNames(),
              (std::vector<std::string>{"nQVRSK100_acquireSpinLockDPC", "nQVRSK100_releaseSpinLockDPC"}));
}

} // namespace
