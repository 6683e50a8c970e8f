// The DIO subsystem and its digital watchdog end to end on the simulated
// board: construction's register writes, arming, expiry on the board, the
// handler at the watchdog's interrupt source, safe states and inputs on the
// lines, refused writes, and the clear path. Also the handler's and the
// primitive's own rules, and a write racing an expiry.

#include "qvrufp/vor3/dio/tPCIe8823DIOSubsystem.h"

#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"
#include "qvvor3/tHollinInterruptProxy.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvvor3/tStatusPushingInterruptResolver.h"
#include "qvvor3/tVOR3InterruptManager.h"
#include "qvvor3/tVorEndpointRegMap.h"

#include "nQVRSK/registerWindow.h"
#include "platform/tStandInFixture.h"
#include "support/boundedWait.h"
#include "support/simulatedBlockAccessor.h"
#include "support/statusReport.h"
#include "tControllerModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace nQVMERLP100;
using nQVTRAW100::tStatus2;
using nQVYSK000::tWatchdogExpirationState;
using tTrace = std::vector<std::string>;

namespace {

// The blocks of both controllers as the bus object builds them.
class tSimulatedBlocks final : public iVOR3DIOBlockSource {
public:
    // Each controller gets four block accessors over the simulated board. In the trace, the first
    // controller's blocks appear at 0x20000 and the second's at 0x40000; for example,
    // board-services posting reads show as 0x00020060.
    tSimulatedBlocks(nSim::tSimulatedBoard& board, uint8_t chips, tStatus2& status) : chips_(chips)
    {
        for (unsigned c = 0; c < chips; ++c) {
            brdBus[c] = nTestSupport::simulatedBlockAccessor(board, c, 0x0, 0x7D, 0x60, status);
            diBus[c] = nTestSupport::simulatedBlockAccessor(board, c, 0x530, 0x80, 0x4, status);
            doBus[c] = nTestSupport::simulatedBlockAccessor(board, c, 0x4AC, 0x84, 0x0, status);
            trigBus[c] = nTestSupport::simulatedBlockAccessor(board, c, 0x0, 0x107, 0xDC, status);
            brd[c] = std::make_unique<nQVVOR3100::tBrdServices>(brdBus[c].get(), &status);
            di[c] = std::make_unique<nQVVOR3100::tDI>(diBus[c].get(), &status);
            dout[c] = std::make_unique<nQVVOR3100::tDO>(doBus[c].get(), &status);
            trig[c] = std::make_unique<nQVVOR3100::tTriggers>(trigBus[c].get(), &status);
        }
    }
    // Returns the count given to the constructor; the refusal tests pass 0 and 1 here.
    uint8_t getNumberOfChips() override { return chips_; }
    nQVVOR3100::tTriggers* getTriggers(uint8_t i, tStatus2& s) override { return pick(trig, i, s); }
    nQVVOR3100::tDI* getDI(uint8_t i, tStatus2& s) override { return pick(di, i, s); }
    nQVVOR3100::tDO* getDO(uint8_t i, tStatus2& s) override { return pick(dout, i, s); }
    nQVVOR3100::tBrdServices* getBrdServices(uint8_t i, tStatus2& s) override { return pick(brd, i, s); }

