// The change-detection supervisor driven as the framework drives it, over a
// primitive on two simulated controllers: the setup ladder, a finite
// acquisition from the edges on the board to the samples in the stream, the
// control actions and their refusals, and the way back down.

#include "qvrufr/vor3/dio/tKivChangeDetectionSupervisor.h"

#include "nQVKRB100/tRecordingSchedulerAction.h"
#include "nQVPLM100/iResourceManager.h"
#include "nQVPLM100/tGUIDIdentifier.h"
#include "nQVTULV100/tRecordingOutputStream.h"
#include "platform/tStandInFixture.h"
#include "support/changeDetectionSupervisorFakes.h"
#include "support/tChangeDetectionRig.h"

#include <gtest/gtest.h>

using nQVMERLR100::tKivChangeDetectionSupervisor;
using nQVTRAW100::tStatus2;

namespace {

// The GUID for the identifier the pool is registered under; TearDown unregisters everything filed
// under it.
const nQVVNT100::tGUID kDevice(0x8823, 1);

using nTestRig::tLookup;
using nTestRig::tOverflowArgument;
using nTestRig::tOwner;

class ChangeDetectionSupervisor : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        board = std::make_unique<nTestRig::tChangeDetectionBoard>(status);
        ASSERT_EQ(status.code, 0);
        pool = std::make_unique<tKivChangeDetectionSupervisor::tPool>(board->primitive.get());
        nQVPLM100::getResourceManager(status)->registerResource(&identifier, pool.get(), status);
        ASSERT_EQ(status.code, 0);
        settings.connections.identifier.copyFrom(identifier, status);
        settings.connections.schedulerIndex = 1;
        settings.connections.streamIndex = 3;
        auto& c = settings.configuration;
        c.chip0PortEnables = 0x000000FF;   // port 0
        c.chip1FunctionEnables = 0x0100;   // port 7
        c.chip1PortEnables = 0xFF000000;   // port 11
        c.chip0PortRising = 0x1;
        c.chip1PortFalling = 0x80000000;
        c.sampleSize = 3;
        c.finite = 1;
        // After two samples the primitive finishes the stream.
        c.sampleLimit = 2;
    }
    void TearDown() override
    {
        // The supervisor goes first, so its reservation and sink attachment are undone while the
        // pool and the rig still exist.
        supervisor.reset();
        tStatus2 local;
        nQVPLM100::getResourceManager(local)->unregisterAll(nQVPLM100::tGUIDIdentifier(kDevice), local, 0);
        board.reset();
        tStandInFixture::TearDown();
    }
    // Climbs through initialize, connect, reserve and commit to state 40, stopping short of
    // starting.
    void setUpTo40()
    {
        supervisor = std::make_unique<tKivChangeDetectionSupervisor>();
        supervisor->initialize(&settings, &owner, status);
        supervisor->connect(&lookup, status);
        supervisor->reserve(status);
        supervisor->commit(status);
        ASSERT_EQ(status.code, 0);
        ASSERT_EQ(supervisor->getState(), 40);
    }

    tStatus2 status;
    // Declared before identifier, whose initializer takes it.
    tStatus2 naming;
    nQVPLM100::tGeneralIdentifier identifier{kDevice, "changeDetection", 0, naming};
    std::unique_ptr<nTestRig::tChangeDetectionBoard> board;
    std::unique_ptr<tKivChangeDetectionSupervisor::tPool> pool;
    nQVMERLR100::tPCIe8823ChangeDetectionSettings settings;
    tOwner owner;
    tLookup lookup;
    std::unique_ptr<tKivChangeDetectionSupervisor> supervisor;
};

