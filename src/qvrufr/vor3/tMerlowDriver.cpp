/*
 * Implements the board-independent driver: initialize identifies the board, control maps each
 * action number to the board driver's steps, and the destructor drops its pointers. initialize
 * looks up the resource manager, the device-tree node and the board descriptor for the device
 * number, then fills the identity and board key that control's key and simulated-flag replies
 * read. control keeps the suspended flag. When an action does not fit that flag, it reports
 * kWrongDeviceState from a report site of its own.
 */
#include "qvrufr/vor3/tMerlowDriver.h"

#include "qvrufr/vor3/boardDescriptorTable.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLR100 {

namespace {
constexpr const char* kSource = "qvrufr/vor3/tMerlowDriver";
// One site per report, so each failed check can be told apart by the source name and its own
// number.
constexpr struct {
    nQVTRAW100::tReportSite noDeviceNode{kSource, 79};
    nQVTRAW100::tReportSite noBoardRow{kSource, 87};
    nQVTRAW100::tReportSite resetWhileSuspended{kSource, 122};
    nQVTRAW100::tReportSite notStarted{kSource, 186};
    nQVTRAW100::tReportSite suspended{kSource, 200};
    nQVTRAW100::tReportSite suspendedCheck2{kSource, 214};
    nQVTRAW100::tReportSite suspendedCheck3{kSource, 227};
    nQVTRAW100::tReportSite startWhileSuspendedOrStarted{kSource, 241};
    nQVTRAW100::tReportSite unsupportedAction{kSource, 265};
} kSites;

void reportWrongState(nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& site)
{
    nQVTRAW100::reportAt(status, nQVTRAW100::kWrongDeviceState, site);
}
} // namespace

// Clears the pointers and frees none of them; the board driver's destructor has already run by
// this point.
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
    // Skips the copy when the caller passes this driver's own deviceGUID_, which would otherwise
    // assign the GUID to itself.
    if (&objectGUID != &deviceGUID_) deviceGUID_ = objectGUID;
    deviceNumber_ = deviceNumber;
    resourceManager_ = nQVPLM100::getResourceManager(status);

    iDeviceTree* tree = iDeviceTree::getDeviceTree();
    if (tree == nullptr) return;   // the board driver's own check reports it
    // getNode reports into the status code, so a failure returns at the next check before node_ is
    // tested for null.
    node_ = tree->getNode(deviceNumber, &status.code);
    if (status.isFatal()) return;
    if (node_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNoSuchDevice, kSites.noDeviceNode);
        return;
    }
    descriptor_ = nQVMERLR100::getBoardDescriptor(deviceNumber, &status.code);
    if (descriptor_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNoSuchDevice, kSites.noBoardRow);
        return;
    }
    identity_.initialize(&deviceGUID_, deviceNumber_, node_, descriptor_, status);
    boardKey_ = descriptor_->boardKey;
}

void tMerlowDriver::control(int32_t action, void*, nQVPLM100::iControlReply* reply, nQVTRAW100::tStatus2* given)
{
    nQVTRAW100::tStatus2 local;
    // With a null status pointer, errors land in a local status and are lost to the caller.
    nQVTRAW100::tStatus2& status = given != nullptr ? *given : local;
    if (status.isFatal()) return;

    // Steps called with null report into a local status of their own, so a
    // failed teardown never stops the start that follows it.
    switch (action) {
    case kActionReset:
        // Reset is refused while suspended, since only resume may bring a suspended board back up.
        if (suspended_ != 0) {
            reportWrongState(status, kSites.resetWhileSuspended);
            return;
        }
        unregisterResources(nullptr);
        stop(nullptr);
        start(&status);
        registerResources(&status);
        return;
    case kActionSuspend:
        // A second suspend changes nothing. Resources are unregistered before the hook and stop,
        // and the flag is set whatever those steps report.
        if (suspended_ != 0) return;
        unregisterResources(nullptr);
        suspendHook(&status);
        stop(nullptr);
        suspended_ = 1;
        return;
    case kActionResume:
        // Does nothing unless suspended. The flag clears after registerResources whatever start
        // reported, and resumeHook's errors are discarded.
        if (suspended_ == 0) return;
        start(&status);
        resumeHook(nullptr);
        registerResources(&status);
        suspended_ = 0;
        return;
    case kActionStartedCheck:
        // Passes only when started and not suspended.
        if (suspended_ != 0 || started_ == 0) reportWrongState(status, kSites.notStarted);
        return;
    case kActionNotSuspendedCheck:
        if (suspended_ != 0) reportWrongState(status, kSites.suspended);
        return;
    case kActionStart:
        // A second start would build a second board over the first and lose
        // it; a start while suspended would bring up a board that only resume
        // may bring up, and that the destructor of a suspended driver never
        // stops. Both are refused and change nothing.
        if (suspended_ != 0 || holdsBoard()) {
            reportWrongState(status, kSites.startWhileSuspendedOrStarted);
            return;
        }
        start(&status);
        registerResources(&status);
        return;
    case kActionBoardKey:
        // With no reply object, nothing is sent and no error is reported.
        if (reply != nullptr) reply->replyKey(boardKey_, &status.code);
        return;
    case kActionNotSuspendedCheck2:
        if (suspended_ != 0) reportWrongState(status, kSites.suspendedCheck2);
        return;
    case kActionNotSuspendedCheck3:
        if (suspended_ != 0) reportWrongState(status, kSites.suspendedCheck3);
        return;
    case kActionSelfTest:
        // The base selfTest does nothing, so a board driver without its own always passes.
        selfTest(&status);
        return;
    case kActionSimulatedFlag:
        if (reply != nullptr) reply->replyFlag(identity_.isSimulated(), &status.code);
        return;
    default:
        nQVTRAW100::reportAt(status, nQVTRAW100::kUnsupportedAction, kSites.unsupportedAction);
        return;
    }
}

} // namespace nQVMERLR100