    std::unique_ptr<nQVVOR3100::tHollinVOR3BusAccessor> brdBus[2], diBus[2], doBus[2], trigBus[2];
    std::unique_ptr<nQVVOR3100::tBrdServices> brd[2];
    std::unique_ptr<nQVVOR3100::tDI> di[2];
    std::unique_ptr<nQVVOR3100::tDO> dout[2];
    std::unique_ptr<nQVVOR3100::tTriggers> trig[2];

private:
    // Returns nullptr with -50150 when the status is already fatal or the index is at or past the
    // chip count. With one chip, asking for controller 1 fails this way.
    template <class T>
    T* pick(std::unique_ptr<T> (&maps)[2], uint8_t i, tStatus2& s)
    {
        if (s.isFatal() || i >= chips_) {
            s.setCode(-50150, QV_COMPONENT, "qvvor3/tHollinVOR3Bus", 107);
            return nullptr;
        }
        return maps[i].get();
    }
    uint8_t chips_;
};

// The interrupt road as the board driver builds it: the proxy on the
// platform and the interrupt manager, per controller a status-push resolver
// with the general dispatcher for word 10, the controller's slot at
// 24 x controller, word 10 turned on.
class WatchdogOnTheBoard : public tStandInFixture {
protected:
    // Order matters here: the blocks come before the dispatchers that use their board services.
    // Both resolvers are registered before the proxy attaches.
    void SetUp() override
    {
        tStandInFixture::SetUp();
        blocks = std::make_unique<tSimulatedBlocks>(board, 2, status);
        manager.reset(new nQVVOR3100::tVOR3InterruptManager(&bridge, &dma, 8, 3, false, 16, &status));
        proxy = std::make_unique<nQVVOR3100::tHollinInterruptProxy>(manager.get(), 1, &board.deviceNode().busDevice(),
                                                                    &bridge, 0, status);
        for (unsigned c = 0; c < 2; ++c) {
            endpointBus[c] = nTestSupport::simulatedBlockAccessor(board, c, 0, 0x2838, 0x2200, status);
            endpoint[c] = std::make_unique<nQVVOR3100::tVorEndpointRegMap>(endpointBus[c].get(), &status);
            resolver[c] = std::make_unique<nQVVOR3100::tStatusPushingInterruptResolver>(endpoint[c].get(), status);
            general[c] = std::make_unique<nQVVOR3100::tVOR3GeneralInterruptDispatcher>(blocks->brd[c].get(), status);
            resolver[c]->setDispatcher(general[c].get(), 10, status);
            proxy->addStatusPushResolver(resolver[c].get(), c * 24, 22, status);
            auto& base = endpoint[c]->reg<nQVVOR3100::tVorEndpointRegMap::tMSI_BaseAddressReg>();
            // The MSI base for each controller equals the slot it was registered at, c * 24, so
            // the two agree.
            base.setMSI_BaseAddress(c * 24, &status);
            base.flush(&status, false);
            // 0x400 is bit 10, the same word the general dispatcher was set on.
            endpointBus[c]->write32(0x78, 0x400, &status);   // word 10 on
        }
        proxy->attach(status);
        ASSERT_FALSE(status.isFatal());
    }
    // Builds on the first controller's general dispatcher, then configures every delegator with no
    // configuration data.
    void build()
    {
        subsystem = std::make_unique<tPCIe8823DIOSubsystem>(general[0].get(), blocks.get(), identity, status);
        ASSERT_FALSE(status.isFatal());
        for (auto* d : subsystem->getDelegators()) d->configure(nullptr, 0, status);
    }
    // Trace capture is stopped first so that a test which failed inside a capture leaves none
    // running. The subsystem goes before the dispatchers it was built on. A local status keeps
    // teardown errors out of the test's status.
    void TearDown() override
    {
        nStandIn::stopTraceCapture();
        subsystem.reset();
        tStatus2 local;
        for (unsigned c = 0; c < 2; ++c) endpointBus[c]->write32(0x78, 0x7FF0000, &local);
        proxy->detach(local);
        // Resolvers are removed only after detach, and dispatchers and resolvers are destroyed
        // before the proxy, which is destroyed before the manager.
        for (unsigned c = 0; c < 2; ++c) proxy->removeStatusPushResolver(resolver[c].get(), local);
        for (unsigned c = 0; c < 2; ++c) {
            general[c].reset();
            resolver[c].reset();
        }
        proxy.reset();
        manager.reset();
        tStandInFixture::TearDown();
    }
    // The board's watchdog runs out; its interrupt takes the road.
    void expire() { ASSERT_TRUE(board.controller(0).watchdog().elapse(1000)); }
    // Counts secondary services on source 0 of the first controller's dispatcher. Tests use it as
    // the number of expiries that reached the handler.
    unsigned watchdogServices() { return general[0]->source(0)->secondaryCount(); }

    nSim::tSimulatedBoard board;
    // The bridge registers sit over the simulated board's window, with a size of 0x10000.
    nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x10000};
    nQVMERLR100::nQVMIRL000::tDMAConfiguration dma{2, nullptr};
    tStatus2 status;
    nQVMERLR100::tDeviceIdentity identity;
    std::unique_ptr<tSimulatedBlocks> blocks;
    std::unique_ptr<nQVVOR3100::tVOR3InterruptManager> manager;
    std::unique_ptr<nQVVOR3100::tHollinInterruptProxy> proxy;
    std::unique_ptr<nQVVOR3100::tHollinVOR3BusAccessor> endpointBus[2];
    std::unique_ptr<nQVVOR3100::tVorEndpointRegMap> endpoint[2];
    std::unique_ptr<nQVVOR3100::tStatusPushingInterruptResolver> resolver[2];
    std::unique_ptr<nQVVOR3100::tVOR3GeneralInterruptDispatcher> general[2];
    std::unique_ptr<tPCIe8823DIOSubsystem> subsystem;
};

