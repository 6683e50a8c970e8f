/*
 * Implements the change-detection supervisor's lifecycle against the reserved primitive.
 * initialize and setSettings bind the owner, stream sink and settings; connect looks up the
 * scheduler-action and stream supervisors by index; reserve takes the primitive and configures it;
 * commit hands it the callback and output stream; control drives it. uncommit, unreserve and
 * disconnect undo those steps. A step that fails rolls back its own partial work before returning.
 * The state tracker, the reserver and the cached pointers are state that all the steps share, so
 * each step relies on the ones before it having run.
 */
#include "qvrufr/vor3/dio/tKivChangeDetectionSupervisor.h"

#include "qvnubr/tClassRegistration.h"
#include "qvnubr/tStateTrackerGuard.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLR100 {

using nQVTRAW100::tStatus2;

namespace {
constexpr const char* kSource = "qvrufr/vor3/dio/tKivChangeDetectionSupervisor";
// Report locations handed to reportAt; their numbers are passed through as they stand.
constexpr struct {
    nQVTRAW100::tReportSite noScheduler{kSource, 127};
    nQVTRAW100::tReportSite noStream{kSource, 143};
    nQVTRAW100::tReportSite reservedAlready{kSource, 190};
    nQVTRAW100::tReportSite stoppedEarly{kSource, 346};
    nQVTRAW100::tReportSite notTakingPart{kSource, 369};
    nQVTRAW100::tReportSite noPrimitive{"qvnubr/tAutoController", 30};
} kSites;

// Filled by initializeUnit with the class name, the factory functions and the class ID.
nQVNUBR100::tClassRegistration gSupervisorClass;

// Action codes given to the state-tracker guard for each lifecycle step.
constexpr uint32_t kSetSettings = 4096;
constexpr uint32_t kConnect = 4097;
constexpr uint32_t kReserve = 4098;
constexpr uint32_t kCommit = 4099;
constexpr uint32_t kUncommit = 4102;
constexpr uint32_t kUnreserve = 4103;
constexpr uint32_t kDisconnect = 4104;
constexpr uint32_t kReset = 4105;
// A control action that passes the value of the primitive's clearOverflow to the caller's overflow
// report.
constexpr uint32_t kOverflowQuery = 256;
// Control actions 1, 2, 3 and 4.
constexpr uint8_t kParticipation = 0x01 | 0x04 | 0x08 | 0x20;

using nQVNUBR100::tStateTrackerGuard;
} // namespace

void tKivChangeDetectionSupervisor::initializeUnit()
{
    gSupervisorClass.registerClass(kClassName, &createInstance, &destroyInstance, &___classID);
}

nQVVNT100::tObject* tKivChangeDetectionSupervisor::createInstance(int32_t& status)
{
    return nQVNUBR100::createInstance<tKivChangeDetectionSupervisor>(status);
}

void tKivChangeDetectionSupervisor::destroyInstance(nQVVNT100::tObject* object, int32_t& status)
{
    nQVNUBR100::deleteInstance(object, status);
}

void* tKivChangeDetectionSupervisor::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    // Matches by the address of the class ID, not by name; tObject resolves any other ID.
    if (&id == &___classID) return this;
    return nQVVNT100::tObject::___OBRLIXCast(static_cast<nQVVNT100::tObject*>(this), id);
}

const void* tKivChangeDetectionSupervisor::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    return const_cast<tKivChangeDetectionSupervisor*>(this)->___OBRLIXDynamicCast(id);
}

bool tKivChangeDetectionSupervisor::signalsDone() const
{
    // True for the default completion mode unless the settings disabled the done notification. In
    // that case reserve attaches the stream sink, and stopping signals done through it.
    return settings_.configuration.completionMode == tChangeDetectionConfiguration::kSignalDoneAtStop &&
           doneNotificationDisabled_ == 0;
}

void tKivChangeDetectionSupervisor::initialize(nQVPLM100::iPrimitiveSettings* settings,
                                               nQVPLM100::iSupervisorOwner* owner, tStatus2& status)
{
    if (status.isFatal()) return;
    // Participation is declared first; control and reset later ask the tracker, through
    // takesPartIn, whether it covers an action.
    tracker_.setParticipation(true, kParticipation, status);
    tStateTrackerGuard guard(tracker_, kSetSettings, status);
    owner_ = owner;
    // The owner object becomes the reservation's second key, beside the identifier that
    // setSettings installs as the first key.
    reserver_.setSecondKey(owner != nullptr ? owner->ownerObject() : nullptr);
    nQVVNT100::tObject* sink = nullptr;
    if (owner != nullptr) {
        owner->prepareStreamRequest(status);
        sink = owner->requestStreamSink(status);
    }
    streamSink_ = nQVVNT100::identityCast<nQVTULV100::iStreamSink>(sink);
    // A missing or mistyped sink is recorded, but setSettings is still called; it returns at once
    // if the status is fatal by then.
    if (streamSink_ == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kBrokerCastFailed);
    setSettings(settings, status);
}

