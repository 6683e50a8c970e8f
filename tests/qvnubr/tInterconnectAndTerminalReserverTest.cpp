// The interconnect and terminal reservers against the interconnect manager
// and routing library stand-ins: what each reserves, what a refusal rolls
// back, the copies of endpoint and intent, and the two loose helpers.

#include "qvnubr/closeSync.h"
#include "qvnubr/destroyObject.h"
#include "qvnubr/tMultiInterconnectReserver.h"
#include "qvnubr/tMultiTerminalReserver.h"

#include "nQVJSP100/interconnectStandIn.h"
#include "nQVTSK210/routingStandIn.h"
#include "nQVTSK210/terminalReservations.h"
#include "nQVVNT100/tClass.h"
#include "platformLayer/iSync.h"
#include "standIn/callLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using nQVTRAW100::tStatus2;

namespace {

// Number of tTestObject instances alive: each constructor raises it and the destructor lowers it.
// Tests check it to see which copies were destroyed.
int gLiveObjects = 0;

// Deletes only when the status holds no error, so a failing status leaves the object alive.
void deleteTestObject(nQVVNT100::tObject* object, int32_t& status)
{
    if (status >= 0) delete object;
}
// The class every test object reports from getClass, built with deleteTestObject.
const nQVVNT100::tClass kTestClass("testInterconnectObject", nullptr, deleteTestObject);

// A copy-able broker object that counts itself; Role is the interface it
// offers besides the copy (endpoint or intent).
template <typename Role>
class tTestObject final : public virtual nQVVNT100::tObject, public Role, public nQVJSP100::iInterconnectCloneable {
public:
    tTestObject() { ++gLiveObjects; }
    // The copy takes id but not failClone, so a copy of a failing object can itself be copied.
    tTestObject(const tTestObject& other) : nQVVNT100::tObject(other), id(other.id) { ++gLiveObjects; }
    ~tTestObject() override { --gLiveObjects; }
    // Casts by comparing class-ID addresses, not values. Role and the cloneable interface are
    // answered here; anything else goes to tObject.
    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& identity) override
    {
        if (&identity == &Role::___classID) return static_cast<Role*>(this);
        if (&identity == &nQVJSP100::iInterconnectCloneable::___classID)
            return static_cast<nQVJSP100::iInterconnectCloneable*>(this);
        return nQVVNT100::tObject::___OBRLIXDynamicCast(identity);
    }
    nQVVNT100::tClass* getClass(int32_t&) override { return const_cast<nQVVNT100::tClass*>(&kTestClass); }
    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }
    // The copy is returned as its cloneable interface, which the reserver must cast to the role it
    // wants. With failClone set, it fails with -50352 and returns no object.
    nQVVNT100::iCloneable* clone(int32_t& status) const override
    {
        if (failClone) {
            status = -50352;
            return nullptr;
        }
        return static_cast<nQVJSP100::iInterconnectCloneable*>(new tTestObject(*this));
    }
    int id = 0;
    bool failClone = false;
};
using tEndpoint = tTestObject<nQVJSP100::iInterconnectBusEndpoint>;
using tIntent = tTestObject<nQVJSP100::iIntent>;

class InterconnectReserver : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        nStandIn::resetInterconnect();
        gLiveObjects = 0;
    }
    void TearDown() override { nStandIn::resetAll(); }
};