TEST_F(WatchdogOnTheBoard, ConstructionSelectsStaticOutputsThenResetsTheWatchdog)
{
    nStandIn::startTraceCapture();
    subsystem = std::make_unique<tPCIe8823DIOSubsystem>(general[0].get(), blocks.get(), identity, status);
    const tTrace trace = nStandIn::stopTraceCapture();
    ASSERT_FALSE(status.isFatal());

    tTrace expected;
    char line[64];
    // For each controller, sixteen byte writes of 0x10 to offsets 0xBA-0xC9 open the construction
    // trace.
    for (unsigned base : {0x20000u, 0x40000u}) {
        for (unsigned i = 0; i < 16; ++i) {
            std::snprintf(line, sizeof line, "W8 0x%08x 0x10", base + 0xBA + i);
            expected.push_back(line);
        }
    }
    // These are the same key and configuration values the strategy test expects at 0x6E and 0x6C,
    // here on both controller bases.
    expected.insert(expected.end(), {"R32 0x000200dc 0x00000000", "R32 0x000400dc 0x00000000",
                                     // arm(false), both controllers
                                     "W16 0x0002006e 0x0640", "R32 0x00020060 0x00000000",
                                     "W16 0x0004006e 0x0640", "R32 0x00040060 0x00000000",
                                     // stop: bit 9 set on both
                                     "W16 0x0002006c 0x0200", "R32 0x00020060 0x00000000", "R32 0x00020060 0x00000000",
                                     "W16 0x0004006c 0x0200", "R32 0x00040060 0x00000000", "R32 0x00040060 0x00000000",
                                     // clearExpiration
                                     "W16 0x0002006e 0x0640", "W16 0x0002006e 0xc1ea", "R32 0x00020060 0x00000000",
                                     "W16 0x0004006e 0x0640", "W16 0x0004006e 0xc1ea", "R32 0x00040060 0x00000000"});
    // Only the prefix is compared. The writes that follow, for the zero expiration states, are
    // checked through the clear counts instead.
    ASSERT_GE(trace.size(), expected.size());
    EXPECT_EQ(tTrace(trace.begin(), trace.begin() + expected.size()), expected);
    // Then every port's expiration state zero: modes and safe states written.
    EXPECT_EQ(board.controller(0).boardServices().watchdog().clears, 1u);
    EXPECT_EQ(board.controller(1).boardServices().watchdog().clears, 1u);

    const auto& delegators = subsystem->getDelegators();
    ASSERT_EQ(delegators.size(), 3u);
    for (auto* d : delegators) EXPECT_NE(d, nullptr);
    EXPECT_NE(subsystem->getWatchdogPrimitive(), nullptr);
    EXPECT_FALSE(subsystem->getWatchdogPrimitive()->isExpired(status));
}

TEST_F(WatchdogOnTheBoard, ABusWithoutControllersBuildsNothingAndOneControllerIsRefused)
{
    // With no controllers nothing is built, and no error is reported.
    tSimulatedBlocks none(board, 0, status);
    tPCIe8823DIOSubsystem empty(general[0].get(), &none, identity, status);
    EXPECT_FALSE(status.isFatal());
    EXPECT_TRUE(empty.getDelegators().empty());
    EXPECT_EQ(empty.getWatchdogPrimitive(), nullptr);

    tSimulatedBlocks one(board, 1, status);
    tPCIe8823DIOSubsystem half(general[0].get(), &one, identity, status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50150, "qvrufp/vor3/dio/tPCIe8823DIOSubsystem", 56));
    // Each refusal leaves its code in status, so status is cleared before the next case.
    status.clear();
    // The cast selects the constructor that takes the bus object.
    tPCIe8823DIOSubsystem noBus(general[0].get(), static_cast<nQVVOR3100::tHollinVOR3Bus*>(nullptr), identity, status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50150, "qvrufp/vor3/dio/tPCIe8823DIOSubsystem", 56));
    status.clear();
    tPCIe8823DIOSubsystem noDispatcher(nullptr, blocks.get(), identity, status);
    EXPECT_EQ(status.code, -50004);
}