void tKivChangeDetectionSupervisor::setSettings(nQVPLM100::iPrimitiveSettings* settings, tStatus2& status)
{
    if (status.isFatal()) return;
    auto* object = dynamic_cast<nQVVNT100::tObject*>(settings);
    // The settings must be of the 8823 settings type; anything else stores kBrokerCastFailed and
    // leaves the previous settings in place.
    auto* typed = nQVVNT100::identityCast<tPCIe8823ChangeDetectionSettings>(object);
    if (typed == nullptr) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kBrokerCastFailed);
        return;
    }
    settings_ = *typed;
    // The assignment cannot report a name it could not copy; left unreported,
    // the reserve would look up a resource of no name and miss it.
    if (!(settings_.connections.identifier == typed->connections.identifier)) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        return;
    }
    identifier_.copyFrom(settings_.connections.identifier, status);
    doneNotificationDisabled_ = settings_.configuration.doneNotificationDisabled;
    if (status.isNotFatal()) reserver_.setFirstKey(&identifier_);
}

void tKivChangeDetectionSupervisor::connect(nQVPLM100::iSupervisorLookup* lookup, tStatus2& status)
{
    if (status.isFatal()) return;
    const tChangeDetectionConnections& c = settings_.connections;
    tStatus2 result;
    // An index of kNoConnection skips the lookup. A set index with a null lookup, or a found
    // object of the wrong type, stores kBrokerCastFailed.
    if (c.schedulerIndex != tChangeDetectionConnections::kNoConnection) {
        nQVVNT100::tObject* found = lookup != nullptr ? lookup->lookUpSupervisor(c.schedulerIndex, result) : nullptr;
        schedulerSupervisor_ = nQVVNT100::identityCast<nQVKRB100::iSchedulerActionSupervisor>(found);
        if (schedulerSupervisor_ == nullptr) {
            nQVTRAW100::storeCodeDirectly(result, nQVTRAW100::kBrokerCastFailed);
            nQVTRAW100::reportAt(result, nQVTRAW100::kNotApplicable, kSites.noScheduler);
        }
    }
    // Both lookups report into result, and the stream lookup runs only while result is not fatal,
    // so a scheduler failure skips it.
    if (result.isNotFatal() && c.streamIndex != tChangeDetectionConnections::kNoConnection) {
        nQVVNT100::tObject* found = lookup != nullptr ? lookup->lookUpSupervisor(c.streamIndex, result) : nullptr;
        streamSupervisor_ = nQVVNT100::identityCast<nQVTULV100::iStreamSupervisor>(found);
        if (streamSupervisor_ == nullptr) {
            nQVTRAW100::storeCodeDirectly(result, nQVTRAW100::kBrokerCastFailed);
            nQVTRAW100::reportAt(result, nQVTRAW100::kNotApplicable, kSites.noStream);
        }
    }
    status.assign(result);
    if (status.isNotFatal()) {
        tStateTrackerGuard guard(tracker_, kConnect, status);
        return;
    }
    // On failure, disconnect clears both supervisor pointers. It uses a scratch status so its own
    // outcome does not replace the lookup error.
    tStatus2 scratch;
    disconnect(scratch);
}

void tKivChangeDetectionSupervisor::reserve(tStatus2& status)
{
    if (status.isFatal()) return;
    tStateTrackerGuard guard(tracker_, kReserve, status);
    // A second reservation would release the first one when it failed.
    if (reserver_.getPrimitive() != nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.reservedAlready);
        return;
    }
    // The order is reserve, attach sink, configure; the cleanup below undoes them in reverse. For
    // example, if setConfiguration fails, the sink is detached, then the primitive is released and
    // the release status merged into status.
    reserver_.reserveResource(status);
    if (status.isNotFatal() && signalsDone() && streamSink_ != nullptr) {
        streamSink_->attachSink(1, status);
        // sinkAttached_ is set only after attachSink succeeds, so the cleanup and unreserve detach
        // only a sink that was attached.
        if (status.isNotFatal()) sinkAttached_ = 1;
    }
    if (status.isNotFatal()) reserver_.getPrimitive()->setConfiguration(settings_.configuration, status);
    if (status.isFatal() && sinkAttached_ != 0) {
        tStatus2 scratch;
        streamSink_->detachSink(1, scratch);
        sinkAttached_ = 0;
    }
    if (status.isFatal() && reserver_.getPrimitive() != nullptr) {
        // Also after a failed attachSink: from here the framework undoes
        // with disconnect, and the pool would stay reserved.
        tStatus2 scratch;
        reserver_.releaseResource(scratch);
        status.assign(scratch);
    }
}

