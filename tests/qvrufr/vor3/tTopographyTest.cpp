// The board's routing topography: the class the routing library creates by
// name, and the shared terminal table that it decodes on the first acquire
// and frees on the last release.

#include "support/boardTerminalNames.h"
#include "support/loadedModule.h"
#include "nQVTSK210/routingStandIn.h"
#include "nQVVNT100/classRegistry.h"
#include "nQVVNT100/destroyObject.h"
#include "platform/tStandInFixture.h"
#include "platformLayer/iSync.h"
#include "qvrufr/vor3/tTopography.h"
#include "qvrufr/vor3/topographyTableRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using nJORVMerl::tTopography;
using nQVTRAW100::tStatus2;

class Topography : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        nStandIn::clearRoutingFailures();
        nStandIn::resetTopographyInflations();
        locksBefore_ = nStandIn::openLockObjects();
        module_ = std::make_unique<tLoadedModule>();
        ASSERT_EQ(module_->loadResult, 0);
        int32_t status = 0;
        nQVVNT100::tClass topographyClass("nJORVMerl::tTopography", status);
        object_ = topographyClass.newInstance(status);
        ASSERT_EQ(status, 0);
        topography_ = nQVVNT100::identityCast<tTopography>(object_);
        ASSERT_NE(topography_, nullptr);
    }
    void TearDown() override
    {
        int32_t status = 0;
        nQVVNT100::destroyObject(object_, status);
        EXPECT_EQ(status, 0);
        module_.reset();
        // Unload freed whatever was still built and closed both locks.
        EXPECT_EQ(nStandIn::liveTopographyTables(), 0);
        EXPECT_EQ(nStandIn::openLockObjects(), locksBefore_);
        nStandIn::clearRoutingFailures();
        tStandInFixture::TearDown();
    }

    static int64_t count() { return nQVMERLR100::topographyTable1().referenceCount(); }

    std::unique_ptr<tLoadedModule> module_;
    nQVVNT100::tObject* object_ = nullptr;
    tTopography* topography_ = nullptr;
    long locksBefore_ = 0;
};

TEST_F(Topography, TheFirstAcquireBuildsTheLastReleaseFrees)
{
    tStatus2 status;
    EXPECT_EQ(topography_->getTable(), nullptr);
    topography_->acquire(status);
    ASSERT_EQ(status.code, 0);
    const nQVTSK210::tTopographyTable table = topography_->getTable();
    ASSERT_NE(table, nullptr);
    // Every terminal name of the board, each a whole name of the decoded table.
    const std::vector<std::string> names = nStandIn::terminalNamesOf(table);
    const std::vector<std::string> expected = nTestSupport::boardTerminalNames();
    for (const std::string& name : expected) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }

    // A second user, also through another object, shares the table: no second inflation.
    tTopography other;
    other.acquire(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(other.getTable(), table);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(nStandIn::topographyInflations(), 1u);

    topography_->release(status);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(nStandIn::liveTopographyTables(), 1);
    other.release(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(nStandIn::liveTopographyTables(), 0);
    EXPECT_EQ(topography_->getTable(), nullptr);
}

TEST_F(Topography, TheBuildIsCalledWithTheTablesArguments)
{
    nStandIn::startRecording();
    tStatus2 status;
    topography_->acquire(status);
    nStandIn::stopRecording();
    ASSERT_EQ(status.code, 0);
    std::vector<nStandIn::tCallRecord> builds;
    for (const auto& call : nStandIn::recordedCalls()) {
        if (call.name.rfind("nQVTSK230::", 0) == 0) builds.push_back(call);
    }
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].name, "nQVTSK230::buildTopographyTable");
    EXPECT_EQ(builds[0].args, (std::vector<uint64_t>{2923, 764, 6}));
    topography_->release(status);
}

TEST_F(Topography, AReleaseWithoutAcquireIsRefusedAndChangesNothing)
{
    tStatus2 status;
    topography_->release(status);
    EXPECT_EQ(status.code, -50150);
    EXPECT_EQ(count(), 0);

    // The count did not go below 0: the next acquire still builds.
    tStatus2 next;
    topography_->acquire(next);
    EXPECT_EQ(next.code, 0);
    EXPECT_NE(topography_->getTable(), nullptr);
    EXPECT_EQ(count(), 1);
    topography_->release(next);
    EXPECT_EQ(nStandIn::liveTopographyTables(), 0);
}