TEST_F(WatchdogOnTheBoard, ExpiryDrivesSafeStatesRefusesHeldLinesAndTheClearBarsOrReleasesThem)
{
    build();
    auto* group0 = subsystem->getDelegators()[0];
    auto* group1 = subsystem->getDelegators()[1];
    auto* primitive = subsystem->getWatchdogPrimitive();
    auto* handler = subsystem->getWatchdogInterruptHandler();
    auto& lines0 = board.controller(0).lines();

    // Port lines 0-7 outputs at 0x0F; lines 0-3 driven to safe 1010 on
    // expiry, lines 4-5 become inputs; function line 1 of the first
    // controller driven to 1.
    group0->setDirection(0x000000FF, 1, status);
    ASSERT_TRUE(group0->write(0x000000FF, 0x0F, status));
    group1->setDirection(0x00000002, 1, status);
    lines0.forcePortLines(0x00000030);
    tWatchdogExpirationState records[12] = {};
    records[0].lineMask = 0x3F;
    records[0].modeBits = 0x30;
    records[0].firstState = 0x0F;
    records[0].secondState = 0x0A;
    records[4].lineMask = 0x02;
    records[4].firstState = 0x02;
    records[4].secondState = 0x02;
    primitive->setExpirationStates(records, 12, status);
    handler->setWatchdogLines(records, 12, status);
    primitive->setTimeout(500, status);
    handler->attach(status);
    handler->enableInterrupt(status);
    primitive->start(status);
    primitive->arm(false, status);
    ASSERT_FALSE(status.isFatal());
    EXPECT_EQ(lines0.portLines() & 0xFF, 0x0Fu);

    expire();
    EXPECT_EQ(watchdogServices(), 1u);
    EXPECT_TRUE(primitive->isExpired(status));
    EXPECT_EQ(lines0.portLines() & 0xFF, 0x3Au);   // lines 0-3 safe 1010, 4-5 forced 11, 6-7 as written
    EXPECT_EQ(lines0.drivenPortLines() & 0xFF, 0xCFu);
    EXPECT_EQ(lines0.functionLines() & 0x2, 0x2);

    EXPECT_FALSE(group0->write(0x00000010, 0, status));
    EXPECT_EQ(status.code, -200678);
    status.clear();
    EXPECT_TRUE(group0->write(0x000000C0, 0, status));
    group0->setDirection(0x00000001, 0, status);
    EXPECT_EQ(status.code, -200712);
    status.clear();
    // Arming while expired writes no key.
    const size_t keys = board.controller(0).boardServices().watchdog().keys.size();
    primitive->arm(false, status);
    EXPECT_EQ(board.controller(0).boardServices().watchdog().keys.size(), keys);

    handler->clearExpiration(status);
    ASSERT_FALSE(status.isFatal());
    EXPECT_FALSE(primitive->isExpired(status));
    EXPECT_FALSE(lines0.heldForWatchdog());
    // Driven lines keep their safe values as outputs; held lines not driven
    // (4, 5) are inputs now and barred, having been outputs.
    EXPECT_EQ(lines0.portLines() & 0xFF, 0x3Au);
    EXPECT_EQ(lines0.drivenPortLines() & 0xFF, 0xCFu);
    EXPECT_EQ(group0->getBarredLines(), 0x30u);
    EXPECT_FALSE(group0->write(0x00000010, 0, status));
    EXPECT_EQ(status.code, -201433);
    status.clear();
    EXPECT_TRUE(group0->write(0x0000000F, 0x5, status));
    EXPECT_EQ(lines0.portLines() & 0x0F, 0x5u);
    group0->setDirection(0x00000030, 1, status);
    EXPECT_TRUE(group0->write(0x00000030, 0, status));
    EXPECT_EQ(lines0.portLines() & 0x30, 0u);
    EXPECT_FALSE(status.isFatal());
}