TEST_F(ChangeDetectionSupervisor, FiniteAcquisitionFromTheBoardToTheStream)
{
    setUpTo40();
    // Reaching state 40 attached the owner's sink once.
    EXPECT_EQ(owner.sink.attached, 1);
    supervisor->control(1, nullptr, status);
    supervisor->control(2, nullptr, status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(supervisor->getState(), 70);
    EXPECT_EQ(lookup.scheduler.action.started.load(), 1u);
    auto& chip0 = board->chip0;
    auto& chip1 = board->chip1;
    chip1.setLines(0x80000000, 0x0100);   // rising on line 31: not enabled
    chip0.setLines(0x00000002, 0);        // line 1: not enabled
    chip0.setLines(0x00000003, 0);        // rising line 0: sample 1
    chip1.setLines(0x00000000, 0x0100);   // falling line 31: sample 2, the last
    chip0.setLines(0x00000002, 0);
    // The limit of 2 is already reached, so this rising edge is ignored.
    chip0.setLines(0x00000003, 0);        // after the limit: nothing
    auto& stream = lookup.streams.stream;
    const auto samples = stream.samples();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], (std::vector<uint8_t>{0x03, 0x01, 0x80}));
    EXPECT_EQ(samples[1], (std::vector<uint8_t>{0x03, 0x01, 0x00}));
    EXPECT_EQ(stream.finishes(), 1u);
    EXPECT_FALSE(chip0.source.enabled());
    EXPECT_FALSE(chip1.source.enabled());

    supervisor->control(3, nullptr, status);
    supervisor->control(4, nullptr, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(owner.sink.done, 1);
    // Stopping after the primitive has finished the stream does not finish it again.
    EXPECT_EQ(stream.finishes(), 1u);
    EXPECT_EQ(lookup.scheduler.action.stopped.load(), 1u);
    EXPECT_FALSE(chip0.source.attached());
    supervisor->uncommit(status);
    supervisor->unreserve(status);
    supervisor->disconnect(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(supervisor->getState(), 10);
    EXPECT_EQ(owner.sink.attached, 0);
    tStatus2 clean;
    // Once the ladder is back down, the pool is free to be reserved again.
    EXPECT_FALSE(pool->isPartiallyReserved(clean));
}

TEST_F(ChangeDetectionSupervisor, StoppingEarlyInModeTwoWarnsAndFinishesOnce)
{
    // In completion mode 2, stopping before the sample limit warns, and the owner's sink is never
    // attached.
    settings.configuration.completionMode = 2;
    setUpTo40();
    supervisor->control(1, nullptr, status);
    supervisor->control(2, nullptr, status);
    board->chip0.setLines(0x1, 0);
    // Only one of two samples has been taken, so the stop reports kChangeDetectionStoppedEarly.
    supervisor->control(3, nullptr, status);
    EXPECT_EQ(status.code, nQVTRAW100::kChangeDetectionStoppedEarly);
    EXPECT_EQ(lookup.streams.stream.finishes(), 1u);
    // A late interrupt after stop finishes nothing again.
    board->chip0.source.dispatchStale();
    EXPECT_EQ(lookup.streams.stream.finishes(), 1u);
    EXPECT_EQ(owner.sink.attached, 0);   // mode 2 never attaches the sink

    // Stopped after the primitive finished the stream: no warning.
    tStatus2 again;
    supervisor->control(4, nullptr, again);
    supervisor->control(1, nullptr, again);
    supervisor->control(2, nullptr, again);
    board->chip0.setLines(0x0, 0);
    board->chip0.setLines(0x1, 0);
    board->chip0.setLines(0x0, 0);
    board->chip0.setLines(0x1, 0);
    EXPECT_EQ(lookup.streams.stream.finishes(), 2u);
    supervisor->control(3, nullptr, again);
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(lookup.streams.stream.finishes(), 2u);
}

TEST_F(ChangeDetectionSupervisor, RefusedAndQueryActions)
{
    setUpTo40();
    tStatus2 refused;
    // Action 4100 is not supported.
    supervisor->control(4100, nullptr, refused);
    EXPECT_EQ(refused.code, nQVTRAW100::kUnsupportedAction);
    tStatus2 quiet;
    // An overflow query with no argument succeeds and answers nothing.
    supervisor->control(256, nullptr, quiet);
    EXPECT_EQ(quiet.code, 0);
    tOverflowArgument argument;
    supervisor->control(1, nullptr, status);
    supervisor->control(2, nullptr, status);
    // A jump in the header sequence alone is reported as an overflow.
    board->chip1.pushAgain();
    board->chip1.pushAgain();
    board->chip0.setLines(0x1, 0);
    supervisor->control(256, &argument, status);
    supervisor->control(256, &argument, status);
    // The first query reports the overflow and clears it, so the second finds none.
    EXPECT_EQ(argument.answers, (std::vector<bool>{true, false}));
    // Reset from 70 stops and detaches: down to 40.
    supervisor->reset(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(supervisor->getState(), 40);
    EXPECT_FALSE(board->chip0.source.attached());
}

TEST_F(ChangeDetectionSupervisor, SetupFailuresUndoTheirWork)
{
    // Nothing to connect: binds nothing, succeeds.
    settings.connections.schedulerIndex = 0xFFFFFFFF;
    settings.connections.streamIndex = 0xFFFFFFFF;
    supervisor = std::make_unique<tKivChangeDetectionSupervisor>();
    supervisor->initialize(&settings, &owner, status);
    supervisor->connect(&lookup, status);
    EXPECT_EQ(status.code, 0);
    // Connect bound nothing and still reached state 20.
    EXPECT_EQ(supervisor->getState(), 20);

    // A failed attachSink releases the reservation: the pool is free again.
    owner.sink.failAttach = true;
    tStatus2 failed;
    supervisor->reserve(failed);
    EXPECT_LT(failed.code, 0);
    // The failed reserve leaves the supervisor at state 20.
    EXPECT_EQ(supervisor->getState(), 20);
    tStatus2 clean;
    EXPECT_FALSE(pool->isPartiallyReserved(clean));

    // A second reserve while one is held is refused and keeps the first.
    owner.sink.failAttach = false;
    supervisor->reserve(clean);
    ASSERT_EQ(clean.code, 0);
    tStatus2 twice;
    supervisor->reserve(twice);
    // The supervisor's own second reserve is refused with kNotApplicable, and the first
    // reservation still stands.
    EXPECT_EQ(twice.code, nQVTRAW100::kNotApplicable);
    EXPECT_NE(supervisor->getPrimitive(clean), nullptr);

    // A connection index that names nothing: an error, state unchanged.
    auto other = std::make_unique<tKivChangeDetectionSupervisor>();
    // Index 9 names no scheduler in lookup, so connect fails before any reserve; the reservation
    // held above is untouched and this supervisor stays at state 10.
    settings.connections.schedulerIndex = 9;
    tStatus2 init;
    other->initialize(&settings, &owner, init);
    tStatus2 connect;
    other->connect(&lookup, connect);
    EXPECT_LT(connect.code, 0);
    EXPECT_EQ(other->getState(), 10);
}

TEST_F(ChangeDetectionSupervisor, ASampleSizeThatDoesNotFitIsRefusedBeforeStart)
{
    // With three ports enabled, a 12-byte sample is refused at reserve with kBadArgument. The
    // reservation is given back and no sink is attached.
    settings.configuration.sampleSize = 12;
    supervisor = std::make_unique<tKivChangeDetectionSupervisor>();
    supervisor->initialize(&settings, &owner, status);
    supervisor->connect(&lookup, status);
    supervisor->reserve(status);
    EXPECT_EQ(status.code, nQVTRAW100::kBadArgument);
    EXPECT_EQ(supervisor->getState(), 20);
    tStatus2 clean;
    EXPECT_FALSE(pool->isPartiallyReserved(clean));
    EXPECT_EQ(owner.sink.attached, 0);
}

} // namespace
