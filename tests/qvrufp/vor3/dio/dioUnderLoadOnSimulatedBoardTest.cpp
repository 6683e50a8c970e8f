// The digital I/O of the board under load: eight threads read, write and turn
// the directions of all three line groups over the bus object on the
// simulated board while the board's watchdog expires and is cleared through
// the interrupt road, the board's input lines change under the readers, and a
// change-detection acquisition on the board streams the edges the outside
// world gives its lines. Bounded in time; built to run under the thread
// sanitizer. Every matching edge is a sample or is reported lost; none comes
// after stop.

#include "qvrufp/vor3/dio/tChangeDetectionDispatcherSource.h"
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"
#include "qvrufp/vor3/dio/tPCIe8823DIOSubsystem.h"

#include "nQVKRB100/tRecordingSchedulerAction.h"
#include "nQVTULV100/tRecordingOutputStream.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvtraw/statusCodes.h"
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"
#include "qvvor3/tHollinInterruptProxy.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "qvvor3/tStatusPushingInterruptResolver.h"
#include "qvvor3/tVOR3PageList.h"
#include "qvvor3/tVorEndpointRegMap.h"

#include "platform/tStandInFixture.h"
#include "support/boundedWait.h"
#include "support/tChangeDetectionRig.h"
#include "tControllerModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace nQVMERLP100;
using nQVTRAW100::tStatus2;
using nQVYSK000::tWatchdogExpirationState;
using tClock = std::chrono::steady_clock;

namespace {

constexpr auto kRunFor = std::chrono::milliseconds(1500);
constexpr unsigned kDIOThreads = 8;

// The bus object on the simulated board with the interrupt road as the board
// driver builds it (proxy, per controller a status-push resolver with the
// digital-input dispatcher for word 6 and the general dispatcher for word
// 10), the DIO subsystem over the bus, and the change-detection primitive
// over the bus's blocks with source 0 of each digital-input dispatcher.
class DIOUnderLoad : public tStandInFixture {
protected:
    static constexpr uint32_t kRecordWordsOn = 0x78;

