#include "qvrufr/vor3/tMerlowDriver.h"

#include "qvrufr/vor3/boardDescriptorTable.h"

namespace nQVMERLR100 {

namespace {
constexpr const char* kSource = "qvrufr/vor3/tMerlowDriver";
} // namespace

tMerlowDriver::~tMerlowDriver()
{
    node_ = nullptr;
    descriptor_ = nullptr;
    resourceManager_ = nullptr;
}

void tMerlowDriver::initialize(const nQVVNT100::tGUID& objectGUID, int32_t deviceNumber,
                               nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (&objectGUID != &deviceGUID_) deviceGUID_ = objectGUID;
    deviceNumber_ = deviceNumber;
    resourceManager_ = nQVPLM100::getResourceManager(status);

    iDeviceTree* tree = iDeviceTree::getDeviceTree();
    if (tree == nullptr) return;   // the board driver's own check reports it
    node_ = tree->getNode(deviceNumber, &status.code);
    if (status.isFatal()) return;
    if (node_ == nullptr) {
        status.setCode(kNoDeviceOrRow, QV_COMPONENT, kSource, 79);
        return;
    }
    descriptor_ = nQVMERLR100::getBoardDescriptor(deviceNumber, &status.code);
    if (descriptor_ == nullptr) {
        status.setCode(kNoDeviceOrRow, QV_COMPONENT, kSource, 87);
        return;
    }
    identity_.initialize(&deviceGUID_, deviceNumber_, node_, descriptor_, status);
    boardKey_ = descriptor_->boardKey;
}

void tMerlowDriver::reportWrongState(nQVTRAW100::tStatus2& status, uint32_t line)
{
    status.setCode(kWrongState, QV_COMPONENT, kSource, line);
}

void tMerlowDriver::control(int32_t action, void*, nQVPLM100::iControlReply* reply, nQVTRAW100::tStatus2* given)
{
    nQVTRAW100::tStatus2 local;
    nQVTRAW100::tStatus2& status = given != nullptr ? *given : local;
    if (status.isFatal()) return;

    // Steps called with null report into a local status of their own, so a
    // failed teardown never stops the start that follows it.
    switch (action) {
    case kActionReset:
        if (suspended_ != 0) {
            reportWrongState(status, 122);
            return;
        }
        unregisterResources(nullptr);
        stop(nullptr);
        start(&status);
        registerResources(&status);
        return;
    case kActionSuspend:
        if (suspended_ != 0) return;
        unregisterResources(nullptr);
        suspendHook(&status);
        stop(nullptr);
        suspended_ = 1;
        return;
    case kActionResume:
        if (suspended_ == 0) return;
        start(&status);
        resumeHook(nullptr);
        registerResources(&status);
        suspended_ = 0;
        return;
    case kActionStartedCheck:
        if (suspended_ != 0 || started_ == 0) reportWrongState(status, 186);
        return;
    case kActionNotSuspendedCheck:
        if (suspended_ != 0) reportWrongState(status, 200);
        return;
    case kActionStart:
        // A second start would build a second board over the first and lose
        // it; a start while suspended would bring up a board that only resume
        // may bring up, and that the destructor of a suspended driver never
        // stops. Both are refused and change nothing.
        if (suspended_ != 0 || holdsBoard()) {
            reportWrongState(status, 241);
            return;
        }
        start(&status);
        registerResources(&status);
        return;
    case kActionBoardKey:
        if (reply != nullptr) reply->replyKey(boardKey_, &status.code);
        return;
    case kActionNotSuspendedCheck2:
        if (suspended_ != 0) reportWrongState(status, 214);
        return;
    case kActionNotSuspendedCheck3:
        if (suspended_ != 0) reportWrongState(status, 227);
        return;
    case kActionSelfTest:
        selfTest(&status);
        return;
    case kActionSimulatedFlag:
        if (reply != nullptr) reply->replyFlag(identity_.isSimulated(), &status.code);
        return;
    default:
        status.setCode(kUnsupportedAction, QV_COMPONENT, kSource, 265);
        return;
    }
}

} // namespace nQVMERLR100
