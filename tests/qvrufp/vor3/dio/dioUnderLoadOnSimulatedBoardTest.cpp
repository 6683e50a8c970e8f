// The digital I/O of the board under load: eight threads read, write and turn
// the directions of all three line groups over the bus object on the
// simulated board while the board's watchdog expires and is cleared through
// the interrupt road, the board's input lines change under the readers, and a
// change-detection acquisition streams the edges it is given. Bounded in
// time; built to run under the thread sanitizer. Every matching edge is a
// sample, in order and with the lines as they were; none comes after stop.

#include "qvrufp/vor3/dio/tPCIe8823DIOSubsystem.h"

#include "nQVKRB100/tRecordingSchedulerAction.h"
#include "nQVTULV100/tRecordingOutputStream.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvtraw/statusCodes.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"
#include "qvvor3/tHollinInterruptProxy.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "qvvor3/tStatusPushingInterruptResolver.h"
#include "qvvor3/tVOR3InterruptManager.h"
#include "qvvor3/tVorEndpointRegMap.h"

#include "platform/tStandInFixture.h"
#include "support/simulatedBlockAccessor.h"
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
// driver builds it (proxy, manager, per controller a status-push resolver and
// the general dispatcher for word 10), and the DIO subsystem over the bus.
class DIOUnderLoad : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        for (unsigned c = 0; c < nQVMERLR100::kKivChipCount; ++c)
            chips.append(nQVMERLR100::kKivChipDescriptors[c], status);
        bus.reset(new (nQVMIRLS100::kAllocDefault)
                      nQVVOR3100::tHollinVOR3Bus(0, &board.deviceNode(), &chips, guid, status));
        ASSERT_FALSE(status.isFatal());
        manager.reset(new nQVVOR3100::tVOR3InterruptManager(&bridge, &dma, 8, 3, false, 16, &status));
        proxy = std::make_unique<nQVVOR3100::tHollinInterruptProxy>(manager.get(), 1, &board.deviceNode().busDevice(),
                                                                    &bridge, 0, status);
        for (unsigned c = 0; c < 2; ++c) {
            endpointBus[c] = nTestSupport::simulatedBlockAccessor(board, c, 0, 0x2838, 0x2200, status);
            endpoint[c] = std::make_unique<nQVVOR3100::tVorEndpointRegMap>(endpointBus[c].get(), &status);
            resolver[c] = std::make_unique<nQVVOR3100::tStatusPushingInterruptResolver>(endpoint[c].get(), status);
            general[c] = std::make_unique<nQVVOR3100::tVOR3GeneralInterruptDispatcher>(
                bus->getBrdServices(static_cast<uint8_t>(c), status), status);
            resolver[c]->setDispatcher(general[c].get(), 10, status);
            proxy->addStatusPushResolver(resolver[c].get(), c * 24, 22, status);
            auto& base = endpoint[c]->reg<nQVVOR3100::tVorEndpointRegMap::tMSI_BaseAddressReg>();
            base.setMSI_BaseAddress(c * 24, &status);
            base.flush(&status, false);
            endpointBus[c]->write32(0x78, 0x400, &status);   // word 10 on
        }
        proxy->attach(status);
        subsystem = std::make_unique<tPCIe8823DIOSubsystem>(general[0].get(), bus.get(), identity, status);
        ASSERT_FALSE(status.isFatal());
        for (auto* d : subsystem->getDelegators()) d->configure(nullptr, 0, status);
        ASSERT_FALSE(status.isFatal());

        changeDetection = std::make_unique<nTestRig::tChangeDetectionBoard>(status);
        ASSERT_FALSE(status.isFatal());
    }
    void TearDown() override
    {
        changeDetection.reset();
        subsystem.reset();
        tStatus2 local;
        for (unsigned c = 0; c < 2; ++c) endpointBus[c]->write32(0x78, 0x7FF0000, &local);
        proxy->detach(local);
        for (unsigned c = 0; c < 2; ++c) proxy->removeStatusPushResolver(resolver[c].get(), local);
        for (unsigned c = 0; c < 2; ++c) {
            general[c].reset();
            resolver[c].reset();
        }
        proxy.reset();
        manager.reset();
        bus.reset();
        tStandInFixture::TearDown();
    }

    nSim::tSimulatedBoard board;
    nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x10000};
    nQVMERLR100::nQVMIRL000::tDMAConfiguration dma{2, nullptr};
    tStatus2 status;
    nQVMERLR100::tDeviceIdentity identity;
    nQVVOR3100::tHollinVOR3Bus::tChipDescriptors chips;
    nQVVNT100::tGUID guid{0x88230000C4C40001ull, 1};
    std::unique_ptr<nQVVOR3100::tHollinVOR3Bus> bus;
    std::unique_ptr<nQVVOR3100::tVOR3InterruptManager> manager;
    std::unique_ptr<nQVVOR3100::tHollinInterruptProxy> proxy;
    std::unique_ptr<nQVVOR3100::tHollinVOR3BusAccessor> endpointBus[2];
    std::unique_ptr<nQVVOR3100::tVorEndpointRegMap> endpoint[2];
    std::unique_ptr<nQVVOR3100::tStatusPushingInterruptResolver> resolver[2];
    std::unique_ptr<nQVVOR3100::tVOR3GeneralInterruptDispatcher> general[2];
    std::unique_ptr<tPCIe8823DIOSubsystem> subsystem;
    std::unique_ptr<nTestRig::tChangeDetectionBoard> changeDetection;
};

