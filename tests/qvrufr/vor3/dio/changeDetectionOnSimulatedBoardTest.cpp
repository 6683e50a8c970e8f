// Change detection from the lines of the simulated board to the samples in
// the stream, over the bus object built as for real hardware, the interrupt
// proxy with a status-push resolver and digital-input dispatcher per
// controller, source 0 of each dispatcher as the primitive's source, and the
// supervisor driven as the framework drives it.

#include "qvrufp/vor3/dio/tChangeDetectionDispatcherSource.h"
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"
#include "qvrufr/vor3/dio/tKivChangeDetectionSupervisor.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"
#include "qvvor3/tHollinInterruptProxy.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "qvvor3/tStatusPushingInterruptResolver.h"
#include "qvvor3/tVOR3PageList.h"

#include "nQVPLM100/iResourceManager.h"
#include "nQVPLM100/tGUIDIdentifier.h"
#include "standIn/callLog.h"
#include "support/changeDetectionSupervisorFakes.h"
#include "tControllerModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using nQVMERLR100::tKivChangeDetectionSupervisor;
using nQVTRAW100::tStatus2;
using nQVVOR3100::tHollinVOR3Bus;
using tBytes = std::vector<uint8_t>;

// The same device GUID names the identifier the pool is registered under and the bus, and TearDown
// unregisters every resource filed under it.
const nQVVNT100::tGUID kDevice(0x88230000C4C40001ull, 1);
// SetUp writes 0x40, which is bit 6, at this offset from each controller's base to turn on word 6
// of the pushed status record; word 6 is also the dispatcher slot given to each resolver.
constexpr uint32_t kBusInterfaceWordsOn = 0x78;

// The fixture builds the bus, the interrupt proxy and the primitive on the simulated board and
// registers a pool for the primitive. Its settings enable three ports, so each sample is three
// bytes: port 0 of the first controller, then ports 7 and 11 of the second.
class ChangeDetectionOnSimulatedBoard : public testing::Test {
protected:
    // One controller's interrupt path: the status-push memory the controller writes records into,
    // the resolver that reads them, the digital-input dispatcher the resolver hands word 6 to, and
    // the source the primitive enables and waits on.
    struct tChip {
        nQVVOR3100::tStatusPushMemoryManager* manager = nullptr;
        nQVVOR3100::tVOR3PageList memory;
        std::unique_ptr<nQVVOR3100::tStatusPushingInterruptResolver> resolver;
        std::unique_ptr<nQVVOR3100::tVOR3DIInterruptDispatcher> dispatcher;
        std::unique_ptr<nQVMERLP100::tChangeDetectionDispatcherSource> source;
    };

