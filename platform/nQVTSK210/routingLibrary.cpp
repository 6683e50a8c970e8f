// The routing library stand-in: device nodes and the library's register of
// the devices it routes for.

#include "nQVTSK210/routingStandIn.h"
#include "nQVTSK210/tRoutingDeviceNode.h"
#include "standIn/callLog.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace nQVTSK210 {

// A node's state sits behind content_, which only a constructor that passes enter allocates; every
// setter reports kBadNodeArgument for a node without it.
struct tRoutingDeviceNode::tContent {
    nStandIn::tDeviceNodeState state;
};

} // namespace nQVTSK210

namespace {

constexpr const char* kSource = "nQVTSK210/routingLibrary";
// Reported by addDeviceNode when the device is already registered.
constexpr int32_t kAlreadyHeld = -50150;

// Guards both the armed failures and the register of held nodes.
std::mutex gMutex;
// Counts only nodes that got content; the destructor decrements only for those, so the count stays
// balanced.
constinit std::atomic<long> gLiveNodes{0};

std::map<std::string, int32_t>& armedFailures()
{
    static auto* failures = [] {
        nStandIn::tInternalScope internal;
        return new std::map<std::string, int32_t>;
    }();
    return *failures;
}

using tDeviceKey = std::pair<uint64_t, uint64_t>;
// Keyed by the GUID's high then low half, so two devices clash only when both halves match.
std::map<tDeviceKey, nQVTSK210::tRoutingDeviceNode*>& heldNodes()
{
    static auto* nodes = [] {
        nStandIn::tInternalScope internal;
        return new std::map<tDeviceKey, nQVTSK210::tRoutingDeviceNode*>;
    }();
    return *nodes;
}

// Each call site passes its own fixed line value, so a test can tell which check reported.
void report(nQVTRAW100::tStatus2& status, int32_t code, uint32_t line) { status.setCode(code, "qvtsk", kSource, line); }

// Records the call; false when the call must not do its work (an error status
// or an armed failure, which it reports).
bool enter(const char* name, nQVTRAW100::tStatus2& status, std::initializer_list<uint64_t> args = {},
           const void* object = nullptr)
{
    nStandIn::record(name, args, object);
    // A fatal status returns before the failure is taken, so an armed failure stays armed for a
    // later call.
    if (status.isFatal()) return false;
    // Taking the failure removes it, so arming fails exactly one call of that name.
    if (const int32_t code = nStandIn::takeRoutingFailure(name); code != 0) {
        report(status, code, 60);
        return false;
    }
    return true;
}

} // namespace

