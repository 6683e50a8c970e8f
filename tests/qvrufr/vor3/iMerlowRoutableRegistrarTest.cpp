// Attaching a board to the routing library and detaching it: the device node
// the registrar builds, the calls it makes in order, the shared attachment
// table it holds a reference to, and every way the attachment can fail.

#include "support/loadedModule.h"
#include "nQVTSK210/routingStandIn.h"
#include "nQVTSK210/tRoutingDeviceNode.h"
#include "nQVVNT100/classRegistry.h"
#include "nQVVNT100/destroyObject.h"
#include "platform/tStandInFixture.h"
#include "qvrufr/vor3/iMerlowRoutableRegistrar.h"
#include "qvrufr/vor3/tKivDriver.h"
#include "qvrufr/vor3/tMerlowJORVRoutableRegistrar.h"
#include "qvrufr/vor3/topographyTableRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nQVMERLR100::iMerlowRoutableRegistrar;
using nQVTRAW100::tStatus2;

// Does nothing on every call; the tests only compare its address with the routables the library
// holds.
class tFakeRoutable final : public nQVTSK210::iRoutableResource {
public:
    void connect(uint32_t, uint32_t, tStatus2&) override {}
    void connectAll(const nQVTSK210::tRouteStep*, std::size_t, tStatus2&) override {}
    void commit(tStatus2&) override {}
};

// Stands in for the board's device-tree node; the registrar only passes it on.
iPlatformDevice* const kPlatformDevice = reinterpret_cast<iPlatformDevice*>(uintptr_t{0x1000});
// Null-terminated name list. Because it contains the whole name "TRIGBUS", the default attachment
// gets trigger-bus flag 1.
const char* const kOnTheBus[] = {"TRIGBUS", nullptr};