TEST_F(InterconnectReserver, KeepsCopiesOfEndpointAndIntentAndDestroysThemWithItself)
{
    {
        tEndpoint endpoint;
        endpoint.id = 7;
        tIntent intent;
        tStatus2 status;
        // Declared after the originals, so the reserver is destroyed first while they still exist.
        // The recording started at the end of the block therefore captures its teardown.
        nQVNUBR100::tMultiInterconnectReserver reserver;
        reserver.setEndpoint(&endpoint, status);
        reserver.setIntent(&intent, status);
        ASSERT_EQ(status.code, 0);
        ASSERT_NE(reserver.getEndpoint(), nullptr);
        EXPECT_NE(static_cast<void*>(reserver.getEndpoint()), static_cast<void*>(&endpoint));
        EXPECT_EQ(static_cast<tEndpoint*>(reserver.getEndpoint())->id, 7);
        // Two originals plus the reserver's two copies.
        EXPECT_EQ(gLiveObjects, 4);
        // A second endpoint replaces the first copy.
        reserver.setEndpoint(&endpoint, status);
        // The old endpoint copy is destroyed when the new one is made, so the count is still 4.
        EXPECT_EQ(gLiveObjects, 4);
        nStandIn::startRecording();
    }
    EXPECT_EQ(gLiveObjects, 0);
    const auto names = nStandIn::recordedNames();
    // The intent copy's destruction goes through the intent factory's destroy.
    EXPECT_NE(std::find(names.begin(), names.end(), "nQVJSP100::tIntentFactory::destroy"), names.end());
}

TEST_F(InterconnectReserver, ObjectOfTheWrongKindOrAFailedCopyLeavesNothingAndReportsTheCast)
{
    nQVNUBR100::tMultiInterconnectReserver reserver;
    tIntent intent;
    tStatus2 status;
    reserver.setEndpoint(&intent, status);  // copies, but the copy is no endpoint
    EXPECT_EQ(status.code, -89000);
    EXPECT_EQ(reserver.getEndpoint(), nullptr);
    // Only the original intent is left; the wrong-kind copy was destroyed again.
    EXPECT_EQ(gLiveObjects, 1);

    tEndpoint endpoint;
    endpoint.failClone = true;
    tStatus2 second;
    second.code = 1;  // a warning is overwritten by the copy's failure
    reserver.setEndpoint(&endpoint, second);
    EXPECT_EQ(second.code, -50352);
    EXPECT_EQ(reserver.getEndpoint(), nullptr);

    tStatus2 held;
    held.code = -7;
    endpoint.failClone = false;
    // An error already held means nothing is copied, even though the clone would now succeed.
    reserver.setEndpoint(&endpoint, held);
    EXPECT_EQ(reserver.getEndpoint(), nullptr);
    EXPECT_EQ(held.code, -7);
}

