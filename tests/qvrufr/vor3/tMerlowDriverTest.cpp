// The driver base: control actions in their fixed orders under the suspended
// flag, and the board driver's initialize, created by class name through the
// framework for a device-tree node.

#include "support/loadedModule.h"
#include "nQVPLM100/driverHost.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "platformLayer/deviceTree.h"
#include "platformLayer/memoryAllocator.h"
#include "qvrufr/vor3/tKivDriver.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nQVMERLR100::tMerlowDriver;
using nQVTRAW100::tStatus2;

// kDriverSource is the source name that the driver base's codes carry in their details. expectCode
// checks against it unless told otherwise.
constexpr const char* kDriverSource = "qvrufr/vor3/tMerlowDriver";

// A board driver whose steps only note that they ran. Its start builds a
// board, completely or (when told to fail) half way.
class tRecordingDriver final : public tMerlowDriver {
public:
    // setState writes the base's suspended_ and started_ flags directly, and boardPart follows
    // started. A case can then begin in any state without running actions to get there.
    void setState(bool suspended, bool started)
    {
        suspended_ = suspended ? 1 : 0;
        started_ = started ? 1 : 0;
        boardPart = started;
    }

    // calls holds step names in call order. A step called with a null status gets "(null)" added,
    // which shows where the base passes no status.
    std::vector<std::string> calls;
    bool startFails = false;
    bool teardownFails = false;
    bool boardPart = false;

protected:
    // note records the step and marks a null status. Steps record themselves even when the status
    // is already fatal.
    void note(const char* step, tStatus2* status) { calls.push_back(std::string(step) + (status ? "" : "(null)")); }

    // boardPart is set before the injected failure. A failed start therefore still holds part of a
    // board, while started_ stays 0.
    void start(tStatus2* status) override
    {
        note("start", status);
        if (status->isFatal()) return;
        boardPart = true;
        if (startFails) {
            status->setCode(-50352, "test", "start", 1);
            return;
        }
        started_ = 1;
    }
    void registerResources(tStatus2* status) override { note("registerResources", status); }
    // The error is written to whichever status is present. The base passes null during a reset or
    // suspend, so the -1 stays in the local status and is not reported.
    void unregisterResources(tStatus2* status) override
    {
        note("unregisterResources", status);
        tStatus2 local;
        tStatus2& used = status != nullptr ? *status : local;
        if (teardownFails) used.setCode(-1, "test", "unregisterResources", 1);
    }
    // stop clears boardPart and started_ even when it reports a failure. A reset then finds no
    // board left over.
    void stop(tStatus2* status) override
    {
        note("stop", status);
        tStatus2 local;
        tStatus2& used = status != nullptr ? *status : local;
        if (teardownFails) used.setCode(-1, "test", "stop", 1);
        boardPart = false;
        started_ = 0;
    }
    void registerRoutes(tStatus2* status) override { note("registerRoutes", status); }
    void suspendHook(tStatus2* status) override { note("suspendHook", status); }
    void resumeHook(tStatus2* status) override { note("resumeHook", status); }
    void selfTest(tStatus2* status) override { note("selfTest", status); }
    // holdsBoard reports boardPart. The tests below expect a second start to be refused while this
    // is true, even when started_ is 0.
    bool holdsBoard() const override { return boardPart; }
};

// expectCode compares the code. Component, file and line are checked only when the code is nonzero
// and details exist; with no details, the location goes unchecked.
void expectCode(const tStatus2& status, int32_t code, uint32_t line, const char* source = kDriverSource)
{
    EXPECT_EQ(status.code, code);
    if (code == 0 || status.details == nullptr) return;
    EXPECT_EQ(status.details->component, "qvmerlrk");
    EXPECT_EQ(status.details->file, source);
    EXPECT_EQ(status.details->line, line);
}

using tCalls = std::vector<std::string>;