// Each test gets a freshly loaded module and a new registrar object. It also gets two-entry
// board-services and trigger lists, backed by the fake routable arrays.
class RoutableRegistrar : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        nStandIn::clearRoutingFailures();
        nStandIn::resetTopographyInflations();
        // The module is loaded before the registrar class is looked up by name and instantiated.
        module_ = std::make_unique<tLoadedModule>();
        ASSERT_EQ(module_->loadResult, 0);
        int32_t status = 0;
        nQVVNT100::tClass registrarClass("nQVMERLR100::tMerlowJORVRoutableRegistrar", status);
        object_ = registrarClass.newInstance(status);
        ASSERT_EQ(status, 0);
        registrar_ = nQVVNT100::identityCast<iMerlowRoutableRegistrar>(object_);
        ASSERT_NE(registrar_, nullptr);
        // Two routables per list is the length registerDevice accepts. Lists of one or three are
        // refused in ListsOfTheWrongLengthAreRefused.
        fill(boardServices_, boardServicesRoutables_, 2);
        fill(triggers_, triggersRoutables_, 2);
    }
    void TearDown() override
    {
        int32_t status = 0;
        // The object is destroyed before the module is unloaded. The two counts then catch any
        // device node or topography table a test left alive.
        nQVVNT100::destroyObject(object_, status);
        module_.reset();
        EXPECT_EQ(nStandIn::liveDeviceNodes(), 0);
        EXPECT_EQ(nStandIn::liveTopographyTables(), 0);
        nStandIn::clearRoutingFailures();
        tStandInFixture::TearDown();
    }

    static void fill(iMerlowRoutableRegistrar::tRoutableList& list, tFakeRoutable* routables, std::size_t count)
    {
        // A failed ASSERT_TRUE in this void helper returns from fill only, not from the calling
        // test.
        for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE(list.push_back(&routables[i]));
    }

    nQVTSK210::tRoutingDeviceNode* attach(const nQVVNT100::tGUID& device, tStatus2& status,
                                          const char* const* names = kOnTheBus)
    {
        // Every attachment goes through the same board-services and trigger lists and platform
        // device. Only the GUID and the name list vary between tests.
        return registrar_->registerDevice(device, kPlatformDevice, boardServices_, triggers_, names, status);
    }

    // Reference count of the shared attachment table. Each attached device holds one reference,
    // and a failed attachment must leave it unchanged.
    static int64_t count() { return nQVMERLR100::topographyTable2().referenceCount(); }

    // The routing library's calls in order, allocations and locks left out.
    static std::vector<std::string> routingCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& name : stopAndNames()) {
            // rfind with position 0 is a prefix test. It keeps the device-node methods and every
            // nQVTSK2 function, from both nQVTSK210 and nQVTSK230, and drops allocations and
            // locks.
            if (name.rfind("tRoutingDeviceNode::", 0) == 0 || name.rfind("nQVTSK2", 0) == 0) calls.push_back(name);
        }
        return calls;
    }

    // Attaches the device through one of the two entry points and checks the
    // routing library's calls, which differ only in the trigger-bus flag, and
    // the node the library then holds.
    template <typename Attach>
    void expectAttachmentTrace(Attach attachDevice, int32_t triggerBusFlag)
    {
        // Recording starts just before the attachment, so the trace holds only that attachment's
        // calls.
        nStandIn::startRecording();
        tStatus2 status;
        nQVTSK210::tRoutingDeviceNode* node = attachDevice(status);
        const std::vector<nStandIn::tCallRecord> calls = stopAndCalls();
        ASSERT_EQ(status.code, 0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(nStandIn::registeredDeviceNode(device_), node);

        std::vector<std::pair<std::string, std::vector<uint64_t>>> routing;
        for (const auto& call : calls) {
            if (call.name.rfind("tRoutingDeviceNode::", 0) == 0 || call.name.rfind("nQVTSK2", 0) == 0) {
                routing.emplace_back(call.name, call.args);
            }
        }
        // The node is configured before the table is built, and the four tables are attached
        // before the node is handed to the library. addDeviceNode receives the two halves of
        // device_, 0x1122 and 0x3344.
        const std::vector<std::pair<std::string, std::vector<uint64_t>>> expected = {
            {"tRoutingDeviceNode::tRoutingDeviceNode", {}},
            {"tRoutingDeviceNode::setVersion", {0x01004012}},
            {"tRoutingDeviceNode::setTopographyClassName", {}},
            {"tRoutingDeviceNode::setPlatformDevice", {}},
            {"tRoutingDeviceNode::setNodeKind", {14}},
            {"tRoutingDeviceNode::setTriggerBusFlag", {static_cast<uint64_t>(int64_t{triggerBusFlag})}},
            {"nQVTSK230::buildTopographyTableB", {2174, 447, 35}},
            // index, record count, 0, kind
            {"tRoutingDeviceNode::attachTable", {0, 1, 0, 0}},
            {"tRoutingDeviceNode::attachTable", {1, 1, 0, 0}},
            {"tRoutingDeviceNode::attachTable", {2, 8, 0, 1}},
            {"tRoutingDeviceNode::attachTable", {3, 8, 0, 1}},
            {"nQVTSK210::addDeviceNode", {0x1122, 0x3344}},
        };
        // The whole vector of name and argument pairs is compared, so an extra, missing or
        // reordered call fails as surely as a wrong argument.
        EXPECT_EQ(routing, expected);

        // The node as the routing library holds it.
        const nStandIn::tDeviceNodeState state = nStandIn::deviceNodeState(node);
        EXPECT_EQ(state.version, 0x01004012u);
        EXPECT_EQ(state.topographyClassName, "nJORVMerl::tTopography");
        EXPECT_EQ(state.platformDevice, kPlatformDevice);
        EXPECT_EQ(state.triggerBusFlag, triggerBusFlag);
        ASSERT_EQ(state.attachments.size(), 4u);
        nQVTSK210::iRoutableResource* const routables[] = {&boardServicesRoutables_[0], &boardServicesRoutables_[1],
                                                           &triggersRoutables_[0], &triggersRoutables_[1]};
        // Records 0, 1, 2 and 10 of the attachment table, 36 bytes each.
        const std::ptrdiff_t offsets[] = {0, 36, 72, 360};
        // Attachment pointers are checked as byte offsets from the table's start. Record 10 at 36
        // bytes each gives offset 360.
        const auto* first = static_cast<const uint8_t*>(nQVMERLR100::topographyTable2().getTable());
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(state.attachments[i].routable, routables[i]);
            EXPECT_EQ(static_cast<const uint8_t*>(state.attachments[i].records) - first, offsets[i]);
        }
        // While attached, the device holds exactly one reference to the table.
        EXPECT_EQ(count(), 1);

        tStatus2 detach;
        // Detaching here leaves nothing for the TearDown counts to catch.
        registrar_->unregisterDevice(device_, detach);
        EXPECT_EQ(detach.code, 0);
    }

    std::unique_ptr<tLoadedModule> module_;
    nQVVNT100::tObject* object_ = nullptr;
    iMerlowRoutableRegistrar* registrar_ = nullptr;
    tFakeRoutable boardServicesRoutables_[3];
    tFakeRoutable triggersRoutables_[3];
    iMerlowRoutableRegistrar::tRoutableList boardServices_;
    iMerlowRoutableRegistrar::tRoutableList triggers_;
    const nQVVNT100::tGUID device_{0x1122, 0x3344};
    const nQVVNT100::tGUID otherDevice_{0x5566, 0x7788};
};