void tKivChangeDetectionSupervisor::commit(tStatus2& status)
{
    if (status.isFatal()) return;
    nQVMERLP100::tMerlowChangeDetectionPrimitive* primitive = reserver_.getPrimitive();
    // A missing primitive is reported, yet the callback and stream are still fetched into the
    // members; the uncommit below clears them.
    if (primitive == nullptr) nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.noPrimitive);
    eventCallback_ = schedulerSupervisor_ != nullptr ? schedulerSupervisor_->getSchedulerAction() : nullptr;
    if (primitive != nullptr) primitive->setEventCallback(eventCallback_, status);
    if (streamSupervisor_ != nullptr) {
        outputStream_ = streamSupervisor_->getOutputStream();
        if (primitive != nullptr) primitive->setOutputStream(outputStream_, status);
    }
    if (status.isNotFatal()) {
        tStateTrackerGuard guard(tracker_, kCommit, status);
        return;
    }
    tStatus2 scratch;
    // Rolled back with a scratch status, so uncommit's outcome cannot overwrite the error that
    // caused the rollback.
    uncommit(scratch);
}

void tKivChangeDetectionSupervisor::uncommit(tStatus2& status)
{
    if (status.isFatal()) return;
    tStateTrackerGuard guard(tracker_, kUncommit, status);
    nQVMERLP100::tMerlowChangeDetectionPrimitive* primitive = reserver_.getPrimitive();
    // The members are cleared before the primitive calls, so they are cleared even when a call
    // fails.
    eventCallback_ = nullptr;
    outputStream_ = nullptr;
    if (primitive != nullptr) {
        primitive->setEventCallback(nullptr, status);
        primitive->setOutputStream(nullptr, status);
    }
}

void tKivChangeDetectionSupervisor::unreserve(tStatus2& status)
{
    if (status.isFatal()) return;
    tStateTrackerGuard guard(tracker_, kUnreserve, status);
    // Release comes before detaching the sink, the reverse of reserve's order. Each step reports
    // into its own scratch status, merged into status, so a failed release does not stop the
    // detach.
    if (reserver_.getPrimitive() != nullptr) {
        tStatus2 scratch;
        reserver_.releaseResource(scratch);
        status.assign(scratch);
    }
    // Detached whenever attached: the settings may have changed since.
    if (sinkAttached_ != 0 && streamSink_ != nullptr) {
        tStatus2 scratch;
        streamSink_->detachSink(1, scratch);
        status.assign(scratch);
        sinkAttached_ = 0;
    }
}

void tKivChangeDetectionSupervisor::disconnect(tStatus2& status)
{
    if (status.isFatal()) return;
    tStateTrackerGuard guard(tracker_, kDisconnect, status);
    schedulerSupervisor_ = nullptr;
    // Only the supervisor pointers are dropped; clearing the cached callback and output stream is
    // left to uncommit.
    streamSupervisor_ = nullptr;
}

