// The reserver toolkit: the singular reserver against the framework's
// resource manager (a pool with a primitive, without one, an object that is
// not the pool, no pool at all), the composites' rollback and the
// transactions' undo.

#include "qvnubr/tLinkerTransaction.h"
#include "qvnubr/tMultiLinker.h"
#include "qvnubr/tMultiPrimitiveController.h"
#include "qvnubr/tMultiReserver.h"
#include "qvnubr/tPrimitiveControllerTransaction.h"
#include "qvnubr/tReservationTransaction.h"
#include "qvnubr/tSingularReserver.h"

#include "nQVPLM100/iResourceManager.h"
#include "nQVPLM100/tGUIDIdentifier.h"
#include "nQVPLM100/tGeneralIdentifier.h"
#include "qvrufr/vor3/tSingularResourcePool.h"
#include "standIn/callLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using nQVTRAW100::tStatus2;

namespace {

// An empty type, used only as the pointee of the primitive the singular pool holds.
struct tThing {};
using tPool = nQVMERLR100::tSingularResourcePool<tThing*>;
using tReserver = nQVNUBR100::tSingularReserver<tThing, tPool>;

// The device that every identifier in these tests is filed under; TearDown unregisters everything
// filed for it.
const nQVVNT100::tGUID kDevice(5, 6);

// A pool of another class: the cast to the singular pool fails.
class tOtherPool final : public nQVPLM100::iLeafResourcePool {
public:
    // Only the address of this object identifies the class, which is why the cast below compares
    // addresses and not values.
    inline static nQVVNT100::tClassID ___classID;
    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        // The cast answers this only for its own class ID. Every other ID goes to
        // staticIdentityCast, so a cast to the singular pool class does not yield this object.
        return &id == &___classID ? this : staticIdentityCast(id);
    }
    bool isPartiallyReserved(tStatus2&) override { return false; }
    // reserve grants every request, and released counts the release calls, so a test can see that
    // the reserver gave the grant back after its cast failed.
    uint32_t reserve(const nQVPLM100::iIdentifier*, tStatus2&) override { return 1; }
    void release(const nQVPLM100::iIdentifier*, tStatus2&) override { ++released; }
    int released = 0;
};

class SingularReserver : public ::testing::Test {
protected:
    // The fixture's reserver is keyed by the fixture's identifier before each test runs.
    void SetUp() override
    {
        nStandIn::resetAll();
        reserver.setFirstKey(&identifier);
    }
    void TearDown() override
    {
        tStatus2 local;
        // Unregistering every resource filed for the device keeps a pool filed by one test out of
        // the manager during the next.
        nQVPLM100::getResourceManager(local)->unregisterAll(nQVPLM100::tGUIDIdentifier(kDevice), local, 0);
        nStandIn::resetAll();
    }
    // file registers a resource under the fixture identifier. The ASSERT only returns from this
    // helper, so the calling test goes on after a failed registration.
    void file(nQVVNT100::tObject* resource)
    {
        tStatus2 local;
        nQVPLM100::getResourceManager(local)->registerResource(&identifier, resource, local);
        ASSERT_EQ(local.code, 0);
    }

    // naming must be declared before identifier, because members are built in declaration order
    // and the identifier's constructor writes into naming.
    tStatus2 naming;
    nQVPLM100::tGeneralIdentifier identifier{kDevice, "changeDetection", 0, naming};
    tReserver reserver;
    tThing thing;
};

TEST_F(SingularReserver, PoolWithAPrimitiveIsHeldUntilReleased)
{
    tPool pool(&thing);
    file(&pool);
    tStatus2 status;
    reserver.reserveResource(status);
    EXPECT_EQ(status.code, 0);
    // A pool built with a primitive hands that primitive to the reserver that holds it.
    EXPECT_EQ(reserver.getPrimitive(), &thing);
    EXPECT_TRUE(pool.isPartiallyReserved(status));
    // Exclusive: a second reserver is refused and holds nothing.
    tReserver second;
    second.setFirstKey(&identifier);
    tStatus2 refused;
    // The pool is already held by the first reserver, so an equal key is refused with a negative
    // code.
    second.reserveResource(refused);
    EXPECT_LT(refused.code, 0);
    EXPECT_EQ(second.getPrimitive(), nullptr);
    // Releasing gives back the grant and drops the primitive, and the pool is no longer partially
    // reserved.
    reserver.releaseResource(status);
    EXPECT_EQ(reserver.getPrimitive(), nullptr);
    EXPECT_FALSE(pool.isPartiallyReserved(status));
}

