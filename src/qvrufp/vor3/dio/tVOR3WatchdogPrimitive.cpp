/*
 * Wraps an iWatchdogProgrammingStrategy so that each watchdog call passes a strategy check before
 * it is forwarded, and ties expiry to the interrupt handler given by setHandler, which arm and
 * initialize need. Only setEnableValue, start and stop take the lock, as they are the calls that
 * read or write enableValue_ and running_ together; the other calls go straight to the strategy.
 * resetExpirationStates runs arm, stop, clear and zeroed states in that order.
 */
#include "qvrufp/vor3/dio/tVOR3WatchdogPrimitive.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"


namespace nQVMERLP100 {

namespace {
constexpr const char* kSource = "qvrufp/vor3/dio/tVOR3WatchdogPrimitive";
constexpr struct {
    nQVTRAW100::tReportSite lockNotOpened{kSource, 62};
    nQVTRAW100::tReportSite lockNotTaken{kSource, 160};
    nQVTRAW100::tReportSite noHandler{kSource, 124};
    nQVTRAW100::tReportSite noHandlerAtInitialize{kSource, 243};
    nQVTRAW100::tReportSite tooManyPorts{kSource, 221};
    nQVTRAW100::tReportSite noStrategy{kSource, 88};
} kSites;

constexpr iSync::tParam kPlainLock{1, 0, 0, 0, 0};
constexpr uint32_t kMaxPorts = 12;
} // namespace

tVOR3WatchdogPrimitive::tVOR3WatchdogPrimitive(iWatchdogProgrammingStrategy* strategy, nQVTRAW100::tStatus2& status)
    : strategy_(strategy)
{
    if (status.isFatal()) return;
    int32_t code = 0;
    lock_ = syncOpen(kPlainLock, &code);
    // A negative platform code goes into the status as it stands; a null lock is reported as a
    // platform failure even when no code came back.
    if (code < 0) status.setCode(code, QV_COMPONENT, kSites.lockNotOpened.source, kSites.lockNotOpened.line);
    if (lock_ == nullptr) nQVTRAW100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.lockNotOpened);
}

tVOR3WatchdogPrimitive::~tVOR3WatchdogPrimitive()
{
    // The lock is closed first; clearExpiration does not take it, and its failures are dropped in
    // a local status.
    if (lock_ != nullptr) syncClose(lock_, nullptr);
    nQVTRAW100::tStatus2 local;
    clearExpiration(local);
}

// Every operation goes to the strategy; without one it is refused.
bool tVOR3WatchdogPrimitive::hasStrategy(nQVTRAW100::tStatus2& status) const
{
    if (status.isFatal()) return false;
    if (strategy_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.noStrategy);
        return false;
    }
    return true;
}

bool tVOR3WatchdogPrimitive::take(nQVTRAW100::tStatus2& status)
{
    if (!hasStrategy(status)) return false;
    // An acquire that returns 0 counts as a failure; a lock that failed to open makes every locked
    // call report here.
    if (lock_ == nullptr || lock_->acquire(iSync::kWaitForever) == 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.lockNotTaken);
        return false;
    }
    return true;
}

void tVOR3WatchdogPrimitive::arm(bool alternate, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // isExpired can itself report a missing handler, so the status is checked again after it; an
    // expired watchdog returns without any report.
    if (!hasStrategy(status) || isExpired(status) || status.isFatal()) return;
    strategy_->arm(alternate, status);
}

void tVOR3WatchdogPrimitive::setTimeout(uint32_t value, nQVTRAW100::tStatus2& status)
{
    if (!hasStrategy(status)) return;
    strategy_->setTimeout(value, status);
}

void tVOR3WatchdogPrimitive::setExpirationStates(const nQVYSK000::tWatchdogExpirationState* records, uint32_t count,
                                                 nQVTRAW100::tStatus2& status)
{
    if (!hasStrategy(status)) return;
    strategy_->setExpirationStates(records, count, status);
}

void tVOR3WatchdogPrimitive::pet(nQVTRAW100::tStatus2& status)
{
    if (!hasStrategy(status)) return;
    strategy_->pet(status);
}

void tVOR3WatchdogPrimitive::clearExpiration(nQVTRAW100::tStatus2& status)
{
    if (!hasStrategy(status)) return;
    strategy_->clearExpiration(status);
}

bool tVOR3WatchdogPrimitive::isExpired(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    if (handler_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.noHandler);
        return false;
    }
    return handler_->isExpired(status);
}

void tVOR3WatchdogPrimitive::setEnableValue(uint32_t value, nQVTRAW100::tStatus2& status)
{
    if (!take(status)) return;
    enableValue_ = value;
    // A stopped watchdog only records the value; start applies it later.
    if (running_ != 0) strategy_->enable(enableValue_, status);
    lock_->release(0);
}

void tVOR3WatchdogPrimitive::start(nQVTRAW100::tStatus2& status)
{
    if (!take(status)) return;
    // enableValue_ starts at 0xFFFFFFFF, so with tPCIe8823WatchdogProgrammingStrategy a start with
    // no setEnableValue gives controller 0 the above-7 bit pattern.
    strategy_->enable(enableValue_, status);
    // running_ changes only when the hardware write left no fatal status.
    if (!status.isFatal()) running_ = 1;
    lock_->release(0);
}

void tVOR3WatchdogPrimitive::stop(nQVTRAW100::tStatus2& status)
{
    if (!take(status)) return;
    strategy_->disable(status);
    if (!status.isFatal()) running_ = 0;
    lock_->release(0);
}

void tVOR3WatchdogPrimitive::resetExpirationStates(nQVTRAW100::tStatus2& status)
{
    if (!hasStrategy(status)) return;
    const uint32_t count = strategy_->getPortCount();
    // Zeroed records of the board's ports, kept here rather than allocated:
    // the count is the board's, never more than the table holds.
    nQVYSK000::tWatchdogExpirationState records[kMaxPorts] = {};
    // The count is checked before any hardware write, so a board claiming more than 12 ports
    // leaves the watchdog untouched.
    if (count > kMaxPorts) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.tooManyPorts);
        return;
    }
    // arm(false) writes the plain arm key unless the watchdog is already expired; stop and clear
    // still run, since neither checks the flag.
    arm(false, status);
    stop(status);
    clearExpiration(status);
    setExpirationStates(records, count, status);
}

void tVOR3WatchdogPrimitive::initialize(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // isExpired needs the handler, so without one the arm in resetExpirationStates would fail;
    // this check reports that case here instead.
    if (handler_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.noHandlerAtInitialize);
        return;
    }
    resetExpirationStates(status);
}

} // namespace nQVMERLP100