void tKivChangeDetectionSupervisor::control(uint32_t action, nQVPLM100::iOverflowReport* argument, tStatus2& status)
{
    if (status.isFatal()) return;
    // Each action runs in two stages: the branch below does the supervisor's own work and filters
    // actions, and the switch after it drives the primitive.
    tStateTrackerGuard guard(tracker_, action, status);
    nQVMERLP100::tMerlowChangeDetectionPrimitive* primitive = reserver_.getPrimitive();
    const tChangeDetectionConfiguration& c = settings_.configuration;
    if (action == 3) {
        if (primitive != nullptr) {
            tStatus2 scratch;
            primitive->stop(scratch);
            status.assign(scratch);
        }
        // Done is signalled only through a sink that reserve attached, and only in the
        // kSignalDoneAtStop mode.
        if (signalsDone() && sinkAttached_ != 0) {
            tStatus2 scratch;
            nQVTULV100::tSoftwareActionForIsDoneEvent done;
            streamSink_->signalDone(&done, scratch);
            status.assign(scratch);
        }
        if (c.completionMode == tChangeDetectionConfiguration::kFinishStreamAtStop && primitive != nullptr &&
            outputStream_ != nullptr) {
            // Finished through the primitive, under its lock: once, whoever comes first.
            tStatus2 scratch;
            tStatus2 acquisition;
            // finishStreamOnce gets a copy of the status so far as the acquisition's outcome. When
            // it returns true for a finite acquisition, kChangeDetectionStoppedEarly is reported.
            acquisition.assign(status);
            if (primitive->finishStreamOnce(acquisition, scratch) && c.finite != 0)
                nQVTRAW100::reportAt(status, nQVTRAW100::kChangeDetectionStoppedEarly, kSites.stoppedEarly);
            status.assign(scratch);
        }
        if (eventCallback_ != nullptr) eventCallback_->actionStopped();
    } else if (action == kOverflowQuery) {
        // The overflow query has no case in the switch; without a primitive it still reaches the
        // kMissingObject report below.
        if (argument != nullptr && primitive != nullptr) argument->reportOverflow(primitive->clearOverflow(), status);
    } else if (action == 2) {
        if (eventCallback_ != nullptr) eventCallback_->actionStarted();
    } else {
        tStatus2 scratch;
        // Actions outside the tracker's participation are refused before the primitive is looked
        // at; actions 2 and 3 and the overflow query skip this check.
        if (!tracker_.takesPartIn(action, scratch)) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kUnsupportedAction, kSites.notTakingPart);
            return;
        }
    }
    if (primitive == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.noPrimitive);
        return;
    }
    tStatus2 scratch;
    // Attach, start and the first refused operation report straight into status; the other calls
    // go through scratch, which the final assign merges.
    switch (action) {
    case 1: primitive->attachInterruptHandlers(status); break;
    case 2: primitive->start(status); break;
    case 3: primitive->stop(scratch); break;
    case 4100: primitive->refusedOperation1(status); break;
    case 4101: primitive->refusedOperation2(scratch); break;
    case 4: primitive->detachInterruptHandlers(scratch); break;
    default: break;
    }
    status.assign(scratch);
}

void tKivChangeDetectionSupervisor::abort(tStatus2& status)
{
    if (status.isFatal()) return;
    // There is no state-tracker guard here, and nothing happens before a primitive is reserved.
    if (nQVMERLP100::tMerlowChangeDetectionPrimitive* primitive = reserver_.getPrimitive()) primitive->abort(status);
}

void tKivChangeDetectionSupervisor::reset(tStatus2& status)
{
    if (status.isFatal()) return;
    tStateTrackerGuard guard(tracker_, kReset, status);
    // Unwinds from the tracker's current state: at 70 it runs actions 3, 4101 and 4 in that order,
    // at 60 it runs actions 4101 and 4, at 50 only 4, and at any other state nothing.
    const nQVNUBR100::tSupState state = tracker_.getState();
    const auto at = static_cast<uint32_t>(state);
    auto run = [&](uint32_t action) {
        tStatus2 scratch;
        tStatus2 ask;
        // Each step runs only if the tracker takes part in it, with its own scratch status merged
        // into status, so a failed step does not stop the later ones.
        if (!tracker_.takesPartIn(action, ask)) return;
        control(action, nullptr, scratch);
        status.assign(scratch);
    };
    if (at == 70) run(3);
    if (at == 60 || at == 70) run(4101);
    if (at == 50 || at == 60 || at == 70) run(4);
}

nQVMERLP100::tPCIe8823ChangeDetectionPrimitive* tKivChangeDetectionSupervisor::getPrimitive(tStatus2& status)
{
    if (status.isFatal()) return nullptr;
    // Narrows the reserved primitive to the 8823 type; a primitive of another type stores
    // kBrokerCastFailed.
    auto* typed = nQVVNT100::identityCast<nQVMERLP100::tPCIe8823ChangeDetectionPrimitive>(
        static_cast<nQVVNT100::tObject*>(reserver_.getPrimitive()));
    if (typed == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kBrokerCastFailed);
    return typed;
}

nQVTULV100::iInputStream* tKivChangeDetectionSupervisor::getInputStream(tStatus2& status)
{
    if (status.isFatal()) return nullptr;
    nQVMERLP100::tMerlowChangeDetectionPrimitive* primitive = reserver_.getPrimitive();
    // The primitive itself serves as the input stream; before reserve this returns null without
    // reporting.
    return primitive != nullptr ? static_cast<nQVTULV100::iInputStream*>(primitive) : nullptr;
}

} // namespace nQVMERLR100