TEST(DriverControl, ActionsByState)
{
    struct tCase {
        int32_t action;
        bool suspended;
        bool started;
        int32_t code;
        uint32_t line;
        tCalls calls;
        bool suspendedAfter;
    };
    // A reset tears down with null statuses, stop after unregistering, and then starts and
    // registers with the caller's status.
    const tCalls reset = {"unregisterResources(null)", "stop(null)", "start", "registerResources"};
    // A suspend withdraws resources, runs its hook and then stops, all without passing the
    // caller's status.
    const tCalls suspend = {"unregisterResources(null)", "suspendHook", "stop(null)"};
    const tCalls resume = {"start", "resumeHook(null)", "registerResources"};
    // Each row gives the action, the starting flags, the expected code and source line, the steps
    // called and the suspended flag afterwards. Example: action 2 on a suspended driver calls
    // nothing, returns 0 and leaves the flag set.
    const tCase cases[] = {
        {1, true, false, -200324, 122, {}, true},
        {1, false, true, 0, 0, reset, false},
        {2, true, false, 0, 0, {}, true},
        {2, false, true, 0, 0, suspend, true},
        {3, true, false, 0, 0, resume, false},
        {3, false, true, 0, 0, {}, false},
        {5, true, false, -200324, 186, {}, true},
        {5, false, false, -200324, 186, {}, false},
        {5, false, true, 0, 0, {}, false},
        {6, true, false, -200324, 200, {}, true},
        {6, false, false, 0, 0, {}, false},
        {8, false, false, 0, 0, {"start", "registerResources"}, false},
        {12, true, false, -200324, 214, {}, true},
        {12, false, true, 0, 0, {}, false},
        {13, true, false, -200324, 227, {}, true},
        {13, false, false, 0, 0, {}, false},
        {16, true, false, 0, 0, {"selfTest"}, true},
        {16, false, true, 0, 0, {"selfTest"}, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << (c.suspended ? " suspended" : "")
                                        << (c.started ? " started" : ""));
        // Each case gets a fresh driver, so no state carries over from the previous row.
        tRecordingDriver driver;
        driver.setState(c.suspended, c.started);
        tStatus2 status;
        driver.control(c.action, nullptr, nullptr, &status);
        expectCode(status, c.code, c.line);
        EXPECT_EQ(driver.calls, c.calls);
        EXPECT_EQ(driver.isSuspended(), c.suspendedAfter);
    }
}

TEST(DriverControl, UnknownActionsAreUnsupportedInEveryState)
{
    for (int32_t action : {0, 4, 7, 9, 10, 14, 15, 17, 18, 20, 255, -1}) {
        for (bool suspended : {false, true}) {
            SCOPED_TRACE(testing::Message() << action << " " << suspended);
            tRecordingDriver driver;
            // A driver that is not suspended is set up as started. This covers both the suspended
            // and the running state.
            driver.setState(suspended, !suspended);
            tStatus2 status;
            driver.control(action, nullptr, nullptr, &status);
            expectCode(status, -50256, 265);
            EXPECT_TRUE(driver.calls.empty());
            // An unsupported action (-50256) leaves the suspended flag where it was and calls no
            // step.
            EXPECT_EQ(driver.isSuspended(), suspended);
        }
    }
}

TEST(DriverControl, AStatusHoldingAnErrorDoesNothing)
{
    for (int32_t action : {1, 2, 3, 8, 16, 99}) {
        tRecordingDriver driver;
        // Action 3 begins suspended, where a clean status would run a resume. The status of -7
        // must stop even that.
        driver.setState(action == 3, false);
        tStatus2 status;
        status.code = -7;
        driver.control(action, nullptr, nullptr, &status);
        EXPECT_EQ(status.code, -7) << action;
        EXPECT_TRUE(driver.calls.empty()) << action;
    }
}