    void SetUp() override
    {
        tStandInFixture::SetUp();
        for (unsigned c = 0; c < nQVMERLR100::kKivChipCount; ++c)
            chips.append(nQVMERLR100::kKivChipDescriptors[c], status);
        bus.reset(new (nQVMIRLS100::kAllocDefault)
                      nQVVOR3100::tHollinVOR3Bus(0, &board.deviceNode(), &chips, guid, status));
        ASSERT_FALSE(status.isFatal());
        proxy = std::make_unique<nQVVOR3100::tHollinInterruptProxy>(bus->getInterruptManager(), 1, bus->getBusDevice(),
                                                                    bus->getBridgeRegisters(), 0, status);
        for (uint8_t c = 0; c < 2; ++c) {
            manager[c] = bus->getStatusPushMemoryManager(c, status);
            ASSERT_NE(manager[c], nullptr);
            pushMemory[c].allocate(manager[c]->getSize(), false, status, 0);
            manager[c]->setMemory(&pushMemory[c], status);
            nQVVOR3100::tVorEndpointRegMap* endpoint = bus->getVorEndpointRegMap(c, status);
            resolver[c] = std::make_unique<nQVVOR3100::tStatusPushingInterruptResolver>(endpoint, status);
            digitalInput[c] = std::make_unique<nQVVOR3100::tVOR3DIInterruptDispatcher>(bus->getDI(c, status), status);
            general[c] = std::make_unique<nQVVOR3100::tVOR3GeneralInterruptDispatcher>(bus->getBrdServices(c, status),
                                                                                       status);
            resolver[c]->setDispatcher(digitalInput[c].get(), 6, status);
            resolver[c]->setDispatcher(general[c].get(), 10, status);
            proxy->addStatusPushResolver(resolver[c].get(), c * 24, 22, status);
            auto& base = endpoint->reg<nQVVOR3100::tVorEndpointRegMap::tMSI_BaseAddressReg>();
            base.setMSI_BaseAddress(c * 24, &status);
            base.flush(&status, false);
            board.writeRegister(board.controller(c).base() + kRecordWordsOn, 32, 0x440);   // words 6 and 10 on
            source[c] = std::make_unique<tChangeDetectionDispatcherSource>(digitalInput[c].get());
        }
        proxy->attach(status);
        subsystem = std::make_unique<tPCIe8823DIOSubsystem>(general[0].get(), bus.get(), identity, status);
        ASSERT_FALSE(status.isFatal());
        for (auto* d : subsystem->getDelegators()) d->configure(nullptr, 0, status);
        acquisition = std::make_unique<tPCIe8823ChangeDetectionPrimitive>(
            bus->getDIHelper(0, status), bus->getDIHelper(1, status), bus->getTriggers(0, status),
            bus->getTriggers(1, status), source[0].get(), source[1].get(), manager[0], manager[1], status);
        ASSERT_FALSE(status.isFatal());
    }
    void TearDown() override
    {
        acquisition.reset();
        subsystem.reset();
        tStatus2 local;
        for (unsigned c = 0; c < 2; ++c) board.writeRegister(board.controller(c).base() + kRecordWordsOn, 32, 0x7FF0000);
        proxy->detach(local);
        for (unsigned c = 0; c < 2; ++c) proxy->removeStatusPushResolver(resolver[c].get(), local);
        for (unsigned c = 0; c < 2; ++c) {
            source[c].reset();
            digitalInput[c].reset();
            general[c].reset();
            resolver[c].reset();
            // Its own status: a failed step above must not keep the pages.
            tStatus2 scratch;
            pushMemory[c].free(scratch);
        }
        proxy.reset();
        bus.reset();
        tStandInFixture::TearDown();
    }
    // Rising edges of the first controller's port 0, falling edges of the
    // second's port 3 (lines 24-31: port 11 of the board), streamed.
    static nQVMERLR100::tChangeDetectionConfiguration twoPorts()
    {
        nQVMERLR100::tChangeDetectionConfiguration c;
        c.chip0PortEnables = 0x000000FF;
        c.chip1PortEnables = 0xFF000000;
        c.chip0PortRising = 0x000000FF;
        c.chip1PortFalling = 0xFF000000;
        c.sampleSize = 2;
        return c;
    }

