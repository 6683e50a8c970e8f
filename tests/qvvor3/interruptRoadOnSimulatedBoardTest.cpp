// The road of one interrupt on the simulated board, as the board driver builds
// it: the interrupt proxy attached to the platform and the interrupt manager,
// per controller a status-push resolver with the digital-input dispatcher for
// word 6 and the general dispatcher for word 10, the controller's slot at 24 x
// controller, words 6 and 10 turned on.

#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"
#include "qvvor3/tHollinInterruptProxy.h"
#include "qvvor3/tStatusPushingInterruptResolver.h"
#include "qvvor3/tVOR3InterruptManager.h"

#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"
#include "support/boundedWait.h"
#include "support/simulatedBlockAccessor.h"
#include "tBridgeModel.h"
#include "tControllerModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

using namespace nQVVOR3100;
using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;
using nQVTRAW100::tStatus2;
using tTrace = std::vector<std::string>;

namespace {

class tNotingHandler final : public iPrimaryInterruptHandler, public iSecondaryInterruptHandler {
public:
    tNotingHandler(std::vector<std::string>& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
    int32_t handlePrimaryInterrupt() override
    {
        calls_.push_back("primary " + name_);
        return 2;
    }
    int32_t handleSecondaryInterrupt() override
    {
        calls_.push_back("secondary " + name_);
        return 0;
    }

private:
    std::vector<std::string>& calls_;
    std::string name_;
};

class InterruptRoadOnSimulatedBoard : public testing::Test {
protected:
    struct tChip {
        std::unique_ptr<tHollinVOR3BusAccessor> endpointAccessor, digitalInputAccessor, boardServicesAccessor;
        std::unique_ptr<tVorEndpointRegMap> endpoint;
        std::unique_ptr<tDI> digitalInput;
        std::unique_ptr<tBrdServices> boardServices;
        std::unique_ptr<tStatusPushingInterruptResolver> resolver;
        std::unique_ptr<tVOR3DIInterruptDispatcher> digitalInputDispatcher;
        std::unique_ptr<tVOR3GeneralInterruptDispatcher> generalDispatcher;
    };

    void SetUp() override
    {
        nStandIn::resetAll();
        heldBefore = nStandIn::heldCounts();
        manager.reset(new tVOR3InterruptManager(&bridge, &dma, 8, 3, false, 16, &status));
        proxy = std::make_unique<tHollinInterruptProxy>(manager.get(), 1, &board.deviceNode().busDevice(), &bridge, 0,
                                                        status);
        for (unsigned c = 0; c < 2; ++c) {
            tChip& chip = chips[c];
            chip.endpointAccessor = nTestSupport::simulatedBlockAccessor(board, c, 0, 0x2838, 0x2200, status);
            chip.digitalInputAccessor = nTestSupport::simulatedBlockAccessor(board, c, 0x530, 0x80, 0x4, status);
            chip.boardServicesAccessor = nTestSupport::simulatedBlockAccessor(board, c, 0, 0x7D, 0x60, status);
            chip.endpoint = std::make_unique<tVorEndpointRegMap>(chip.endpointAccessor.get(), &status);
            chip.digitalInput = std::make_unique<tDI>(chip.digitalInputAccessor.get(), &status);
            chip.boardServices = std::make_unique<tBrdServices>(chip.boardServicesAccessor.get(), &status);

            chip.resolver = std::make_unique<tStatusPushingInterruptResolver>(chip.endpoint.get(), status);
            chip.digitalInputDispatcher = std::make_unique<tVOR3DIInterruptDispatcher>(chip.digitalInput.get(), status);
            chip.generalDispatcher = std::make_unique<tVOR3GeneralInterruptDispatcher>(chip.boardServices.get(), status);
            chip.resolver->setDispatcher(chip.digitalInputDispatcher.get(), 6, status);
            chip.resolver->setDispatcher(chip.generalDispatcher.get(), 10, status);
            proxy->addStatusPushResolver(chip.resolver.get(), c * 24, 22, status);
            auto& base = chip.endpoint->reg<tVorEndpointRegMap::tMSI_BaseAddressReg>();
            base.setMSI_BaseAddress(c * 24, &status);
            base.flush(&status, false);
            // Words 6 and 10 on, in the bus-interface block.
            chip.endpointAccessor->write32(0x78, 0x440, &status);
        }
        proxy->attach(status);
        ASSERT_EQ(status.code, 0);
    }