TEST_F(Topography, AFailedBuildHandsNoTableOutAndLeavesTheCount)
{
    nStandIn::failRoutingCall("nQVTSK230::buildTopographyTable", -50352);
    tStatus2 status;
    topography_->acquire(status);
    EXPECT_EQ(status.code, -50352);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(topography_->getTable(), nullptr);

    // The next user builds it.
    tStatus2 next;
    topography_->acquire(next);
    EXPECT_EQ(next.code, 0);
    EXPECT_NE(topography_->getTable(), nullptr);
    EXPECT_EQ(count(), 1);
    topography_->release(next);
}

TEST_F(Topography, AnErrorStatusDoesNothing)
{
    tStatus2 status;
    status.code = -7;
    topography_->acquire(status);
    EXPECT_EQ(count(), 0);
    topography_->release(status);
    EXPECT_EQ(status.code, -7);
    EXPECT_EQ(nStandIn::topographyInflations(), 0u);
}

TEST_F(Topography, UnloadFreesATableStillHeld)
{
    tStatus2 status;
    topography_->acquire(status);
    ASSERT_EQ(nStandIn::liveTopographyTables(), 1);
    // TearDown unloads and checks that the table is gone and the locks are closed.
}

TEST_F(Topography, CloneMakesAnotherTopographyOfTheSameTable)
{
    int32_t status = 0;
    nQVVNT100::iCloneable* copy = topography_->clone(status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(status, 0);
    auto* copied = nQVVNT100::identityCast<tTopography>(copy->___VNTGetTObject());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, topography_);
    nQVVNT100::destroyObject(copy, status);
    EXPECT_EQ(status, 0);

    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    EXPECT_EQ(topography_->clone(status), nullptr);
    EXPECT_EQ(status, -50352);
}

TEST_F(Topography, ManyThreadsBuildOnceAtATimeAndFreeEveryTime)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::atomic<int> withoutTable{0};
    std::atomic<int> errors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            tTopography mine;
            for (int round = 0; round < kRounds; ++round) {
                tStatus2 status;
                mine.acquire(status);
                if (mine.getTable() == nullptr) ++withoutTable;
                mine.release(status);
                if (status.code != 0) ++errors;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(withoutTable.load(), 0);
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(nStandIn::liveTopographyTables(), 0);
    // Never more builds than acquires, and every build freed again.
    EXPECT_GE(nStandIn::topographyInflations(), 1u);
    EXPECT_LE(nStandIn::topographyInflations(), static_cast<unsigned>(kThreads * kRounds));
}

// A lock that could not be opened at load: every use of that table reports it.
// A record without its lock would refuse every use of the module's routing:
// the load fails instead (-19), leaves no lock open and no class registered,
// and the next load builds both records.
TEST(TopographyLoad, ALockNotOpenedAtLoadFailsTheLoad)
{
    nStandIn::resetAll();
    const long locks = nStandIn::openLockObjects();
    // Table 2's record is opened first, table 1's second.
    for (unsigned nth : {1u, 2u}) {
        SCOPED_TRACE(nth);
        nStandIn::failNth(nStandIn::tFailKind::lockObject, nth);
        {
            tLoadedModule module;
            nStandIn::clearFailures();
            EXPECT_EQ(module.loadResult, -19);
            EXPECT_TRUE(nStandIn::registeredClassNames().empty());
            EXPECT_EQ(nStandIn::openLockObjects(), locks);
        }
        tLoadedModule module;
        ASSERT_EQ(module.loadResult, 0);
        tTopography topography;
        tStatus2 status;
        topography.acquire(status);
        EXPECT_EQ(status.code, 0);
        EXPECT_NE(topography.getTable(), nullptr);
        topography.release(status);
        EXPECT_EQ(status.code, 0);
    }
    nStandIn::resetAll();
}

} // namespace

namespace {

// Every allocation of the load failed in turn (an exit node among them): the
// load fails (-12) and leaves no lock open; the records' locks are all
// closed again after the unload of the next, clean load.
TEST(TopographyLoad, EveryLoadAllocationFailedLeavesNoLockOpen)
{
    nStandIn::resetAll();
    const long locks = nStandIn::openLockObjects();
    nStandIn::clearCallCounts();
    { tLoadedModule module; }
    const unsigned allocations = nStandIn::callCount(nStandIn::tFailKind::platformAllocation);
    for (unsigned nth = 1; nth <= allocations; ++nth) {
        SCOPED_TRACE(nth);
        nStandIn::failNth(nStandIn::tFailKind::platformAllocation, nth);
        {
            tLoadedModule module;
            nStandIn::clearFailures();
            EXPECT_EQ(module.loadResult, -12);
            EXPECT_EQ(nStandIn::openLockObjects(), locks);
        }
        EXPECT_EQ(nStandIn::openLockObjects(), locks);
        EXPECT_EQ(nStandIn::liveTopographyTables(), 0);
    }
    nStandIn::resetAll();
}

} // namespace