    nSim::tSimulatedBoard board;
    tStatus2 status;
    nQVMERLR100::tDeviceIdentity identity;
    nQVVOR3100::tHollinVOR3Bus::tChipDescriptors chips;
    nQVVNT100::tGUID guid{0x88230000C4C40001ull, 1};
    std::unique_ptr<nQVVOR3100::tHollinVOR3Bus> bus;
    std::unique_ptr<nQVVOR3100::tHollinInterruptProxy> proxy;
    nQVVOR3100::tStatusPushMemoryManager* manager[2] = {nullptr, nullptr};
    nQVVOR3100::tVOR3PageList pushMemory[2];
    std::unique_ptr<nQVVOR3100::tStatusPushingInterruptResolver> resolver[2];
    std::unique_ptr<nQVVOR3100::tVOR3DIInterruptDispatcher> digitalInput[2];
    std::unique_ptr<nQVVOR3100::tVOR3GeneralInterruptDispatcher> general[2];
    std::unique_ptr<tChangeDetectionDispatcherSource> source[2];
    std::unique_ptr<tPCIe8823DIOSubsystem> subsystem;
    std::unique_ptr<tPCIe8823ChangeDetectionPrimitive> acquisition;
};

// A refusal the watchdog's rules allow while lines are held or barred.
bool watchdogRefusal(int32_t code)
{
    return code == nQVTRAW100::kWriteToWatchdogHeldLine || code == nQVTRAW100::kWriteToBarredLine ||
           code == nQVTRAW100::kWatchdogDrivenLineMadeInput;
}

// The lines change detection watches stay inputs the outside world drives:
// the groups' threads leave them alone, so every edge on them is counted.
constexpr uint32_t kWatchedLines[3] = {0x000000FF, 0, 0xFF000000};

TEST_F(DIOUnderLoad, GroupsWatchdogAndChangeDetectionTogetherLoseNothingAndRaceNothing)
{
    const auto& groups = subsystem->getDelegators();
    ASSERT_EQ(groups.size(), 3u);
    auto* primitive = subsystem->getWatchdogPrimitive();
    auto* handler = subsystem->getWatchdogInterruptHandler();

    // Expiry drives port lines 8-11 of each controller and function line 1,
    // and makes the first controller's port lines 12-13 inputs.
    tWatchdogExpirationState records[12] = {};
    records[1].lineMask = 0x3F;
    records[1].modeBits = 0x30;
    records[1].firstState = 0x0F;
    records[1].secondState = 0x0A;
    records[4].lineMask = 0x02;
    records[4].firstState = 0x02;
    records[4].secondState = 0x02;
    records[9].lineMask = 0x0F;
    records[9].firstState = 0x05;
    records[9].secondState = 0x05;
    primitive->setExpirationStates(records, 12, status);
    handler->setWatchdogLines(records, 12, status);
    primitive->setTimeout(100, status);
    handler->attach(status);
    handler->enableInterrupt(status);
    primitive->start(status);
    ASSERT_FALSE(status.isFatal());

    nQVTULV100::tRecordingOutputStream stream;
    nQVKRB100::tRecordingSchedulerAction callback;
    acquisition->setConfiguration(twoPorts(), status);
    acquisition->setOutputStream(&stream, status);
    acquisition->setEventCallback(&callback, status);
    acquisition->attachInterruptHandlers(status);
    acquisition->start(status);
    ASSERT_FALSE(status.isFatal());

    const auto deadline = tClock::now() + kRunFor;
    std::atomic<bool> running{true};
    std::atomic<unsigned> unexpected{0};
    std::atomic<uint64_t> operations{0};

    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kDIOThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(1000 + t);
            const unsigned index = t % 3;
            auto* group = groups[index];
            while (running.load(std::memory_order_relaxed)) {
                const uint32_t mask = random() & ~kWatchedLines[index];
                tStatus2 local;
                switch (random() % 3) {
                case 0: {
                    uint32_t value = 0;
                    group->read(mask, &value, local);
                    break;
                }
                case 1: group->write(mask, random(), local); break;
                default: group->setDirection(mask, static_cast<int32_t>(random() % 2), local); break;
                }
                if (local.isFatal() && !watchdogRefusal(local.code)) {
                    ++unexpected;
                    ADD_FAILURE() << "group " << index << " code " << local.code;
                }
                ++operations;
            }
        });
    }

    // The watchdog runs out, the road serves it, the handler clears it.
    std::atomic<unsigned> expiries{0};
    threads.emplace_back([&] {
        while (running.load(std::memory_order_relaxed)) {
            tStatus2 local;
            primitive->arm(false, local);
            if (board.controller(0).watchdog().elapse(1000)) {
                // Another thread raising an interrupt may be the one to serve it.
                nTestSupport::waitUntil([&] { return handler->isExpired(local); },
                                        "an expiry reaches the handler");
                ++expiries;
            }
            // Paces the expiries; nothing rests on its length.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            handler->clearExpiration(local);
            if (local.isFatal()) ADD_FAILURE() << "watchdog code " << local.code;
        }
    });

    // The outside world moves the other inputs under the readers.
    threads.emplace_back([&] {
        std::mt19937 random(7);
        while (running.load(std::memory_order_relaxed)) {
            board.controller(0).forcePortLine(8 + random() % 24, random() % 2 != 0);
            board.controller(1).forcePortLine(random() % 24, random() % 2 != 0);
            board.controller(random() % 2).forceFunctionLines(static_cast<uint16_t>(random()));
            std::this_thread::yield();
        }
    });

    // Edges on the watched lines from one thread. An event may be served on
    // another thread that raised an interrupt of its own, after the next
    // edge: then the board reports the overflow.
    uint64_t matching = 0;
    uint32_t watched0 = 0, watched1 = 0;
    std::mt19937 random(3);
    uint64_t edges = 0;
    while (tClock::now() < deadline) {
        const bool first = random() % 2 == 0;
        const unsigned line = first ? random() % 8 : 24 + random() % 8;
        uint32_t& lines = first ? watched0 : watched1;
        lines ^= 1u << line;
        const bool high = (lines & (1u << line)) != 0;
        board.controller(first ? 0 : 1).forcePortLine(line, high);
        ++edges;
        if (first ? high : !high) ++matching;
    }
    running = false;
    for (auto& thread : threads) thread.join();

    acquisition->stop(status);
    const bool lost = acquisition->clearOverflow();
    const std::size_t atStop = stream.sampleCount();
    // After stop: matching edges, but no sample.
    for (unsigned i = 0; i < 8; ++i) {
        board.controller(0).forcePortLine(i, (watched0 & (1u << i)) == 0);
        board.controller(1).forcePortLine(24 + i, (watched1 & (1u << (24 + i))) == 0);
    }
    EXPECT_EQ(stream.sampleCount(), atStop);
    acquisition->detachInterruptHandlers(status);
    EXPECT_FALSE(status.isFatal());

    // Every matching edge a sample, or the loss reported.
    EXPECT_LE(atStop, matching);
    if (atStop < matching) {
        EXPECT_TRUE(lost) << matching - atStop << " edges unaccounted for";
    }
    EXPECT_GT(atStop, 0u);
    EXPECT_EQ(unexpected.load(), 0u);
    EXPECT_GT(expiries.load(), 0u);
    EXPECT_GT(operations.load(), 0u);
    EXPECT_GT(edges, 0u);

    // The module is still whole: the watchdog clears and every group writes.
    tStatus2 after;
    handler->clearExpiration(after);
    EXPECT_FALSE(primitive->isExpired(after));
    for (auto* group : groups) {
        group->setDirection(0xFFFFFFFF, 1, after);
        EXPECT_TRUE(group->write(0xFFFFFFFF, 0x5A5A5A5A, after));
    }
    EXPECT_EQ(board.controller(0).lines().portLines(), 0x5A5A5A5Au);
    EXPECT_EQ(board.controller(1).lines().portLines(), 0x5A5A5A5Au);
    EXPECT_EQ(after.code, 0);
    primitive->stop(after);
    handler->detach(after);
}