TEST_F(RoutableRegistrar, RegisterMakesTheCallsInOrder)
{
    // kOnTheBus contains "TRIGBUS", so the flag is 1.
    expectAttachmentTrace([&](tStatus2& status) { return attach(device_, status); }, 1);
}

TEST_F(RoutableRegistrar, TheVariantMakesTheSameCallsWithTheTriggerBusFlagAtMinusOne)
{
    expectAttachmentTrace(
        [&](tStatus2& status) {
            // This entry point takes no name list and always sets flag -1. Otherwise it makes the
            // same calls with the same arguments.
            return registrar_->registerDeviceTriggerBusUnknown(device_, kPlatformDevice, boardServices_, triggers_,
                                                                status);
        },
        -1);
}

TEST_F(RoutableRegistrar, TheTriggerBusFlagComesFromAWholeName)
{
    const char* const exact[] = {"TRIGBUS", nullptr};
    const char* const second[] = {"PXI_Trig", "TRIGBUS", nullptr};
    const char* const longer[] = {"TRIGBUS0", nullptr};
    const char* const shorter[] = {"TRIG", nullptr};
    const char* const empty[] = {"", nullptr};
    const char* const none[] = {nullptr};
    struct tCase {
        const char* const* names;
        int32_t flag;
    };
    // Only a whole-name match counts. "TRIGBUS" in second place still sets 1. "TRIGBUS0", "TRIG",
    // an empty name, an empty list and a null list all give 0.
    for (tCase c : {tCase{exact, 1}, tCase{second, 1}, tCase{longer, 0}, tCase{shorter, 0}, tCase{empty, 0},
                    tCase{none, 0}, tCase{nullptr, 0}}) {
        SCOPED_TRACE(c.flag);
        tStatus2 status;
        nQVTSK210::tRoutingDeviceNode* node = attach(device_, status, c.names);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(nStandIn::deviceNodeState(node).triggerBusFlag, c.flag);
        // Each round detaches the device, because attaching an already attached GUID is refused.
        registrar_->unregisterDevice(device_, status);
        EXPECT_EQ(status.code, 0);
    }
}

TEST_F(RoutableRegistrar, ListsOfTheWrongLengthAreRefused)
{
    iMerlowRoutableRegistrar::tRoutableList one;
    iMerlowRoutableRegistrar::tRoutableList three;
    fill(one, boardServicesRoutables_, 1);
    fill(three, triggersRoutables_, 3);
    struct tCase {
        const iMerlowRoutableRegistrar::tRoutableList* boardServices;
        const iMerlowRoutableRegistrar::tRoutableList* triggers;
    };
    // In each case exactly one list has the wrong length. Every case must be refused with -50150
    // before any routing call and without taking a table reference.
    for (tCase c : {tCase{&one, &triggers_}, tCase{&boardServices_, &one}, tCase{&three, &triggers_},
                    tCase{&boardServices_, &three}}) {
        nStandIn::startRecording();
        tStatus2 status;
        EXPECT_EQ(registrar_->registerDevice(device_, kPlatformDevice, *c.boardServices, *c.triggers, kOnTheBus,
                                             status),
                  nullptr);
        EXPECT_EQ(status.code, -50150);
        EXPECT_TRUE(routingCalls().empty());
        EXPECT_EQ(count(), 0);
    }
}