// A refusal the watchdog's rules allow while lines are held or barred.
bool watchdogRefusal(int32_t code)
{
    return code == nQVTRAW100::kWriteToWatchdogHeldLine || code == nQVTRAW100::kWriteToBarredLine ||
           code == nQVTRAW100::kWatchdogDrivenLineMadeInput;
}

TEST_F(DIOUnderLoad, GroupsWatchdogAndChangeDetectionTogetherLoseNothingAndRaceNothing)
{
    const auto& groups = subsystem->getDelegators();
    ASSERT_EQ(groups.size(), 3u);
    auto* primitive = subsystem->getWatchdogPrimitive();
    auto* handler = subsystem->getWatchdogInterruptHandler();

    // Expiry drives port lines 0-3 of each controller and function line 1,
    // and makes port lines 4-5 inputs.
    tWatchdogExpirationState records[12] = {};
    records[0].lineMask = 0x3F;
    records[0].modeBits = 0x30;
    records[0].firstState = 0x0F;
    records[0].secondState = 0x0A;
    records[4].lineMask = 0x02;
    records[4].firstState = 0x02;
    records[4].secondState = 0x02;
    records[8].lineMask = 0x0F;
    records[8].firstState = 0x05;
    records[8].secondState = 0x05;
    primitive->setExpirationStates(records, 12, status);
    handler->setWatchdogLines(records, 12, status);
    primitive->setTimeout(100, status);
    handler->attach(status);
    handler->enableInterrupt(status);
    primitive->start(status);
    ASSERT_FALSE(status.isFatal());

    // Change detection: rising edges of the first controller's port 0,
    // falling edges of the second's port 3 (lines 24-31), streamed.
    auto* acquisition = changeDetection->primitive.get();
    nQVTULV100::tRecordingOutputStream stream;
    nQVKRB100::tRecordingSchedulerAction callback;
    nQVMERLR100::tChangeDetectionConfiguration configuration;
    configuration.chip0PortEnables = 0x000000FF;
    configuration.chip1PortEnables = 0xFF000000;
    configuration.chip0PortRising = 0x000000FF;
    configuration.chip1PortFalling = 0xFF000000;
    configuration.sampleSize = 2;
    acquisition->setConfiguration(configuration, status);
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
            auto* group = groups[t % 3];
            while (running.load(std::memory_order_relaxed)) {
                const uint32_t mask = random();
                tStatus2 local;
                switch (random() % 3) {
                case 0: {
                    uint32_t value = 0;
                    if (!group->read(mask, &value, local)) ++unexpected;
                    break;
                }
                case 1:
                    if (!group->write(mask, random(), local) && !watchdogRefusal(local.code)) ++unexpected;
                    break;
                default:
                    group->setDirection(mask, random() % 2, local);
                    if (local.isFatal() && !watchdogRefusal(local.code)) ++unexpected;
                    break;
                }
                if (local.isFatal() && !watchdogRefusal(local.code)) ADD_FAILURE() << "group " << t % 3 << " code " << local.code;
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
                if (!handler->isExpired(local)) ++unexpected;
                ++expiries;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            handler->clearExpiration(local);
            if (local.isFatal()) ADD_FAILURE() << "watchdog code " << local.code;
        }
    });

    // The outside world moves the board's inputs under the readers.
    threads.emplace_back([&] {
        std::mt19937 random(7);
        while (running.load(std::memory_order_relaxed)) {
            board.controller(random() % 2).lines().forcePortLines(random());
            board.controller(random() % 2).lines().forceFunctionLines(static_cast<uint16_t>(random()));
            std::this_thread::yield();
        }
    });

    // Edges for change detection: one thread, so each event is served before
    // the next; every matching edge is one sample of the lines as they are.
    std::vector<std::vector<uint8_t>> expected;
    uint32_t lines0 = 0, lines1 = 0;
    auto& chip0 = changeDetection->chip0;
    auto& chip1 = changeDetection->chip1;
    std::mt19937 random(3);
    uint64_t edges = 0;
    while (tClock::now() < deadline) {
        const unsigned pick = random() % 4;
        const unsigned line = pick < 2 ? random() % 8 : 24 + random() % 8;
        const bool firstController = pick % 2 == 0;
        auto& chip = firstController ? chip0 : chip1;
        uint32_t& lines = firstController ? lines0 : lines1;
        const uint32_t after = lines ^ (1u << line);
        // Matching: rising on the first controller's lines 0-7, falling on
        // the second's lines 24-31. The other toggles are no events.
        const bool matching = firstController ? (line < 8 && (after & (1u << line)) != 0)
                                              : (line >= 24 && (after & (1u << line)) == 0);
        chip.setLines(after, 0);
        lines = after;
        ++edges;
        if (matching)
            expected.push_back({static_cast<uint8_t>(lines0 & 0xFF), static_cast<uint8_t>(lines1 >> 24)});
    }
    running = false;
    for (auto& thread : threads) thread.join();

    acquisition->stop(status);
    const bool lost = acquisition->clearOverflow();
    const std::size_t atStop = stream.sampleCount();
    // After stop: edges, but no sample.
    for (unsigned i = 0; i < 16; ++i) {
        chip0.togglePortLine(i % 8);
        chip1.togglePortLine(24 + i % 8);
    }
    EXPECT_EQ(stream.sampleCount(), atStop);
    acquisition->detachInterruptHandlers(status);
    EXPECT_FALSE(status.isFatal());

    const auto samples = stream.samples();
    EXPECT_FALSE(lost);
    EXPECT_EQ(samples.size(), expected.size());
    EXPECT_EQ(samples, expected);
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
    auto* acquisition = changeDetection->primitive.get();
    nQVMERLR100::tChangeDetectionConfiguration configuration;
    configuration.chip0PortEnables = 0x000000FF;
    configuration.chip1PortEnables = 0xFF000000;
    configuration.chip0PortRising = 0x000000FF;
    configuration.chip1PortFalling = 0xFF000000;
    configuration.sampleSize = 2;

    const auto deadline = tClock::now() + kRunFor;
    uint64_t totalEdges = 0, totalSamples = 0;
    unsigned rounds = 0, roundsWithLoss = 0;
    while (tClock::now() < deadline) {
        nQVTULV100::tRecordingOutputStream stream;
        acquisition->setConfiguration(configuration, status);
        acquisition->setOutputStream(&stream, status);
        acquisition->attachInterruptHandlers(status);
        acquisition->start(status);
        ASSERT_FALSE(status.isFatal());
        std::atomic<uint64_t> matching{0};
        auto fire = [&](unsigned chipIndex, unsigned seed) {
            auto& chip = changeDetection->chip(chipIndex);
            std::mt19937 random(seed);
            uint32_t lines = 0;
            chip.withLock([&] { lines = chip.changeDetection.portLines(); });
            for (unsigned i = 0; i < 2000; ++i) {
                const unsigned line = chipIndex == 0 ? random() % 8 : 24 + random() % 8;
                lines ^= 1u << line;
                const bool rose = (lines & (1u << line)) != 0;
                chip.setLines(lines, 0);
                if (chipIndex == 0 ? rose : !rose) ++matching;
            }
        };
        std::thread first(fire, 0, 11 + rounds);
        std::thread second(fire, 1, 97 + rounds);
        first.join();
        second.join();
        acquisition->stop(status);
        const bool lost = acquisition->clearOverflow();
        const std::size_t samples = stream.sampleCount();
        changeDetection->chip0.togglePortLine(0);
        changeDetection->chip0.togglePortLine(0);
        changeDetection->chip1.togglePortLine(31);
        EXPECT_EQ(stream.sampleCount(), samples);
        acquisition->detachInterruptHandlers(status);
        ASSERT_FALSE(status.isFatal());
        EXPECT_LE(samples, matching.load());
        if (samples < matching.load()) {
            EXPECT_TRUE(lost) << "round " << rounds << ": " << matching.load() - samples << " edges unaccounted for";
            ++roundsWithLoss;
        }
        totalEdges += matching.load();
        totalSamples += samples;
        ++rounds;
    }
    std::printf("rounds %u lossy %u edges %llu samples %llu\n", rounds, roundsWithLoss, (unsigned long long)totalEdges, (unsigned long long)totalSamples);
    EXPECT_GT(rounds, 0u);
}

} // namespace