namespace nQVTSK210 {

tRoutingDeviceNode::tRoutingDeviceNode(nQVTRAW100::tStatus2& status)
{
    // A refused construction leaves content_ as initialized and does not touch the live count.
    if (!enter("tRoutingDeviceNode::tRoutingDeviceNode", status, {}, this)) return;
    nStandIn::tInternalScope internal;
    content_ = new tContent;
    gLiveNodes.fetch_add(1);
}

tRoutingDeviceNode::~tRoutingDeviceNode()
{
    nStandIn::record("tRoutingDeviceNode::~tRoutingDeviceNode", {}, this);
    if (content_ == nullptr) return;
    gLiveNodes.fetch_sub(1);
    nStandIn::tInternalScope internal;
    delete content_;
}

void tRoutingDeviceNode::setVersion(const tSSVersion& version, nQVTRAW100::tStatus2& status)
{
    if (!enter("tRoutingDeviceNode::setVersion", status, {version.value()}, this)) return;
    // report returns void, so this both reports and leaves.
    if (content_ == nullptr) return report(status, kBadNodeArgument, 90);
    content_->state.version = version.value();
}

void tRoutingDeviceNode::setTopographyClassName(const char* className, nQVTRAW100::tStatus2& status)
{
    if (!enter("tRoutingDeviceNode::setTopographyClassName", status, {}, this)) return;
    if (content_ == nullptr || className == nullptr) return report(status, kBadNodeArgument, 97);
    nStandIn::tInternalScope internal;
    content_->state.topographyClassName = className;
}

void tRoutingDeviceNode::setPlatformDevice(iPlatformDevice* device, nQVTRAW100::tStatus2& status)
{
    if (!enter("tRoutingDeviceNode::setPlatformDevice", status, {}, this)) return;
    if (content_ == nullptr) return report(status, kBadNodeArgument, 105);
    content_->state.platformDevice = device;
}

void tRoutingDeviceNode::setNodeKind(uint32_t kind, nQVTRAW100::tStatus2& status)
{
    if (!enter("tRoutingDeviceNode::setNodeKind", status, {kind}, this)) return;
    if (content_ == nullptr) return report(status, kBadNodeArgument, 112);
    content_->state.nodeKind = kind;
}

void tRoutingDeviceNode::setTriggerBusFlag(int32_t flag, nQVTRAW100::tStatus2& status)
{
    // Sign-extended before recording, so a flag of -1 is logged as 0xFFFFFFFFFFFFFFFF.
    if (!enter("tRoutingDeviceNode::setTriggerBusFlag", status, {static_cast<uint64_t>(static_cast<int64_t>(flag))},
               this))
        return;
    if (content_ == nullptr) return report(status, kBadNodeArgument, 120);
    content_->state.triggerBusFlag = flag;
}

void tRoutingDeviceNode::attachTable(uint32_t index, iRoutableResource* routable, const void* records,
                                     uint32_t recordCount, uint32_t reserved, uint32_t kind,
                                     nQVTRAW100::tStatus2& status)
{
    // Rejects an index of kDeviceNodeTables or more, a null routable and a record count of 0;
    // reserved and kind are stored unchecked.
    if (!enter("tRoutingDeviceNode::attachTable", status, {index, recordCount, reserved, kind}, this)) return;
    // Records outside a decoded table would be read as if they were some.
    if (content_ == nullptr || index >= kDeviceNodeTables || routable == nullptr || recordCount == 0 ||
        !nStandIn::isInsideAttachmentTable(records, recordCount))
        return report(status, kBadNodeArgument, 132);
    nStandIn::tInternalScope internal;
    // Attachments keep call order; the same index attached twice gives two entries.
    content_->state.attachments.push_back({index, routable, records, recordCount, reserved, kind});
}

void addDeviceNode(const nQVVNT100::tGUID& device, tRoutingDeviceNode* node, nQVTRAW100::tStatus2& status)
{
    if (!enter("nQVTSK210::addDeviceNode", status, {device.high(), device.low()}, node)) return;
    if (node == nullptr || node->content() == nullptr) return report(status, kBadNodeArgument, 141);
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(gMutex);
    // emplace keeps the entry already there, so the first node stays registered and the second
    // call gets kAlreadyHeld.
    if (!heldNodes().emplace(tDeviceKey{device.high(), device.low()}, node).second)
        return report(status, kAlreadyHeld, 145);
}

tRoutingDeviceNode* removeDeviceNode(const nQVVNT100::tGUID& device, nQVTRAW100::tStatus2& status)
{
    if (!enter("nQVTSK210::removeDeviceNode", status, {device.high(), device.low()})) return nullptr;
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(gMutex);
    auto found = heldNodes().find(tDeviceKey{device.high(), device.low()});
    // An unknown device gives null without setting an error; a found node is handed back to the
    // caller and leaves the register.
    if (found == heldNodes().end()) return nullptr;
    tRoutingDeviceNode* node = found->second;
    heldNodes().erase(found);
    return node;
}

int32_t registrarOperationA(uint32_t argument, nQVTRAW100::tStatus2& status)
{
    if (!enter("nQVTSK210::registrarOperationA", status, {argument})) return 0;
    // Echoes the argument, so 7 gives 7 and 0x80000000 wraps to -2147483648; a refused call gives
    // 0.
    return static_cast<int32_t>(argument);
}

int32_t registrarOperationB(uint32_t argument, nQVTRAW100::tStatus2& status)
{
    if (!enter("nQVTSK210::registrarOperationB", status, {argument})) return 0;
    return static_cast<int32_t>(argument);
}

} // namespace nQVTSK210

namespace nStandIn {

void failRoutingCall(const char* name, int32_t code)
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(gMutex);
    // Arming a name again replaces its earlier code.
    armedFailures()[name] = code;
}

void clearRoutingFailures()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(gMutex);
    armedFailures().clear();
}

int32_t takeRoutingFailure(const char* name)
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(gMutex);
    auto found = armedFailures().find(name);
    if (found == armedFailures().end()) return 0;
    const int32_t code = found->second;
    armedFailures().erase(found);
    return code;
}

tDeviceNodeState deviceNodeState(const nQVTSK210::tRoutingDeviceNode* node)
{
    tInternalScope internal;
    // A null node or one without content gives a default state; otherwise the state is copied, so
    // later changes to the node do not show.
    if (node == nullptr || node->content() == nullptr) return {};
    return node->content()->state;
}

long liveDeviceNodes() { return gLiveNodes.load(); }

const nQVTSK210::tRoutingDeviceNode* registeredDeviceNode(const nQVVNT100::tGUID& device)
{
    std::lock_guard<std::mutex> guard(gMutex);
    auto found = heldNodes().find(tDeviceKey{device.high(), device.low()});
    return found == heldNodes().end() ? nullptr : found->second;
}

} // namespace nStandIn