// Two devices share one build of the attachment table: the inflation count stays 1 while the
// reference count reaches 2.
TEST_F(RoutableRegistrar, TheTableStaysBuiltUntilTheLastDeviceIsDetached)
{
    tStatus2 status;
    ASSERT_NE(attach(device_, status), nullptr);
    ASSERT_NE(attach(otherDevice_, status), nullptr);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(nStandIn::topographyInflations(), 1u);

    nStandIn::startRecording();
    registrar_->unregisterDevice(device_, status);
    // Detaching the first device removes and destroys its node but does not release the table,
    // because the other device still holds a reference.
    EXPECT_EQ(routingCalls(), (std::vector<std::string>{"nQVTSK210::removeDeviceNode",
                                                         "tRoutingDeviceNode::~tRoutingDeviceNode"}));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(nStandIn::liveTopographyTables(), 1);
    EXPECT_EQ(nStandIn::registeredDeviceNode(device_), nullptr);

    nStandIn::startRecording();
    registrar_->unregisterDevice(otherDevice_, status);
    // Only when the last reference goes does the detachment also release the table, as its last
    // call.
    EXPECT_EQ(routingCalls(),
              (std::vector<std::string>{"nQVTSK210::removeDeviceNode", "tRoutingDeviceNode::~tRoutingDeviceNode",
                                        "nQVTSK230::releaseTopographyTableB"}));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(nStandIn::liveTopographyTables(), 0);

    // A device the library does not hold: nothing to do.
    registrar_->unregisterDevice(device_, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(count(), 0);
}

// Each failing step: no node is left, and the reference to the attachment
// table is given back exactly when it was taken.
TEST_F(RoutableRegistrar, AFailedStepDeletesTheNodeAndUndoesTheReference)
{
    struct tCase {
        const char* call;
        int32_t code;
        bool built;   // whether the attachment table got built
    };
    // The first four failures come before the table is built, so there is nothing to release.
    // attachTable and addDeviceNode fail after the build, so the table must be released exactly
    // once, as the last call.
    for (tCase c : {tCase{"tRoutingDeviceNode::tRoutingDeviceNode", -50352, false},
                    tCase{"tRoutingDeviceNode::setVersion", -50003, false},
                    tCase{"tRoutingDeviceNode::setTriggerBusFlag", -50003, false},
                    tCase{"nQVTSK230::buildTopographyTableB", -50352, false},
                    tCase{"tRoutingDeviceNode::attachTable", -50003, true},
                    tCase{"nQVTSK210::addDeviceNode", -50150, true}}) {
        SCOPED_TRACE(c.call);
        // The inflation counter is reset each round so the check below counts only this case's
        // build.
        nStandIn::resetTopographyInflations();
        // The chosen call fails with the given code. The status must carry that exact code out of
        // registerDevice.
        nStandIn::failRoutingCall(c.call, c.code);
        nStandIn::startRecording();
        tStatus2 status;
        EXPECT_EQ(attach(device_, status), nullptr);
        const std::vector<std::string> calls = routingCalls();
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(nStandIn::liveDeviceNodes(), 0);
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(nStandIn::liveTopographyTables(), 0);
        EXPECT_EQ(nStandIn::topographyInflations(), c.built ? 1u : 0u);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "nQVTSK230::releaseTopographyTableB"), c.built ? 1 : 0);
        // When the table was not built, this compares calls.back() with itself. So only the built
        // cases actually check that the release came last.
        EXPECT_EQ(calls.back(), c.built ? "nQVTSK230::releaseTopographyTableB" : calls.back());
        EXPECT_EQ(nStandIn::registeredDeviceNode(device_), nullptr);
    }
    // Nothing was left behind: the next attachment builds and holds one reference.
    tStatus2 status;
    // After every failure mode, a clean attachment still builds the table and holds one reference.
    ASSERT_NE(attach(device_, status), nullptr);
    EXPECT_EQ(count(), 1);
    registrar_->unregisterDevice(device_, status);
    EXPECT_EQ(status.code, 0);
}