    void SetUp() override
    {
        nStandIn::resetAll();
        // Descriptors for every chip are appended before the bus is built, because the bus
        // constructor is given them.
        for (unsigned c = 0; c < nQVMERLR100::kKivChipCount; ++c) descriptors.append(nQVMERLR100::kKivChipDescriptors[c], status);
        // The bus is built over the board's device node, and any failure is left in status, which
        // is asserted right after.
        bus.reset(new (nQVMIRLS100::kAllocDefault) tHollinVOR3Bus(0, &board.deviceNode(), &descriptors, kDevice, status));
        ASSERT_EQ(status.code, 0);
        proxy = std::make_unique<nQVVOR3100::tHollinInterruptProxy>(bus->getInterruptManager(), 1, bus->getBusDevice(),
                                                                     bus->getBridgeRegisters(), 0, status);
        for (uint8_t c = 0; c < 2; ++c) {
            tChip& chip = chips[c];
            chip.manager = bus->getStatusPushMemoryManager(c, status);
            ASSERT_NE(chip.manager, nullptr);
            // The pages are sized by the manager itself and then handed back to it, so the
            // controller has memory to push its records into.
            chip.memory.allocate(chip.manager->getSize(), false, status, 0);
            chip.manager->setMemory(&chip.memory, status);
            nQVVOR3100::tVorEndpointRegMap* endpoint = bus->getVorEndpointRegMap(c, status);
            chip.resolver = std::make_unique<nQVVOR3100::tStatusPushingInterruptResolver>(endpoint, status);
            chip.dispatcher = std::make_unique<nQVVOR3100::tVOR3DIInterruptDispatcher>(bus->getDI(c, status), status);
            // Slot 6 matches word 6, turned on at kBusInterfaceWordsOn, and interrupt source 6,
            // which sourceZeroEnabled reads.
            chip.resolver->setDispatcher(chip.dispatcher.get(), 6, status);
            // Each controller gets its own block of vectors starting at c * 24, so 0 for the first
            // and 24 for the second. The same base is written to the endpoint below, so each
            // controller's messages reach its own resolver.
            proxy->addStatusPushResolver(chip.resolver.get(), c * 24, 22, status);
            auto& base = endpoint->reg<nQVVOR3100::tVorEndpointRegMap::tMSI_BaseAddressReg>();
            base.setMSI_BaseAddress(c * 24, &status);
            // flush writes the cached base register out to the endpoint.
            base.flush(&status, false);
            // Word 6 (digital input) of the pushed record on.
            board.writeRegister(board.controller(c).base() + kBusInterfaceWordsOn, 32, 0x40);
            chip.source = std::make_unique<nQVMERLP100::tChangeDetectionDispatcherSource>(chip.dispatcher.get());
        }
        // The proxy is attached only after both resolvers are added, so no message arrives on a
        // vector that has no resolver yet.
        proxy->attach(status);
        ASSERT_EQ(status.code, 0);
        // The primitive takes both controllers' DI helpers, triggers, dispatcher sources and push
        // managers, always in chip 0 then chip 1 order.
        primitive = std::make_unique<nQVMERLP100::tPCIe8823ChangeDetectionPrimitive>(
            bus->getDIHelper(0, status), bus->getDIHelper(1, status), bus->getTriggers(0, status),
            bus->getTriggers(1, status), chips[0].source.get(), chips[1].source.get(), chips[0].manager,
            chips[1].manager, status);
        pool = std::make_unique<tKivChangeDetectionSupervisor::tPool>(primitive.get());
        // The pool is registered under identifier, so the supervisor can find it through the copy
        // of that identifier placed in settings.connections.
        nQVPLM100::getResourceManager(status)->registerResource(&identifier, pool.get(), status);
        ASSERT_EQ(status.code, 0);

        settings.connections.identifier.copyFrom(identifier, status);
        // The scheduler and stream indexes pick the entries in lookup that the supervisor binds at
        // connect.
        settings.connections.schedulerIndex = 1;
        settings.connections.streamIndex = 3;
        auto& c = settings.configuration;
        c.chip0PortEnables = 0x000000FF;   // port 0
        c.chip1FunctionEnables = 0x0100;   // port 7
        c.chip1PortEnables = 0xFF000000;   // port 11
        c.chip0PortRising = 0x1;           // line 0 rising
        c.chip1PortFalling = 0x80000000;   // line 95 falling
        c.chip1FunctionRising = 0x0100;    // function line 8 of the second controller, rising
        // The size is three bytes, one per enabled port; with finite set and a limit of 3, the
        // acquisition ends after the third sample.
        c.sampleSize = 3;
        c.finite = 1;
        c.sampleLimit = 3;
    }

    // Teardown runs in reverse dependency order. The supervisor goes first so its reservation goes
    // back, then the registration, then the pool before the primitive it holds. The proxy is
    // detached before its resolvers are removed, and each source goes before the dispatcher it
    // wraps, which goes before the resolver pointing at it.
    void TearDown() override
    {
        supervisor.reset();
        tStatus2 local;
        nQVPLM100::getResourceManager(local)->unregisterAll(nQVPLM100::tGUIDIdentifier(kDevice), local, 0);
        pool.reset();
        primitive.reset();
        proxy->detach(local);
        for (tChip& chip : chips) proxy->removeStatusPushResolver(chip.resolver.get(), local);
        for (tChip& chip : chips) {
            chip.source.reset();
            chip.dispatcher.reset();
            chip.resolver.reset();
            // Its own status: a failed step above must not keep the pages.
            tStatus2 scratch;
            chip.memory.free(scratch);
        }
        proxy.reset();
        bus.reset();
        nStandIn::resetAll();
    }