    void TearDown() override
    {
        tStatus2 local;
        for (tChip& chip : chips) chip.endpointAccessor->write32(0x78, 0x7FF0000, &local);
        proxy->detach(local);
        for (tChip& chip : chips) proxy->removeStatusPushResolver(chip.resolver.get(), local);
        for (tChip& chip : chips) {
            chip.digitalInputDispatcher.reset();
            chip.generalDispatcher.reset();
            chip.resolver.reset();
        }
        proxy.reset();
        manager.reset();
        for (tChip& chip : chips) chip = tChip{};
        std::vector<std::string>().swap(calls);   // the test's own notes
        // Registration, ring, locks: everything the road took is given back.
        EXPECT_EQ(nStandIn::heldCounts(), heldBefore);
        nStandIn::stopTraceCapture();
        nStandIn::resetAll();
    }

    // The driver's road to a live source: handlers first, then acknowledge, then enable.
    void attachAndEnableChangeDetection(unsigned c, tNotingHandler& handler)
    {
        auto* source = chips[c].digitalInputDispatcher->source(0);
        source->setPrimaryHandler(&handler);
        source->setSecondaryHandler(&handler);
        source->getController()->acknowledge(status);
        source->getController()->enable(true, &status);
    }

    nSim::tSimulatedBoard board;
    tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x10000};
    tDMAConfiguration dma{2, nullptr};
    tStatus2 status;
    std::unique_ptr<tVOR3InterruptManager> manager;
    std::unique_ptr<tHollinInterruptProxy> proxy;
    tChip chips[2];
    std::vector<std::string> calls;
    nStandIn::tHeldCounts heldBefore;
};

TEST_F(InterruptRoadOnSimulatedBoard, ADigitalInputSourceOnTheSecondControllerIsServedAndAcknowledged)
{
    tNotingHandler changeDetection(calls, "change detection");
    attachAndEnableChangeDetection(1, changeDetection);
    ASSERT_EQ(status.code, 0);
    nSim::tInterruptSourcesModel& sources = board.controller(1).interruptSources();
    EXPECT_EQ(sources.enabled(6), 0x0001);

    nStandIn::startTraceCapture();
    EXPECT_TRUE(sources.setDigitalInputSource(0));
    const tTrace trace = nStandIn::stopTraceCapture();

    EXPECT_EQ(trace, (tTrace{
                         // The record with word 6 = 1: the claim reads and masks,
                         "R32 0x0000005c 0x80000000",
                         "W32 0x0000005c 0x40000000",
                         // the second controller's dispatcher acknowledges source 0,
                         "W32 0x00040554 0x00000001",
                         // the service re-arms, and the deferred entry closes with 2.
                         "W32 0x0000005c 0x80000001",
                         "W32 0x0000005c 0x00000002",
                         // The acknowledge changed the record back to 0: pushed again,
                         // served again, and no dispatcher has anything to do.
                         "R32 0x0000005c 0x80000000",
                         "W32 0x0000005c 0x40000000",
                         "W32 0x0000005c 0x80000001",
                         "W32 0x0000005c 0x00000002",
                     }));
    EXPECT_EQ(calls, (std::vector<std::string>{"primary change detection", "secondary change detection"}));
    EXPECT_EQ(sources.pending(6), 0);
    EXPECT_EQ(sources.lastPushed(), nSim::tInterruptSourcesModel::tRecord{});
    EXPECT_EQ(sources.pushes(), 2U);
    EXPECT_EQ(board.controller(0).interruptSources().pushes(), 0U);
    EXPECT_EQ(chips[1].digitalInputDispatcher->source(0)->primaryCount(), 1U);
    EXPECT_EQ(chips[0].digitalInputDispatcher->source(0)->primaryCount(), 0U);
}

TEST_F(InterruptRoadOnSimulatedBoard, ASourceThatIsNotEnabledRaisesNothing)
{
    nStandIn::startTraceCapture();
    EXPECT_FALSE(board.controller(0).interruptSources().setDigitalInputSource(0));
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    EXPECT_EQ(board.controller(0).interruptSources().pending(6), 0x0001);

    // Enabling it (which acknowledges it as well) leaves nothing pending.
    tNotingHandler changeDetection(calls, "0");
    chips[0].digitalInputDispatcher->source(0)->setPrimaryHandler(&changeDetection);
    chips[0].digitalInputDispatcher->source(0)->getController()->enable(true, &status);
    EXPECT_EQ(board.controller(0).interruptSources().pending(6), 0);
    EXPECT_TRUE(calls.empty());
}

// A dispatcher that fails: it reports an error and serves nothing.
class tFailingDispatcher final : public iInterruptResolver {
public:
    int32_t resolve(const uint16_t*, tStatus2& status) override
    {
        ++calls;
        status.setCode(-50003, "test", "tFailingDispatcher", 0);
        return 1;
    }
    unsigned calls = 0;
};

TEST_F(InterruptRoadOnSimulatedBoard, AnErrorWhileResolvingOneControllerDoesNotStopTheOther)
{
    tFailingDispatcher failing;
    chips[0].resolver->setDispatcher(&failing, 6, status);
    tNotingHandler first(calls, "first controller"), second(calls, "second controller");
    attachAndEnableChangeDetection(0, first);
    attachAndEnableChangeDetection(1, second);
    ASSERT_EQ(status.code, 0);

    // The first controller's source is never acknowledged: its record stays
    // in its slot, and every later service resolves it first, with an error.
    EXPECT_TRUE(board.controller(0).interruptSources().setDigitalInputSource(0));
    EXPECT_EQ(failing.calls, 1U);
    EXPECT_TRUE(board.controller(1).interruptSources().setDigitalInputSource(0));
    EXPECT_GE(failing.calls, 2U);
    EXPECT_EQ(calls, (std::vector<std::string>{"primary second controller", "secondary second controller"}));
    EXPECT_EQ(board.controller(1).interruptSources().pending(6), 0);
    EXPECT_EQ(board.controller(0).interruptSources().pending(6), 0x0001);
    chips[0].resolver->setDispatcher(chips[0].digitalInputDispatcher.get(), 6, status);
}

// One thread raises change-detection interrupts on the second controller,
// another attaches handlers and takes them out again; a handler is destroyed
// as soon as its removal returned. Run under ThreadSanitizer by CI.
class tOwnedHandler final : public iPrimaryInterruptHandler, public iSecondaryInterruptHandler {
public:
    int32_t handlePrimaryInterrupt() override
    {
        ++calls;
        return 2;
    }
    int32_t handleSecondaryInterrupt() override
    {
        ++calls;
        return 0;
    }
    uint64_t calls = 0;   // plain: a call after the removal is a race
};

TEST_F(InterruptRoadOnSimulatedBoard, HandlersComeAndGoWhileInterruptsAreRaised)
{
    auto* source = chips[1].digitalInputDispatcher->source(0);
    source->getController()->acknowledge(status);
    source->getController()->enable(true, &status);
    ASSERT_EQ(status.code, 0);
    nSim::tInterruptSourcesModel& sources = board.controller(1).interruptSources();

    std::atomic<bool> stop{false};
    std::atomic<unsigned> raised{0};
    std::thread interrupts([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            if (sources.setDigitalInputSource(0)) raised.fetch_add(1);
        }
    });
    nTestSupport::waitUntil([&] { return raised.load() != 0; }, "an interrupt is raised");

    for (int round = 0; round < 300; ++round) {
        auto handler = std::make_unique<tOwnedHandler>();
        source->setPrimaryHandler(handler.get());
        source->setSecondaryHandler(handler.get());
        std::this_thread::yield();
        source->setPrimaryHandler(nullptr);
        source->setSecondaryHandler(nullptr);
        const uint64_t calls = handler->calls;
        std::this_thread::yield();
        EXPECT_EQ(handler->calls, calls);
    }
    stop = true;
    interrupts.join();
    EXPECT_GT(raised.load(), 0U);
    // Every interrupt was served to the end: nothing is left pending.
    EXPECT_EQ(sources.pending(6), 0);
}

} // namespace