// Over the bus object itself: its blocks of both controllers serve the groups.
TEST(DIOSubsystemOverTheBus, BuildsTheThreeGroupsOverTheBusBlocks)
{
    nStandIn::resetAll();
    nSim::tSimulatedBoard board;
    tStatus2 status;
    nQVVOR3100::tHollinVOR3Bus::tChipDescriptors chips;
    for (unsigned c = 0; c < nQVMERLR100::kKivChipCount; ++c) chips.append(nQVMERLR100::kKivChipDescriptors[c], status);
    nQVVNT100::tGUID guid{0x88230000C4C40001ull, 1};
    {
        std::unique_ptr<nQVVOR3100::tHollinVOR3Bus> bus(new (nQVMIRLS100::kAllocDefault)
                                                            nQVVOR3100::tHollinVOR3Bus(0, &board.deviceNode(), &chips, guid, status));
        ASSERT_FALSE(status.isFatal());
        nQVVOR3100::tVOR3GeneralInterruptDispatcher general(bus->getBrdServices(0, status), status);
        nQVMERLR100::tDeviceIdentity identity;
        {
            tPCIe8823DIOSubsystem subsystem(&general, bus.get(), identity, status);
            ASSERT_FALSE(status.isFatal());
            ASSERT_EQ(subsystem.getDelegators().size(), 3u);
            auto* group2 = subsystem.getDelegators()[2];
            group2->setDirection(0x0000FF00, 1, status);
            EXPECT_TRUE(group2->write(0x0000FF00, 0x00003C00, status));
            EXPECT_EQ(board.controller(1).lines().portLines(), 0x00003C00u);
            EXPECT_EQ(board.controller(0).lines().portLines(), 0u);
        }
    }
    nStandIn::resetAll();
}

TEST_F(WatchdogOnTheBoard, TheHandlersOwnRules)
{
    build();
    auto* handler = subsystem->getWatchdogInterruptHandler();
    auto* primitive = subsystem->getWatchdogPrimitive();
    primitive->setTimeout(5, status);
    handler->attach(status);
    // Attaching twice is tolerated: one expiry is still served only once.
    handler->attach(status);
    handler->enableInterrupt(status);
    primitive->arm(false, status);
    expire();
    EXPECT_EQ(watchdogServices(), 1u);
    EXPECT_TRUE(handler->isExpired(status));
    handler->clearExpiration(status);
    EXPECT_FALSE(handler->isExpired(status));
    // Detached, an expiry reaches no handler; detaching twice does nothing.
    handler->detach(status);
    handler->detach(status);
    primitive->arm(false, status);
    expire();
    // The count stays at 1 and isExpired is false, which shows the detached handler took no part
    // in this expiry.
    EXPECT_EQ(watchdogServices(), 1u);
    EXPECT_FALSE(handler->isExpired(status));
    handler->attach(status);

    // Not expired: nothing written, nobody told.
    nStandIn::startTraceCapture();
    handler->clearExpiration(status);
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());

    // setEnableValue while stopped writes nothing; start uses the value.
    nStandIn::startTraceCapture();
    // setEnableValue writes nothing while the watchdog is stopped.
    primitive->setEnableValue(3, status);
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    primitive->start(status);
    // start and stop leave 0x100 and 0x200 in the configuration, matching the 0x6C writes in the
    // strategy test.
    EXPECT_EQ(board.controller(0).boardServices().watchdogConfiguration(), 0x100);
    EXPECT_EQ(board.controller(1).boardServices().watchdogConfiguration(), 0x100);
    primitive->stop(status);
    EXPECT_EQ(board.controller(0).boardServices().watchdogConfiguration(), 0x200);
    EXPECT_FALSE(status.isFatal());

    // Destroying the primitive (with the subsystem) writes the clear keys.
    const unsigned clears = board.controller(1).boardServices().watchdog().clears;
    subsystem.reset();
    EXPECT_EQ(board.controller(1).boardServices().watchdog().clears, clears + 1);
    // The handler disabled its source and left the dispatcher.
    EXPECT_EQ(board.controller(0).interruptSources().enabled(10) & 0x1, 0);
}