TEST_F(SingularReserver, PoolWithoutAPrimitiveFailsAndIsReleasedAgain)
{
    tPool pool(nullptr);
    file(&pool);
    tStatus2 status;
    reserver.reserveResource(status);
    // The grant succeeds but no primitive comes with it. The reserver reports -1 and gives the
    // grant back itself, so the pool is free afterwards.
    EXPECT_EQ(status.code, -1);
    EXPECT_EQ(reserver.getPrimitive(), nullptr);
    tStatus2 clean;
    EXPECT_FALSE(pool.isPartiallyReserved(clean));
    // A second release has nothing to give back.
    nStandIn::startRecording();
    // The grant was already returned during the failed reserve, so this release makes no manager
    // release call.
    reserver.releaseResource(clean);
    const std::vector<std::string> names = nStandIn::recordedNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "iResourceManager::release"), 0);
    nStandIn::stopRecording();
}

TEST_F(SingularReserver, CastFailureOverwritesAWarning)
{
    tOtherPool other;
    file(&other);
    tStatus2 status;
    // A positive code is a warning, not an error, so reserving still goes ahead.
    status.code = 200010;
    reserver.reserveResource(status);
    // The failed cast replaces the warning with -89000. The grant from tOtherPool is released
    // exactly once, and no primitive is kept.
    EXPECT_EQ(status.code, -89000);
    EXPECT_EQ(other.released, 1);
    EXPECT_EQ(reserver.getPrimitive(), nullptr);
}

TEST_F(SingularReserver, NoPoolOnACleanStatusIsAFailureNotASuccess)
{
    tPool pool(&thing);
    file(&pool);
    nStandIn::startRecording();
    tStatus2 status;
    {
        // The span fails one pool reservation while it is in scope; it ends before the checks, so
        // the later reserve below is not affected.
        nStandIn::tFailureSpan fail(nStandIn::tFailKind::poolReservation, 1);
        reserver.reserveResource(status);
    }
    // The status was clean but nothing was granted, so the reserver writes -1 itself instead of
    // leaving a code of 0.
    EXPECT_EQ(status.code, -1);
    EXPECT_EQ(reserver.getPrimitive(), nullptr);
    // Nothing was granted, so nothing is released.
    const std::vector<std::string> names = nStandIn::recordedNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "iResourceManager::reserve"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "iResourceManager::release"), 0);
    nStandIn::stopRecording();
    // Nothing filed at all: the manager's own error stays.
    tReserver unfiled;
    // This identifier is filed nowhere. The manager's own error, -50004, reaches the caller
    // unchanged.
    nQVPLM100::tGeneralIdentifier nowhere{kDevice, "nothing", 9, naming};
    unfiled.setFirstKey(&nowhere);
    tStatus2 missing;
    unfiled.reserveResource(missing);
    EXPECT_EQ(missing.code, -50004);
}

// A member that records what it was asked and can fail.
class tMember final : public nQVNUBR100::iReserver,
                      public nQVNUBR100::iPrimitiveController,
                      public nQVNUBR100::iLinker {
public:
    // All members share one log, so the order of calls across members can be read from it. A
    // failWith of 0 means the member never fails.
    tMember(std::vector<std::string>& log, std::string name, int32_t failWith = 0)
        : log_(log), name_(std::move(name)), failWith_(failWith)
    {
    }
    void reserveResource(tStatus2& status) override { act("reserve", status); }
    // Release and undo calls never fail, so a rollback through them always runs to its end.
    void releaseResource(tStatus2& status) override { act("release", status, false); }
    // Only actions below 3 and action 4100 may fail. Action 3, used to undo action 2, always
    // succeeds.
    void control(uint32_t action, tStatus2& status) override { act("control" + std::to_string(action), status, action < 3 || action == 4100); }
    // A member takes part in every action unless the status is already fatal.
    bool takesPartIn(uint32_t, tStatus2& status) override { return status.isNotFatal(); }
    void firstOperation(uint32_t argument, tStatus2& status) override { act("first" + std::to_string(argument), status); }
    void secondOperation(tStatus2& status) override { act("second", status); }
    void undoSecondOperation(tStatus2& status) override { act("undoSecond", status, false); }
    void undoFirstOperation(tStatus2& status) override { act("undoFirst", status, false); }

private:
    void act(const std::string& what, tStatus2& status, bool mayFail = true)
    {
        // The call is logged before it fails, so a failing call still shows in the log.
        log_.push_back(name_ + ":" + what);
        if (mayFail && failWith_ != 0) status.setCode(failWith_, "test", "member", 1);
    }
    std::vector<std::string>& log_;
    std::string name_;
    int32_t failWith_;
};