TEST(DriverControl, SuspendTwiceThenResumeOnce)
{
    tRecordingDriver driver;
    driver.setState(false, true);
    tStatus2 status;
    driver.control(2, nullptr, nullptr, &status);
    driver.control(2, nullptr, nullptr, &status);
    EXPECT_EQ(status.code, 0);
    // The second suspend finds the driver already suspended and calls nothing more. In the same
    // way, the second resume below adds no steps.
    EXPECT_EQ(driver.calls, (tCalls{"unregisterResources(null)", "suspendHook", "stop(null)"}));
    driver.calls.clear();
    driver.control(3, nullptr, nullptr, &status);
    driver.control(3, nullptr, nullptr, &status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(driver.calls, (tCalls{"start", "resumeHook(null)", "registerResources"}));
    EXPECT_FALSE(driver.isSuspended());
}

TEST(DriverControl, AFailedTeardownNeverStopsTheStartThatFollows)
{
    tRecordingDriver driver;
    driver.setState(false, true);
    driver.teardownFails = true;
    tStatus2 status;
    driver.control(1, nullptr, nullptr, &status);
    EXPECT_EQ(status.code, 0);
    // The teardown failures land in statuses the base passed as null, so the reset reports 0 and
    // its start still runs.
    EXPECT_EQ(driver.calls, (tCalls{"unregisterResources(null)", "stop(null)", "start", "registerResources"}));
    EXPECT_TRUE(driver.isStarted());
}

TEST(DriverControl, StartedCheckFollowsStart)
{
    tRecordingDriver driver;
    tStatus2 before;
    driver.control(5, nullptr, nullptr, &before);
    expectCode(before, -200324, 186);

    tStatus2 start;
    driver.control(8, nullptr, nullptr, &start);
    ASSERT_EQ(start.code, 0);
    tStatus2 after;
    // Action 5 succeeds once start (action 8) has set started_.
    driver.control(5, nullptr, nullptr, &after);
    EXPECT_EQ(after.code, 0);
}

// A second start would build a second board over the first and lose it.
TEST(DriverControl, StartIsRefusedWhileABoardIsUpFullyOrInPart)
{
    tRecordingDriver driver;
    tStatus2 first;
    driver.control(8, nullptr, nullptr, &first);
    ASSERT_EQ(first.code, 0);
    driver.calls.clear();
    tStatus2 second;
    driver.control(8, nullptr, nullptr, &second);
    // The second start is refused with -200324 and calls no step, so the running board is kept.
    expectCode(second, -200324, 241);
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_TRUE(driver.isStarted());

    // A start that failed half way left part of a board: still refused, and
    // a reset tears that part down before it starts again.
    tRecordingDriver partial;
    partial.startFails = true;
    tStatus2 failed;
    partial.control(8, nullptr, nullptr, &failed);
    EXPECT_EQ(failed.code, -50352);
    EXPECT_FALSE(partial.isStarted());
    partial.calls.clear();
    tStatus2 again;
    partial.control(8, nullptr, nullptr, &again);
    // After the half-way failure, boardPart is still set, so the start is refused even though
    // isStarted is false.
    expectCode(again, -200324, 241);
    EXPECT_TRUE(partial.calls.empty());
    partial.startFails = false;
    tStatus2 reset;
    // The reset's stop clears boardPart, so the start inside the same reset is allowed and
    // completes.
    partial.control(1, nullptr, nullptr, &reset);
    EXPECT_EQ(reset.code, 0);
    EXPECT_TRUE(partial.isStarted());
}

// The destructor of a suspended driver only resumes: a board started while
// suspended would never be stopped.
TEST(DriverControl, StartIsRefusedWhileSuspended)
{
    tRecordingDriver driver;
    driver.setState(true, false);
    tStatus2 status;
    driver.control(8, nullptr, nullptr, &status);
    expectCode(status, -200324, 241);
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_TRUE(driver.isSuspended());
}

TEST(DriverControl, ANullStatusIsAllowed)
{
    tRecordingDriver driver;
    driver.setState(true, false);
    // A reset on a suspended driver does nothing, with no status to report to.
    driver.control(1, nullptr, nullptr, nullptr);
    EXPECT_TRUE(driver.calls.empty());
    driver.control(3, nullptr, nullptr, nullptr);
    // start shows no "(null)": even with a null caller status, the base hands start a status of
    // its own.
    EXPECT_EQ(driver.calls, (tCalls{"start", "resumeHook(null)", "registerResources"}));
}

// The board driver, created by the framework by class name.

class tReply final : public nQVPLM100::iControlReply {
public:
    // tReply records what the driver sends back, in order, as text such as "key 1932969156".
    void replyFlag(uint32_t value, int32_t*) override { replies.push_back("flag " + std::to_string(value)); }
    void replyKey(uint32_t value, int32_t*) override { replies.push_back("key " + std::to_string(value)); }
    std::vector<std::string> replies;
};

class KivDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        ASSERT_EQ(module_.loadResult, 0);
    }
    void TearDown() override
    {
        // The node is removed and tree presence restored even when a test fails midway, so the
        // next test starts from a normal tree.
        nStandIn::removeDeviceNode(kDevice);
        nStandIn::setDeviceTreePresent(true);
        nStandIn::resetAll();
    }

    nQVMERLR100::tKivDriver* create(tStatus2& status)
    {
        hosted_ = nQVPLM100::createDriver("nQVMERLR100::tKivDriver", kGuid, kDevice, status);
        return nQVVNT100::identityCast<nQVMERLR100::tKivDriver>(hosted_.object);
    }
    void destroy()
    {
        tStatus2 status;
        nQVPLM100::destroyDriver(hosted_, status);
        EXPECT_EQ(status.code, 0);
    }

    static constexpr int32_t kDevice = 3;
    // kGuid is the GUID that both the framework and getDeviceGUID should report for this driver.
    const nQVVNT100::tGUID kGuid{0x1111222233334444ull, 0x5555666677778888ull};
    tLoadedModule module_;
    nQVPLM100::tHostedDriver hosted_;
};