    // Drives the supervisor up the framework's ladder to state 70, where acquisition runs; a
    // failing step leaves status nonzero and the assertion ends the test.
    void startAcquisition()
    {
        supervisor = std::make_unique<tKivChangeDetectionSupervisor>();
        supervisor->initialize(&settings, &owner, status);
        supervisor->connect(&lookup, status);
        supervisor->reserve(status);
        supervisor->commit(status);
        supervisor->control(1, nullptr, status);
        supervisor->control(2, nullptr, status);
        ASSERT_EQ(status.code, 0);
        ASSERT_EQ(supervisor->getState(), 70);
    }

    nSim::tControllerModel& controller(unsigned c) { return board.controller(c); }
    // Reads bit 0 of interrupt source 6's enable mask, which is the enable for dispatcher source 0
    // that the primitive uses.
    bool sourceZeroEnabled(unsigned c) { return (controller(c).interruptSources().enabled(6) & 1) != 0; }
    // Returns everything written so far to the stream bound at index 3.
    std::vector<tBytes> samples() { return lookup.streams.stream.samples(); }

    // SetUp and the tests chain their steps on this status, so an early failure shows up at the
    // next assertion.
    tStatus2 status;
    // Declared before bus, which is given a pointer to the board's device node.
    nSim::tSimulatedBoard board;
    tHollinVOR3Bus::tChipDescriptors descriptors;
    std::unique_ptr<tHollinVOR3Bus> bus;
    std::unique_ptr<nQVVOR3100::tHollinInterruptProxy> proxy;
    tChip chips[2];
    std::unique_ptr<nQVMERLP100::tPCIe8823ChangeDetectionPrimitive> primitive;
    std::unique_ptr<tKivChangeDetectionSupervisor::tPool> pool;
    // Declared before identifier, whose initializer takes it; members are built in declaration
    // order.
    tStatus2 naming;
    nQVPLM100::tGeneralIdentifier identifier{kDevice, "changeDetection", 0, naming};
    nQVMERLR100::tPCIe8823ChangeDetectionSettings settings;
    nTestRig::tOwner owner;
    nTestRig::tLookup lookup;
    std::unique_ptr<tKivChangeDetectionSupervisor> supervisor;
};

