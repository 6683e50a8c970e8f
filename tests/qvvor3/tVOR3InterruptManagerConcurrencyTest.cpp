// Registration and unregistration on two threads while a third raises
// interrupts that the manager serves: run under ThreadSanitizer by CI.

#include "qvvor3/tVOR3InterruptManager.h"

#include "bridgeInterruptEntries.h"
#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"
#include "support/boundedWait.h"
#include "support/tTestThread.h"
#include "tBridgeModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;
using nQVVOR3100::tVOR3InterruptManager;
using nSim::tBridgeInterruptModel;

class tCountingHandlers final : public nQVVOR3100::iHollinStatusPushInterruptHandler,
                                public nQVVOR3100::iHollinIOInterruptHandler,
                                public nQVVOR3100::iHollinDMAInterruptHandler {
public:
    int handleStatusPushInterrupt(unsigned char* area) override
    {
        // Touch the area as a resolver would.
        pushedWord.store(area[12], std::memory_order_relaxed);
        ++pushes;
        return 0;
    }
    void handleIOInterrupt(uint32_t line) override { ++io[line]; }
    void handleDMAInterrupt(uint32_t cause) override
    {
        if ((cause & 0x3FFF) < 32) ++dma[cause & 0x3FFF];
    }

    std::atomic<unsigned> pushes{0};
    std::atomic<unsigned> pushedWord{0};
    std::atomic<unsigned> io[2]{};
    std::atomic<unsigned> dma[32]{};
};

// A manager as the bus object builds it (8 status and 3 ring quadwords, 16
// DMA channels), with the simulated bridge's interrupt reaching it.
struct tManagerOnBoard {
    tManagerOnBoard() : manager(new tVOR3InterruptManager(&bridge, &dma, 8, 3, false, 16, &made)), entries(*manager, bridge)
    {
        entries.registerWith(board.deviceNode().busDevice());
    }
    nSim::tSimulatedBoard board;
    tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x10000};
    tDMAConfiguration dma{2, nullptr};
    nQVTRAW100::tStatus2 made;
    std::unique_ptr<tVOR3InterruptManager> manager;
    nTestSupport::tBridgeInterruptEntries entries;
};

TEST(InterruptManagerConcurrency, RegistrationWhileInterruptsAreServed)
{
    nStandIn::resetAll();
    tManagerOnBoard on;
    ASSERT_EQ(on.made.code, 0);
    auto& manager = on.manager;
    auto& entries = on.entries;
    tBridgeInterruptModel& model = on.board.bridge().interrupts();
    tCountingHandlers handlers;

    constexpr unsigned kRounds = 400;
    std::atomic<bool> registering{true};
    std::atomic<unsigned> registrarsDone{0};

    std::thread statusAndDMA([&] {
        nQVTRAW100::tStatus2 status;
        for (unsigned i = 0; i < kRounds; ++i) {
            manager->attachStatusPushHandler(&handlers, status);
            manager->attachDMAHandler(&handlers, 3, status);
            std::this_thread::yield();
            manager->detachDMAHandler(3, status);
            manager->detachStatusPushHandler(status);
        }
        EXPECT_EQ(status.code, 0);
        ++registrarsDone;
    });
    std::thread ioAndDMA([&] {
        nQVTRAW100::tStatus2 status;
        for (unsigned i = 0; i < kRounds; ++i) {
            manager->attachIOHandler(&handlers, 0, status);
            manager->attachDMAHandler(&handlers, 5, status);
            std::this_thread::yield();
            manager->detachIOHandler(0, status);
            manager->detachDMAHandler(5, status);
        }
        EXPECT_EQ(status.code, 0);
        ++registrarsDone;
    });
    std::thread interrupts([&] {
        tBridgeInterruptModel::tStatusRecord record{};
        for (unsigned i = 0; registrarsDone.load() < 2; ++i) {
            record[6] = static_cast<uint16_t>(i);
            switch (i % 4) {
            case 0: model.raiseDMACause(3, 0x8000); break;
            case 1: model.raiseDMACause(5, 0x4000000); break;
            case 2: model.raiseIOCause(0x200); break;
            default: model.pushStatusRecord(0, record); break;
            }
        }
        registering = false;
    });
    statusAndDMA.join();
    ioAndDMA.join();
    interrupts.join();
    EXPECT_FALSE(registering.load());

    // Everything detached: the bridge is masked and no source is left.
    EXPECT_EQ(manager->enabledSources(), 0u);
    EXPECT_EQ(manager->ioLineMask(), 0u);
    EXPECT_FALSE(model.interruptUnmasked());

    // What is still pending is served once a handler attaches again; then
    // the ring is back with the bridge and a new push is served at once.
    nQVTRAW100::tStatus2 status;
    manager->attachStatusPushHandler(&handlers, status);
    model.raisePending();
    EXPECT_FALSE(model.asserted());
    EXPECT_TRUE(model.ringWaitingForPush());
    EXPECT_EQ(model.queuedCauses(), 0u);
    tBridgeInterruptModel::tStatusRecord record{};
    record[6] = 0x00A5;
    const unsigned pushesBefore = handlers.pushes.load();
    EXPECT_TRUE(model.pushStatusRecord(0, record));
    EXPECT_EQ(handlers.pushes.load(), pushesBefore + 1);
    EXPECT_EQ(handlers.pushedWord.load(), 0xA5u);
    manager->detachStatusPushHandler(status);
    EXPECT_FALSE(model.interruptUnmasked());
    // Causes went only to the channels that had handlers.
    EXPECT_EQ(handlers.dma[4].load() + handlers.dma[6].load(), 0u);

    entries.unregister();
    manager.reset();
    nStandIn::resetAll();
}