TEST_F(KivDriver, RecordsTheIdentityOfEitherBoard)
{
    struct tCase {
        uint32_t subsystemId;
        bool simulated;
        const char* name;
        uint32_t key;
    };
    // The board key shown here has the subsystem ID in the upper half and the device ID in the
    // lower half: 0x7326 with 0xC4C4 gives 0x7326C4C4.
    for (tCase c : {tCase{0x7326, false, "PCIe-8823", 0x7326C4C4}, tCase{0x7A77, true, "PXIe-8823", 0x7A77C4C4}}) {
        SCOPED_TRACE(c.name);
        nStandIn::tDeviceNode node(0xC4C4, c.subsystemId, c.simulated, nullptr);
        nStandIn::addDeviceNode(kDevice, &node);
        // The snapshot is taken after the node is filed, so only the driver's own allocations are
        // measured.
        const nStandIn::tHeldCounts live = nStandIn::heldCounts();
        {
            tStatus2 status;
            nQVMERLR100::tKivDriver* driver = create(status);
            ASSERT_NE(driver, nullptr);
            EXPECT_EQ(status.code, 0);
            EXPECT_EQ(driver->getDeviceGUID(), kGuid);
            EXPECT_EQ(driver->getDeviceNumber(), kDevice);
            EXPECT_EQ(driver->getBoardKey(), c.key);
            const nQVMERLR100::tDeviceIdentity& identity = driver->getDeviceIdentity();
            // The identity points at the driver's own GUID: the address is compared, not just the
            // value.
            EXPECT_EQ(identity.getDeviceGUID(), &driver->getDeviceGUID());
            EXPECT_EQ(identity.getDeviceNumber(), kDevice);
            EXPECT_EQ(identity.getNode(), &node);
            EXPECT_EQ(identity.isSimulated(), c.simulated ? 1u : 0u);
            ASSERT_NE(identity.getBoardDescriptor(), nullptr);
            EXPECT_STREQ(identity.getBoardDescriptor()->name, c.name);
            EXPECT_FALSE(driver->isStarted());
            EXPECT_FALSE(driver->isSuspended());

            // The framework's view: the key and the simulated flag through the reply.
            tReply reply;
            // Action 11 sends back the key and action 19 sends back the simulated flag, in that
            // order.
            driver->control(11, nullptr, &reply, &status);
            driver->control(19, nullptr, &reply, &status);
            EXPECT_EQ(status.code, 0);
            EXPECT_EQ(reply.replies, (std::vector<std::string>{"key " + std::to_string(c.key),
                                                               std::string("flag ") + (c.simulated ? "1" : "0")}));

            // The broker's casts: the class, the driver interface and the root.
            EXPECT_EQ(nQVVNT100::identityCast<nQVPLM100::iDriver>(hosted_.object), hosted_.driver);
            EXPECT_EQ(nQVVNT100::identityCast<nQVVNT100::tObject>(hosted_.object), hosted_.object);
            const nQVVNT100::tObject* constObject = hosted_.object;
            EXPECT_EQ(nQVVNT100::identityCast<nQVVNT100::tObject>(constObject), constObject);
            // A cast to a type that the object does not have gives null.
            EXPECT_EQ(nQVVNT100::identityCast<nQVVNT100::tGUID>(hosted_.object), nullptr);

            int32_t classStatus = 0;
            nQVVNT100::tClass* driverClass = hosted_.object->getClass(classStatus);
            ASSERT_NE(driverClass, nullptr);
            EXPECT_STREQ(driverClass->getName(), "nQVMERLR100::tKivDriver");
            // destroy runs inside the scope, before the held counts are compared with the
            // snapshot.
            destroy();
        }
        EXPECT_EQ(nStandIn::heldCounts(), live);
        nStandIn::removeDeviceNode(kDevice);
    }
}