TEST_F(ChangeDetectionOnSimulatedBoard, FiniteAcquisitionGivesOneSamplePerMatchingEdge)
{
    startAcquisition();
    EXPECT_TRUE(sourceZeroEnabled(0));
    EXPECT_TRUE(sourceZeroEnabled(1));
    auto& chip0 = controller(0);
    auto& chip1 = controller(1);

    chip1.forcePortLine(31, true);         // rising on line 95: not enabled
    chip0.forcePortLine(1, true);          // line 1: no edge enabled
    chip0.forcePortLine(0, false);         // falling on line 0: only rising is enabled
    EXPECT_TRUE(samples().empty());
    chip0.forcePortLine(0, true);          // rising on line 0: sample 1
    ASSERT_EQ(samples().size(), 1u);
    EXPECT_EQ(samples()[0], (tBytes{0x03, 0x00, 0x80}));

    controller(1).forceFunctionLines(0x0100);   // rising on function line 8: sample 2
    chip1.forcePortLine(31, false);             // falling on line 95: sample 3, the last
    ASSERT_EQ(samples().size(), 3u);
    EXPECT_EQ(samples()[1], (tBytes{0x03, 0x01, 0x80}));
    EXPECT_EQ(samples()[2], (tBytes{0x03, 0x01, 0x00}));
    // The third sample reaches the limit of 3, so the stream is finished exactly once and both
    // controllers' sources are turned off.
    EXPECT_EQ(lookup.streams.stream.finishes(), 1u);
    // Change-detection interrupts off on both controllers.
    EXPECT_FALSE(sourceZeroEnabled(0));
    EXPECT_FALSE(sourceZeroEnabled(1));

    const uint32_t events = controller(0).changeEvents();
    chip0.forcePortLine(0, false);
    chip0.forcePortLine(0, true);          // a matching edge after the last sample
    EXPECT_EQ(controller(0).changeEvents(), events + 1);
    EXPECT_EQ(samples().size(), 3u);
    EXPECT_EQ(lookup.streams.stream.finishes(), 1u);

    // Back down the ladder to state 10.
    supervisor->control(3, nullptr, status);
    supervisor->control(4, nullptr, status);
    supervisor->uncommit(status);
    supervisor->unreserve(status);
    supervisor->disconnect(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(supervisor->getState(), 10);
}

TEST_F(ChangeDetectionOnSimulatedBoard, SecondEventBeforeTheAcknowledgeSetsTheOverflow)
{
    // The board on its own: edges enabled by hand, source 0 left disabled, so
    // nobody acknowledges.
    board.writeRegister(controller(0).base() + nSim::tChangeDetectionModel::kRisingPortEdges, 32, 0x3);
    controller(0).forcePortLine(0, true);
    EXPECT_EQ(controller(0).changeDetectionStatus(), 0x1u);
    EXPECT_EQ(board.readRegister(controller(0).base() + 0x544, 32), 0x1u);
    controller(0).forcePortLine(1, true);
    EXPECT_EQ(controller(0).changeDetectionStatus(), 0x3u);
    EXPECT_EQ(board.readRegister(controller(0).base() + 0x544, 32), 0x3u);
    EXPECT_EQ(controller(0).interruptSources().pending(6) & 1, 1);
    EXPECT_EQ(controller(0).interruptSources().pushes(), 0u);   // source 0 disabled: no record
    // Writing 0x3 to kInterrupt clears both bits along with the pending interrupt.
    board.writeRegister(controller(0).base() + nSim::tChangeDetectionModel::kInterrupt, 32, 0x3);
    EXPECT_EQ(controller(0).changeDetectionStatus(), 0x0u);
    EXPECT_EQ(controller(0).interruptSources().pending(6) & 1, 0);
}

TEST_F(ChangeDetectionOnSimulatedBoard, TornCopyIsNeverASampleAndCoalescedCopiesReportAnOverflow)
{
    // Continuous acquisition, so no sample limit ends the stream during the test.
    settings.configuration.finite = 0;
    startAcquisition();
    auto& chip0 = controller(0);

    // The next record the controller copies is torn, and the primitive has to drop it.
    controller(0).tearNextChangeDetectionCopy();
    chip0.forcePortLine(0, true);
    // The torn copy is refused: no sample from it.
    EXPECT_TRUE(samples().empty());
    const std::size_t afterTorn = samples().size();
    chip0.forcePortLine(0, false);
    chip0.forcePortLine(0, true);          // a whole copy
    ASSERT_EQ(samples().size(), afterTorn + 1);
    EXPECT_EQ(samples().back(), (tBytes{0x01, 0x00, 0x00}));

    nTestRig::tOverflowArgument drained;
    // This query empties whatever overflow the torn copy left before the coalesced case is
    // measured; status.clear then drops any code the call set.
    supervisor->control(256, &drained, status);   // forget what the torn copy left
    status.clear();
    // The second controller pushes two extra records, which skip ahead in its sequence; the next
    // real edge still gives exactly one sample.
    controller(1).pushChangeDetectionCopies(2);   // events the board coalesced
    chip0.forcePortLine(0, false);
    chip0.forcePortLine(0, true);
    ASSERT_EQ(samples().size(), afterTorn + 2);
    nTestRig::tOverflowArgument argument;
    supervisor->control(256, &argument, status);
    supervisor->control(256, &argument, status);
    // The first query reports the overflow and clears it, so the second finds none.
    EXPECT_EQ(argument.answers, (std::vector<bool>{true, false}));
    supervisor->control(3, nullptr, status);
    supervisor->control(4, nullptr, status);
}

} // namespace
