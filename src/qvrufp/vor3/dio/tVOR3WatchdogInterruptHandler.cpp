/*
 * Connects the watchdog's interrupt source to the observers and the primitive. The constructor
 * looks up source 0 on the dispatcher. attach installs this object as both primary and secondary
 * handler, and enableInterrupt opens the source. On the secondary call the expired flag is set and
 * every observer list is told of the expiry. clearExpiration waits out dispatches, has the
 * primitive write the clear keys, drops the flag and tells the same lists. expired_ is shared
 * between the dispatch thread and callers; the auxiliary and extra lists are copies held here,
 * while the main list and the line counts are borrowed.
 */
#include "qvrufp/vor3/dio/tVOR3WatchdogInterruptHandler.h"

#include "qvrufp/vor3/dio/tVOR3WatchdogPrimitive.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLP100 {

namespace {
constexpr const char* kSource = "qvrufp/vor3/dio/tVOR3WatchdogInterruptHandler";
constexpr struct {
    nQVTRAW100::tReportSite missingVector{kSource, 64};
    nQVTRAW100::tReportSite missingSource{kSource, 71};
} kSites;
constexpr uint32_t kWatchdogSourceBit = 0;
} // namespace

tVOR3WatchdogInterruptHandler::tVOR3WatchdogInterruptHandler(nQVVOR3100::tVOR3GeneralInterruptDispatcher* dispatcher,
                                                             tVOR3WatchdogPrimitive* primitive,
                                                             const tWatchdogObserverList* observers,
                                                             const tLineCountList* lineCounts,
                                                             iWatchdogProgrammingStrategy* strategy,
                                                             nQVTRAW100::tStatus2& status)
    : dispatcher_(dispatcher), primitive_(primitive), observers_(observers), lineCounts_(lineCounts), strategy_(strategy)
{
    if (status.isFatal()) return;
    // Missing vectors end construction before the source lookup, so source_ stays null and attach,
    // enableInterrupt and disableInterrupt do nothing.
    if (observers == nullptr || lineCounts == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.missingVector);
        return;
    }
    // Without the watchdog's source, attach would go through null.
    if (dispatcher != nullptr) source_ = dispatcher->source(kWatchdogSourceBit);
    // A null dispatcher also ends here, with source_ null, and is reported as a missing object.
    if (source_ == nullptr) nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.missingSource);
}

tVOR3WatchdogInterruptHandler::~tVOR3WatchdogInterruptHandler()
{
    // attached_ is set only when source_ was non-null, so source_ is usable here. The controller
    // is disabled before the handlers are removed, with no status, since the destructor has none
    // to fill.
    if (attached_ != 0) {
        source_->getController()->enable(false, nullptr);
        source_->setPrimaryHandler(nullptr);
        source_->setSecondaryHandler(nullptr);
    }
}

void tVOR3WatchdogInterruptHandler::attach(nQVTRAW100::tStatus2& status)
{
    // Repeat calls while attached do nothing; the same object serves as both the primary and the
    // secondary handler.
    if (status.isFatal() || attached_ != 0 || source_ == nullptr) return;
    source_->setPrimaryHandler(this);
    source_->setSecondaryHandler(this);
    attached_ = 1;
}

void tVOR3WatchdogInterruptHandler::detach(nQVTRAW100::tStatus2& status)
{
    // Detaching leaves the source's enable state as it is; disableInterrupt is a separate step.
    if (status.isFatal() || attached_ == 0) return;
    source_->setPrimaryHandler(nullptr);
    source_->setSecondaryHandler(nullptr);
    attached_ = 0;
}

void tVOR3WatchdogInterruptHandler::enableInterrupt(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || source_ == nullptr) return;
    source_->getController()->acknowledge(status);
    source_->getController()->enable(true, &status);
}

void tVOR3WatchdogInterruptHandler::disableInterrupt(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || source_ == nullptr) return;
    source_->getController()->enable(false, &status);
}