// Stays inside the call it is told to hold until the test lets it go.
class tHeldHandlers final : public nQVVOR3100::iHollinStatusPushInterruptHandler,
                            public nQVVOR3100::iHollinDMAInterruptHandler {
public:
    explicit tHeldHandlers(bool holdDMA) : holdDMA_(holdDMA) {}
    int handleStatusPushInterrupt(unsigned char*) override
    {
        if (!holdDMA_) hold();
        return 0;
    }
    void handleDMAInterrupt(uint32_t) override
    {
        if (holdDMA_) hold();
    }

    std::atomic<bool> inside{false};
    std::atomic<bool> letGo{false};

private:
    void hold()
    {
        inside = true;
        nTestSupport::waitUntil([this] { return letGo.load(); }, "the test lets the handler go");
    }
    const bool holdDMA_;
};

// A caller may delete a handler once its detach has returned: the detach
// must wait for a service that is still inside that handler, also when
// another source keeps the bridge interrupt on.
TEST(InterruptManagerConcurrency, ADetachReturnsOnlyAfterTheServiceHasLeftTheHandler)
{
    const struct {
        const char* name;
        bool dma;
    } cases[] = {{"the DMA handler, while the status push stays", true},
                 {"the status-push handler, while a DMA handler stays", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nStandIn::resetAll();
        tManagerOnBoard on;
        ASSERT_EQ(on.made.code, 0);
        auto& manager = on.manager;
        nQVTRAW100::tStatus2 status;
        tHeldHandlers handlers(c.dma);
        manager->attachStatusPushHandler(&handlers, status);
        manager->attachDMAHandler(&handlers, 3, status);

        std::atomic<bool> detached{false};
        {
            nTestSupport::tTestThread interrupt([&] { on.board.bridge().interrupts().raiseDMACause(3, 0x8000); });
            EXPECT_TRUE(nTestSupport::waitUntil([&] { return handlers.inside.load(); }, "the service enters the handler"));
            nTestSupport::tTestThread detacher([&] {
                nQVTRAW100::tStatus2 local;
                if (c.dma) manager->detachDMAHandler(3, local);
                else manager->detachStatusPushHandler(local);
                detached = true;
            });
            // Either the detach waits for the service lock, or it has returned
            // while the service is still inside the handler.
            nTestSupport::waitUntil([&] { return nStandIn::spinLockWaitsInProgress() != 0 || detached.load(); },
                                    "the detach waits for the service or returns");
            EXPECT_FALSE(detached.load()) << "the detach returned while the service was inside the handler";
            handlers.letGo = true;
        }
        EXPECT_TRUE(detached.load());

        if (c.dma) manager->detachStatusPushHandler(status);
        else manager->detachDMAHandler(3, status);
        EXPECT_EQ(status.code, 0);
        on.entries.unregister();
        manager.reset();
    }
    nStandIn::resetAll();
}

} // namespace