// The dispatch that sets the expired flag acknowledges the source only after
// the handler has returned. A clear waits for that dispatch to end (it holds
// the block accessor's spin lock throughout) before the keys let the watchdog
// run out again, so that a new expiry is never acknowledged with the old one.
TEST_F(WatchdogOnTheBoard, AClearWaitsForTheDispatchThatSetTheFlag)
{
    build();
    auto* handler = subsystem->getWatchdogInterruptHandler();
    auto* primitive = subsystem->getWatchdogPrimitive();
    primitive->setTimeout(5, status);
    handler->attach(status);
    handler->enableInterrupt(status);
    primitive->arm(false, status);
    expire();
    ASSERT_TRUE(handler->isExpired(status));

    // Locking once while recording is how the test learns which object the accessor's spin lock
    // is. Recording then restarts so that calls holds only what the clear does.
    nQVVOR3100::iVOR3BusAccessor* block = blocks->brd[0]->getBusAccessor();
    nStandIn::startRecording();
    ASSERT_TRUE(block->lock(status));
    block->unlock(status);
    const void* blockLock = nStandIn::recordedCalls().at(0).object;
    nStandIn::startTraceCapture();
    nStandIn::startRecording();
    handler->clearExpiration(status);
    const std::vector<nStandIn::tCallRecord> calls = nStandIn::recordedCalls();
    nStandIn::stopRecording();
    const std::vector<std::string> accesses = nStandIn::stopTraceCapture();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "nQVRSK100_acquireSpinLockDPC");
    EXPECT_EQ(calls[0].object, blockLock);
    EXPECT_EQ(calls[1].name, "nQVRSK100_releaseSpinLockDPC");
    EXPECT_EQ(calls[1].object, blockLock);
    // The wait is over before the clear writes anything to the board.
    const auto firstWrite = std::find_if(accesses.begin(), accesses.end(),
                                         [](const std::string& line) { return line[0] == 'W'; });
    ASSERT_NE(firstWrite, accesses.end()) << "the clear wrote nothing";
    // traceLinesBefore is the number of trace lines that existed when the release was recorded. It
    // must not exceed the index of the clear's first write.
    EXPECT_LE(calls[1].traceLinesBefore, static_cast<std::size_t>(firstWrite - accesses.begin()));
    EXPECT_FALSE(handler->isExpired(status));
    EXPECT_FALSE(board.controller(0).watchdog().expired());

    // The next expiry reaches the handler.
    primitive->arm(false, status);
    expire();
    EXPECT_TRUE(handler->isExpired(status));
    // A second service shows that the clear let the handler catch the next expiry.
    EXPECT_EQ(watchdogServices(), 2u);
    EXPECT_FALSE(status.isFatal());
}

TEST_F(WatchdogOnTheBoard, ThePrimitiveWithoutAHandlerRefusesIsExpired)
{
    // With no handler, isExpired returns false and reports -50004, and initialize reports -50004
    // too.
    tVOR3WatchdogPrimitive lone(nullptr, status);
    EXPECT_FALSE(lone.isExpired(status));
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50004, "qvrufp/vor3/dio/tVOR3WatchdogPrimitive", 124));
    status.clear();
    lone.initialize(status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50004, "qvrufp/vor3/dio/tVOR3WatchdogPrimitive", 243));
}

// A framework thread writes while the board expires and the interrupt is
// served on another: every write either succeeds or is refused with -200678.
TEST_F(WatchdogOnTheBoard, WritesRaceAnExpiryWithoutADataRace)
{
    build();
    auto* group0 = subsystem->getDelegators()[0];
    auto* primitive = subsystem->getWatchdogPrimitive();
    auto* handler = subsystem->getWatchdogInterruptHandler();
    group0->setDirection(0xFFFFFFFF, 1, status);
    tWatchdogExpirationState records[12] = {};
    // All eight of the first port lines are held and driven high on expiry.
    records[0].lineMask = 0xFF;
    records[0].firstState = 0xFF;
    primitive->setExpirationStates(records, 12, status);
    handler->setWatchdogLines(records, 12, status);
    primitive->setTimeout(10, status);
    handler->attach(status);
    primitive->arm(false, status);
    ASSERT_FALSE(status.isFatal());

    std::atomic<bool> stop{false};
    std::atomic<int> refused{0};
    // The writer uses its own status, so refusals never touch the fixture's status. Any failed
    // write must carry -200678.
    std::thread writer([&] {
        uint32_t v = 0;
        while (!stop.load()) {
            tStatus2 local;
            if (!group0->write(0x000000FF, ++v, local)) {
                EXPECT_EQ(local.code, -200678);
                ++refused;
            }
        }
    });
    // The interrupt is enabled only after the writer is running, so writes go on before and during
    // the expiry.
    handler->enableInterrupt(status);
    std::thread interrupt([&] { board.controller(0).watchdog().elapse(10); });
    interrupt.join();
    // This is a bounded wait until at least one write has been refused, which shows the expiry
    // took effect while writes were in flight.
    nTestSupport::waitUntil([&] { return refused.load() != 0; }, "a write is refused");
    stop = true;
    writer.join();
    EXPECT_TRUE(primitive->isExpired(status));
}

} // namespace