void tVOR3WatchdogInterruptHandler::setWatchdogLines(const nQVYSK000::tWatchdogExpirationState* records,
                                                     uint32_t count, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // The handler's own auxiliary and extra copies are passed along with the borrowed lists;
    // tPCIe8823WatchdogProgrammingStrategy ignores the auxiliary list and splits group 1's masks
    // over up to two extra observers.
    strategy_->notifyWatchdogLines(records, count, observers_, lineCounts_, &auxiliary_, &extra_, status);
}

void tVOR3WatchdogInterruptHandler::clearExpiration(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || expired_.load(std::memory_order_acquire) == 0) return;
    // The dispatch that set the flag acknowledges the source after this
    // handler has returned. A watchdog cleared and run out again before that
    // acknowledge would have its new expiry acknowledged with the old one, and
    // the handler would never learn of it while the lines stay held.
    source_->waitForDispatches();
    // If the clear keys fail, the flag stays set, so a later call retries instead of returning
    // early.
    primitive_->clearExpiration(status);
    if (status.isFatal()) return;
    // The flag drops before any observer hears of the clear, so the primitive's arm, which refuses
    // while isExpired is true, already accepts writes by then.
    expired_.store(0, std::memory_order_release);
    for (iVOR3WatchdogObserver* observer : *observers_) {
        if (observer != nullptr) observer->watchdogCleared(status);
    }
    for (iVOR3WatchdogObserver* observer : auxiliary_) {
        if (observer != nullptr) observer->watchdogCleared(status);
    }
    for (iVOR3WatchdogObserver* observer : extra_) {
        if (observer != nullptr) observer->watchdogCleared(status);
    }
}

// The primary handler does no work; the expiry is handled in the secondary call.
int32_t tVOR3WatchdogInterruptHandler::handlePrimaryInterrupt() { return 2; }

// The flag is stored before the observers learn of the expiry, so that no arm
// is still written once a delegator refuses writes.
int32_t tVOR3WatchdogInterruptHandler::handleSecondaryInterrupt()
{
    expired_.store(1, std::memory_order_release);
    const auto tell = [](iVOR3WatchdogObserver* observer) {
        if (observer == nullptr) return;
        // Each observer gets its own status, discarded afterwards, so one failure neither stops
        // the others nor reaches a caller.
        nQVTRAW100::tStatus2 local;
        observer->watchdogExpired(local);
    };
    for (iVOR3WatchdogObserver* observer : *observers_) tell(observer);
    for (iVOR3WatchdogObserver* observer : auxiliary_) tell(observer);
    for (iVOR3WatchdogObserver* observer : extra_) tell(observer);
    return 0;
}

bool tVOR3WatchdogInterruptHandler::isExpired(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    // The acquire load pairs with the release stores in handleSecondaryInterrupt and
    // clearExpiration.
    return expired_.load(std::memory_order_acquire) != 0;
}

void tVOR3WatchdogInterruptHandler::setExtraObservers(const tWatchdogObserverList& observers,
                                                      nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    copyObservers(observers, extra_, status);
}

void tVOR3WatchdogInterruptHandler::setAuxiliaryObservers(const tWatchdogObserverList& observers,
                                                          nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    copyObservers(observers, auxiliary_, status);
}

// A copy that cannot be made leaves the list empty, so that no observer the
// caller has since let go of is told.
void tVOR3WatchdogInterruptHandler::copyObservers(const tWatchdogObserverList& from, tWatchdogObserverList& to,
                                                  nQVTRAW100::tStatus2& status)
{
    // reset comes first, so an empty source or a failed reserve leaves the list empty; the
    // out-of-memory report reuses the missingVector site.
    to.reset();
    if (from.empty()) return;
    if (!to.reserve(from.size())) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.missingVector);
        return;
    }
    for (iVOR3WatchdogObserver* observer : from) to.push_back(observer);
}

} // namespace nQVMERLP100