TEST_F(RoutableRegistrar, ADeviceAttachedTwiceKeepsOneReference)
{
    tStatus2 status;
    ASSERT_NE(attach(device_, status), nullptr);
    tStatus2 again;
    // A second attachment of the same GUID is refused with -50150. The first node and its single
    // reference stay in place.
    EXPECT_EQ(attach(device_, again), nullptr);
    EXPECT_EQ(again.code, -50150);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(nStandIn::liveDeviceNodes(), 1);
    registrar_->unregisterDevice(device_, status);
    EXPECT_EQ(count(), 0);
}

TEST_F(RoutableRegistrar, ANodeThatCannotBeAllocatedIsReported)
{
    // The first platform allocation fails, which is the node's, so registerDevice reports -50352
    // and takes no table reference.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    tStatus2 status;
    EXPECT_EQ(attach(device_, status), nullptr);
    EXPECT_EQ(status.code, -50352);
    EXPECT_EQ(count(), 0);
}

TEST_F(RoutableRegistrar, AnErrorStatusDoesNothing)
{
    nStandIn::startRecording();
    tStatus2 status;
    // An already negative status is kept, and neither registerDevice nor unregisterDevice reaches
    // the routing library. registrarOperationA returns 0, yet its forwarding call is still
    // recorded.
    status.code = -7;
    EXPECT_EQ(attach(device_, status), nullptr);
    registrar_->unregisterDevice(device_, status);
    EXPECT_EQ(registrar_->registrarOperationA(3, status), 0);
    EXPECT_EQ(status.code, -7);
    EXPECT_EQ(routingCalls(), (std::vector<std::string>{"nQVTSK210::registrarOperationA"}));
}

TEST_F(RoutableRegistrar, TheForwardersPassTheirArgumentsOn)
{
    nStandIn::startRecording();
    tStatus2 status;
    // Each forwarder returns its argument and passes it as the only recorded argument of the
    // matching nQVTSK210 call.
    EXPECT_EQ(registrar_->registrarOperationA(5, status), 5);
    EXPECT_EQ(registrar_->registrarOperationB(9, status), 9);
    const std::vector<nStandIn::tCallRecord> calls = stopAndCalls();
    std::vector<std::pair<std::string, std::vector<uint64_t>>> routing;
    for (const auto& call : calls) {
        if (call.name.rfind("nQVTSK210::", 0) == 0) routing.emplace_back(call.name, call.args);
    }
    EXPECT_EQ(routing, (std::vector<std::pair<std::string, std::vector<uint64_t>>>{
                           {"nQVTSK210::registrarOperationA", {5}}, {"nQVTSK210::registrarOperationB", {9}}}));
}

TEST_F(RoutableRegistrar, TheClassAnswersItsIdentities)
{
    using nQVMERLR100::tMerlowJORVRoutableRegistrar;
    EXPECT_NE(nQVVNT100::identityCast<tMerlowJORVRoutableRegistrar>(object_), nullptr);
    // A cast to the base object's class ID yields the object itself. The driver's class ID, which
    // the registrar does not answer to, yields null.
    EXPECT_EQ(object_->___OBRLIXDynamicCast(nQVVNT100::tObject::___classID), static_cast<void*>(object_));
    EXPECT_EQ(object_->___OBRLIXDynamicCast(nQVMERLR100::tKivDriver::___classID), nullptr);
    int32_t status = 0;
    ASSERT_NE(object_->getClass(status), nullptr);
    // The class reports the same name it was created by in SetUp.
    EXPECT_STREQ(object_->getClass(status)->getName(), "nQVMERLR100::tMerlowJORVRoutableRegistrar");
}

} // namespace