TEST(ReserverComposites, SecondOfThreeFailsFirstIsUndoneThirdNeverRun)
{
    std::vector<std::string> log;
    // Only b fails, with -7; a and c always succeed.
    tMember a(log, "a"), b(log, "b", -7), c(log, "c");
    nQVNUBR100::tMultiReserver reservers;
    nQVNUBR100::tMultiPrimitiveController controllers;
    nQVNUBR100::tMultiLinker linkers;
    tStatus2 setup;
    for (tMember* m : {&a, &b, &c}) {
        reservers.appendMember(m, setup);
        controllers.appendMember(m, setup);
        linkers.appendMember(m, setup);
    }
    EXPECT_EQ(reservers.getMemberCount(setup), 3u);

    tStatus2 status;
    // a reserves and b fails with -7. The composite then releases a, the member that succeeded
    // before the failure, and c is never asked.
    reservers.reserveResource(status);
    EXPECT_EQ(status.code, -7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:reserve", "b:reserve", "a:release"}));

    log.clear();
    tStatus2 controlled;
    // Control 2 is undone on the members that succeeded by control 3, so a gets control3 after b
    // fails.
    controllers.control(2, controlled);
    EXPECT_EQ(controlled.code, -7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:control2", "b:control2", "a:control3"}));

    log.clear();
    tStatus2 linked;
    // A failed first operation is undone with undoFirst on the members before the one that failed.
    linkers.firstOperation(5, linked);
    EXPECT_EQ(log, (std::vector<std::string>{"a:first5", "b:first5", "a:undoFirst"}));

    // Undo on a failed status does nothing; on a clean one runs last to first.
    log.clear();
    // status still holds -7, so the composite release does nothing.
    reservers.releaseResource(status);
    EXPECT_TRUE(log.empty());
    tStatus2 clean;
    // With a clean status, every member is released from last to first.
    reservers.releaseResource(clean);
    EXPECT_EQ(log, (std::vector<std::string>{"c:release", "b:release", "a:release"}));
}

TEST(ReserverTransactions, UndoOnlyWhenTheFinalStatusFailed)
{
    std::vector<std::string> log;
    tMember a(log, "a");
    {
        tStatus2 status;
        // The constructor sends control 2 at once. At destruction the status holds -9, so control
        // 3 undoes it.
        nQVNUBR100::tPrimitiveControllerTransaction start(2, &a, &status);
        status.setCode(-9, "test", "later", 2);
    }
    {
        tStatus2 status;
        // Reserves on construction; the status is still clean at destruction, so nothing is
        // released.
        nQVNUBR100::tReservationTransaction reservation(&a, &status);
    }
    {
        tStatus2 status;
        // With true as the third argument, the log shows this reservation released at destruction
        // even though the status is clean.
        nQVNUBR100::tReservationTransaction reservation(&a, &status, true);
    }
    {
        tStatus2 status;
        // Runs the second operation at once, and undoSecond at destruction because the status then
        // holds -9.
        nQVNUBR100::tLinkerTransaction<nQVNUBR100::tLinkerOperation::second> second(&a, &status);
        status.setCode(-9, "test", "later", 3);
    }
    // The expected log holds the four blocks in order: control2 and control3, then a reserve with
    // no release, then a reserve with its release, then second and undoSecond.
    EXPECT_EQ(log, (std::vector<std::string>{"a:control2", "a:control3", "a:reserve", "a:reserve", "a:release",
                                             "a:second", "a:undoSecond"}));
}

} // namespace