// Each controller's edges come from its own thread, as each raises its own
// interrupt: served on two threads at once, while the acquisition is stopped
// and started again. Every matching edge fired while it ran is a sample or is
// reported lost; none comes after a stop.
TEST_F(DIOUnderLoad, ChangeDetectionServedFromBothControllersAtOnceAccountsForEveryEdge)
{
    const auto deadline = tClock::now() + kRunFor;
    unsigned rounds = 0;
    while (tClock::now() < deadline) {
        nQVTULV100::tRecordingOutputStream stream;
        acquisition->setConfiguration(twoPorts(), status);
        acquisition->setOutputStream(&stream, status);
        acquisition->attachInterruptHandlers(status);
        acquisition->start(status);
        ASSERT_FALSE(status.isFatal());
        std::atomic<uint64_t> matching{0};
        auto fire = [&](unsigned controller, unsigned seed) {
            std::mt19937 random(seed);
            uint32_t lines = board.controller(controller).lines().portLines();
            for (unsigned i = 0; i < 500; ++i) {
                const unsigned line = controller == 0 ? random() % 8 : 24 + random() % 8;
                lines ^= 1u << line;
                const bool high = (lines & (1u << line)) != 0;
                board.controller(controller).forcePortLine(line, high);
                if (controller == 0 ? high : !high) ++matching;
            }
        };
        std::thread first(fire, 0, 11 + rounds);
        std::thread second(fire, 1, 97 + rounds);
        first.join();
        second.join();
        acquisition->stop(status);
        const bool lost = acquisition->clearOverflow();
        const std::size_t samples = stream.sampleCount();
        const bool line0 = (board.controller(0).lines().portLines() & 1) != 0;
        board.controller(0).forcePortLine(0, !line0);
        board.controller(0).forcePortLine(0, line0);
        EXPECT_EQ(stream.sampleCount(), samples);
        acquisition->detachInterruptHandlers(status);
        ASSERT_FALSE(status.isFatal());
        EXPECT_LE(samples, matching.load());
        if (samples < matching.load()) {
            EXPECT_TRUE(lost) << "round " << rounds << ": " << matching.load() - samples << " edges unaccounted for";
        }
        ++rounds;
    }
    EXPECT_GT(rounds, 0u);
}

} // namespace