TEST_F(InterconnectReserver, ReservesOneReservationPerEndpointAndReleasesFromTheLast)
{
    nQVNUBR100::tMultiInterconnectReserver reserver;
    tStatus2 status;
    reserver.setName("cdTrigger", status);
    // The four words form one endpoint mask of 64 endpoints each. 0x5 sets endpoints 0 and 2 in
    // the first word, and bit 63 of the fourth word is endpoint 3 × 64 + 63 = 255.
    reserver.setEndpointSet(0x5, 0, 0, uint64_t{1} << 63, status);
    reserver.reserveResource(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(nStandIn::reservedEndpoints(), (std::vector<unsigned>{0, 2, 255}));
    EXPECT_EQ(reserver.reservationCount(), 3u);

    nStandIn::startRecording();
    reserver.releaseResource(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(nStandIn::reservedEndpoints().empty());
    std::vector<uint64_t> order;
    for (const auto& call : nStandIn::recordedCalls())
        if (call.name == "nQVJSP100::releaseEndpoints") order.push_back(call.args.at(0));
    // Endpoints are released one call each, in the reverse of the order they were reserved.
    EXPECT_EQ(order, (std::vector<uint64_t>{255, 2, 0}));
    EXPECT_EQ(reserver.reservationCount(), 0u);
}

TEST_F(InterconnectReserver, RefusedEndpointReleasesThoseBeforeItAndKeepsTheError)
{
    nQVNUBR100::tMultiInterconnectReserver reserver;
    tStatus2 status;
    // Mask 0x7 asks for endpoints 0, 1 and 2.
    reserver.setEndpointSet(0x7, 0, 0, 0, status);
    nStandIn::failEndpointReservation(2, -50103);
    reserver.reserveResource(status);
    EXPECT_EQ(status.code, -50103);
    EXPECT_TRUE(nStandIn::reservedEndpoints().empty());
    EXPECT_EQ(reserver.reservationCount(), 0u);

    tStatus2 held;
    held.code = -1;
    // With an error already held, reserveResource makes no reservation.
    reserver.reserveResource(held);
    EXPECT_TRUE(nStandIn::reservedEndpoints().empty());
}

TEST_F(InterconnectReserver, MissingManagerPassesItsErrorThrough)
{
    nQVNUBR100::tMultiInterconnectReserver reserver;
    tStatus2 status;
    reserver.setEndpointSet(1, 0, 0, 0, status);
    nStandIn::failInterconnectManager(-52005);
    reserver.reserveResource(status);
    EXPECT_EQ(status.code, -52005);
    EXPECT_TRUE(nStandIn::reservedEndpoints().empty());
}

// Names line n as PFI followed by n, so a test can predict exactly which terminals the reserver
// touches.
class tLineNames final : public nQVNUBR100::iTerminalMap {
public:
    void mapLine(uint32_t line, std::wstring& name, tStatus2& status) override
    {
        // A fatal status leaves the name unset.
        if (status.isFatal()) return;
        name = L"PFI" + std::to_wstring(line);
    }
};

class TerminalReserver : public ::testing::Test {
protected:
    // Each test starts with a map, device GUID and terminal text already set, and with no routing
    // failures or held terminals left from an earlier test.
    void SetUp() override
    {
        nStandIn::resetAll();
        nStandIn::clearRoutingFailures();
        nStandIn::clearReservedTerminals();
        tStatus2 status;
        reserver.setTerminalMap(&map, status);
        reserver.setDeviceGUID(nQVVNT100::tGUID(1, 2), status);
        reserver.setTerminalText(L"changeDetection", status);
    }
    void TearDown() override
    {
        nStandIn::clearRoutingFailures();
        nStandIn::clearReservedTerminals();
        nStandIn::resetAll();
    }
    std::vector<std::string> routingCalls()
    {
        // Keeps only the routing library's calls, in the order they were made; rfind at position 0
        // tests for the prefix.
        std::vector<std::string> calls;
        for (const auto& name : nStandIn::recordedNames())
            if (name.rfind("nQVTSK210::", 0) == 0) calls.push_back(name);
        return calls;
    }

    tLineNames map;
    nQVNUBR100::tMultiTerminalReserver reserver;
};

TEST_F(TerminalReserver, FlagsChooseTheRoutingCallsForReserveAndRelease)
{
    struct tCase {
        uint32_t first, second;
        const char* reserve;
        const char* release;
    };
    const tCase cases[] = {
        {1, 1, "nQVTSK210::reserveTerminalA", "nQVTSK210::releaseTerminalA"},
        {1, 0, "nQVTSK210::reserveTerminalB", "nQVTSK210::releaseTerminalB"},
        {0, 1, "nQVTSK210::reserveTerminalC", "nQVTSK210::releaseTerminalC"},
        {0, 0, "nQVTSK210::reserveTerminalD", "nQVTSK210::releaseTerminalD"},
    };
    // The same reserver serves all four cases. Each case releases what it reserved, so the next
    // one starts with no terminals held.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.reserve);
        tStatus2 status;
        reserver.setFirstFlag(c.first, status);
        reserver.setSecondFlag(c.second, status);
        // One line only, so each case makes exactly one reserve call and one release call.
        reserver.setLineMask(0x1, status);
        nStandIn::startRecording();
        reserver.reserveResource(status);
        reserver.releaseResource(status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(routingCalls(), (std::vector<std::string>{c.reserve, c.release}));
        EXPECT_TRUE(nStandIn::reservedTerminals().empty());
    }
}

TEST_F(TerminalReserver, LineMaskFiveReservesLinesZeroAndTwoOnly)
{
    tStatus2 status;
    reserver.setLineMask(0x5, status);
    reserver.reserveResource(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(reserver.getReservedMask(), 0x5u);
    EXPECT_EQ(nStandIn::reservedTerminals(), (std::vector<std::wstring>{L"PFI0", L"PFI2"}));
    reserver.releaseResource(status);
    // Releasing clears the reserved mask as well as the terminals.
    EXPECT_EQ(reserver.getReservedMask(), 0u);
    EXPECT_TRUE(nStandIn::reservedTerminals().empty());

    // Line 31 alone is reached.
    reserver.setLineMask(0x80000000u, status);
    reserver.reserveResource(status);
    EXPECT_EQ(nStandIn::reservedTerminals(), (std::vector<std::wstring>{L"PFI31"}));
    reserver.releaseResource(status);
}

TEST_F(TerminalReserver, RefusedLineReleasesTheLinesBeforeIt)
{
    tStatus2 status;
    reserver.setLineMask(0x5, status);
    {
        // Someone else holds line 2's terminal.
        tStatus2 other;
        // Reserved under another device GUID, so this reservation outlives the reserver's own
        // release.
        nQVTSK210::reserveTerminalD(nQVVNT100::tGUID(9, 9), L"PFI2", 0, L"", other);
    }
    reserver.reserveResource(status);
    EXPECT_EQ(status.code, -50103);
    EXPECT_EQ(reserver.getReservedMask(), 0u);
    EXPECT_EQ(nStandIn::reservedTerminals(), (std::vector<std::wstring>{L"PFI2"}));
}

TEST_F(TerminalReserver, FailedReleaseDoesNotStopTheLaterReleases)
{
    tStatus2 status;
    reserver.setFirstFlag(1, status);
    reserver.setSecondFlag(1, status);
    reserver.setLineMask(0x7, status);
    reserver.reserveResource(status);
    ASSERT_EQ(reserver.getReservedMask(), 0x7u);
    nStandIn::failRoutingCall("nQVTSK210::releaseTerminalA", -52010);
    reserver.releaseResource(status);
    // The error stays in the status, yet the reserved mask is cleared to 0 even though one
    // terminal is still held.
    EXPECT_EQ(status.code, -52010);
    EXPECT_EQ(reserver.getReservedMask(), 0u);
    // Line 0's release failed; lines 1 and 2 were still given back.
    EXPECT_EQ(nStandIn::reservedTerminals(), (std::vector<std::wstring>{L"PFI0"}));
}

TEST_F(TerminalReserver, SettersAndOperationsDoNothingOnAnErrorStatus)
{
    tStatus2 held;
    held.code = -3;
    // The mask is not set under an error status, so the reserve below with a clean status finds no
    // lines.
    reserver.setLineMask(0x1, held);
    tStatus2 status;
    reserver.reserveResource(status);
    EXPECT_TRUE(nStandIn::reservedTerminals().empty());
    reserver.setLineMask(0x1, status);
    // Now the mask is set but the status holds an error, so still nothing is reserved.
    reserver.reserveResource(held);
    EXPECT_TRUE(nStandIn::reservedTerminals().empty());
    // The terminal text set in SetUp passes the check.
    reserver.checkText(status);
    EXPECT_EQ(status.code, 0);
}

TEST(ToolkitHelpers, CloseSyncClosesAGivenLockAndIgnoresNull)
{
    // Counting open lock objects before and after shows that closeSync released the lock syncOpen
    // created.
    const long before = nStandIn::openLockObjects();
    int32_t error = 0;
    iSync* sync = syncOpen({1, 0, 0, 0, 0}, &error);
    ASSERT_NE(sync, nullptr);
    nQVNUBR100::closeSync(sync);
    nQVNUBR100::closeSync(nullptr);
    EXPECT_EQ(nStandIn::openLockObjects(), before);
}

TEST(ToolkitHelpers, DestroyObjectDeletesThroughTheClassAndAcceptsNull)
{
    // This test uses no fixture, so the count is reset by hand.
    gLiveObjects = 0;
    auto* endpoint = new tEndpoint;
    // The count returning to 0 shows the heap object was deleted; a null pointer is accepted
    // without effect.
    nQVNUBR100::destroyObject(endpoint);
    nQVNUBR100::destroyObject(nullptr);
    EXPECT_EQ(gLiveObjects, 0);
}

} // namespace