TEST_F(KivDriver, RefusesWhatIsNotOneOfItsBoards)
{
    struct tCase {
        const char* what;
        bool tree;
        bool node;
        uint32_t deviceId;
        uint32_t subsystemId;
        int32_t code;
        const char* source;   // null: a code stored without a location
        uint32_t line;
    };
    const tCase cases[] = {
        {"unknown subsystem", true, true, 0xC4C4, 0x0640, -223747, nullptr, 0},
        {"other device ID", true, true, 0x7326, 0x7326, -223747, nullptr, 0},
        {"no node", true, false, 0, 0, -50300, kDriverSource, 79},
        {"no device tree", false, false, 0, 0, -50150, "qvrufr/vor3/tKivDriver", 106},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The node is built for every case but filed only when c.node is true, so the "no node"
        // cases see no node under kDevice.
        nStandIn::tDeviceNode node(c.deviceId, c.subsystemId, false, nullptr);
        if (c.node) nStandIn::addDeviceNode(kDevice, &node);
        nStandIn::setDeviceTreePresent(c.tree);
        const nStandIn::tHeldCounts live = nStandIn::heldCounts();
        {
            tStatus2 status;
            nQVMERLR100::tKivDriver* driver = create(status);
            // Even a refused board still yields a driver object. The refusal shows in the status
            // and in a null board descriptor.
            ASSERT_NE(driver, nullptr);
            EXPECT_EQ(status.code, c.code);
            if (c.source != nullptr) {
                ASSERT_NE(status.details, nullptr);
                EXPECT_EQ(status.details->file, c.source);
                EXPECT_EQ(status.details->line, c.line);
        }
        EXPECT_EQ(driver->getDeviceIdentity().getBoardDescriptor(), nullptr);
        destroy();
        }
        EXPECT_EQ(nStandIn::heldCounts(), live);
        nStandIn::removeDeviceNode(kDevice);
        nStandIn::setDeviceTreePresent(true);
    }
}

TEST_F(KivDriver, InitializeOnAnErrorStatusDoesNothing)
{
    nStandIn::tDeviceNode node(0xC4C4, 0x7326, false, nullptr);
    nStandIn::addDeviceNode(kDevice, &node);
    tStatus2 status;
    nQVMERLR100::tKivDriver* driver = create(status);
    ASSERT_NE(driver, nullptr);
    // fresh is constructed directly, not through the framework. Its initialize sees a status that
    // already holds -4.
    nQVMERLR100::tKivDriver fresh;
    tStatus2 failed;
    failed.code = -4;
    fresh.initialize(kGuid, kDevice, failed);
    EXPECT_EQ(failed.code, -4);
    // A device number of -1 and no descriptor show that initialize recorded nothing.
    EXPECT_EQ(fresh.getDeviceNumber(), -1);
    EXPECT_EQ(fresh.getBoardDescriptor(), nullptr);
    destroy();
}

// Creating and initializing the driver, with each allocation failed in turn:
// the allocator's code, no driver, nothing left allocated, the class still there.
TEST_F(KivDriver, EveryAllocationOfCreationAndInitializeFailedInTurn)
{
    nStandIn::tDeviceNode node(0xC4C4, 0x7326, false, nullptr);
    nStandIn::addDeviceNode(kDevice, &node);

    int32_t allocatorCode = 0;
    // One direct allocation is failed first to learn the allocator's own code, which every failed
    // creation below must report.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    EXPECT_EQ(_memNewUsingCRT(8, 0, &allocatorCode), nullptr);
    ASSERT_LT(allocatorCode, 0);

    nStandIn::clearCallCounts();
    tStatus2 clean;
    ASSERT_NE(create(clean), nullptr);
    // This count of allocations during a clean creation and initialize sets how many single
    // failures to try.
    const unsigned allocations = nStandIn::callCount(nStandIn::tFailKind::platformAllocation);
    destroy();
    ASSERT_GE(allocations, 1u);

    for (unsigned nth = 1; nth <= allocations; ++nth) {
        SCOPED_TRACE(nth);
        const nStandIn::tHeldCounts live = nStandIn::heldCounts();
        nStandIn::failNth(nStandIn::tFailKind::platformAllocation, nth);
        tStatus2 status;
        EXPECT_EQ(create(status), nullptr);
        // Failures are cleared before the checks, so later allocations in the loop succeed.
        nStandIn::clearFailures();
        EXPECT_EQ(status.code, allocatorCode);
        EXPECT_EQ(nStandIn::heldCounts(), live);
        // A failed creation must not unregister the driver's class.
        EXPECT_TRUE(nStandIn::isClassRegistered("nQVMERLR100::tKivDriver"));
    }
}

} // namespace
