#include "qvmirl/protons/synchronization/tSemaphore.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/quarks/synchronization/tAutoSpinLock.h"

namespace nQVMERLR100::nQVMIRL000 {

namespace {
constexpr const char* kSource = "qvmirl/protons/synchronization/tSemaphore";
constexpr struct {
    nQVTRAW100::tReportSite spinLockNotCreated{kSource, 13};
    nQVTRAW100::tReportSite notSupported{kSource, 20};
    nQVTRAW100::tReportSite acquireWithoutSpinLock{kSource, 44};
    nQVTRAW100::tReportSite noUnitFree{kSource, 57};
    nQVTRAW100::tReportSite waitInterrupted{kSource, 81};
    nQVTRAW100::tReportSite limitedWaitInterrupted{kSource, 105};
    nQVTRAW100::tReportSite waitTimedOut{kSource, 124};
} kSites;
} // namespace

tSemaphore::tSemaphore(int32_t initialCount, nQVMIRLS100::tStatus& status) : count_(initialCount)
{
    spinLock_ = nQVRSK100_createSpinLock();
    if (spinLock_ == nullptr) {
        nQVMIRLS100::tStatus local = nQVMIRLS100::makeShortStatus();
        nQVMIRLS100::reportAt(local, nQVTRAW100::kPlatformFailure, kSites.spinLockNotCreated);
        nQVMIRLS100::tStatus::merge(&status, &local);
    }
}

tSemaphore::tSemaphore(int32_t, uint32_t, uint32_t, uint32_t, nQVMIRLS100::tStatus& status)
{
    nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformNotSupported, kSites.notSupported);
}

tSemaphore::~tSemaphore()
{
    if (spinLock_ != nullptr) nQVRSK100_destroySpinLock(spinLock_);
    spinLock_ = nullptr;
}

bool tSemaphore::acquire()
{
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeShortStatus();
    return acquire(kWaitForever, false, status);
}

bool tSemaphore::acquire(uint32_t timeout, bool interruptible, nQVMIRLS100::tStatus& status)
{
    if (status.isFatal()) return false;
    // A semaphore without its spin lock was reported broken when it was built.
    if (spinLock_ == nullptr) {
        nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.acquireWithoutSpinLock);
        return false;
    }
    tSemaphoreWaiter waiter;
    {
        tAutoSpinLock guard(spinLock_, tAutoSpinLock::kInterruptLevel);
        // Only a positive count holds a unit: a count that starts below 0
        // grants nothing until releases have brought it above 0.
        if (count_ > 0) {
            if (counting_) --count_;
            return true;
        }
        if (timeout != kNoWait) {
            nQVRSK100_initializeSingleUseEvent(&waiter.event);
            if (timeout != kWaitForever) {
                waiter.semaphore = this;
                waiter.timeoutCallback.callback = &tSemaphore::onWaitTimedOut;
                waiter.timeoutCallback.argument = &waiter;
            }
            waiter.linkBefore(waiters_);
        }
    }
    if (timeout == kNoWait) {
        nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformTimedOut, kSites.noUnitFree);
        return false;
    }
    return timeout == kWaitForever ? waitWithoutLimit(waiter, interruptible, status)
                                   : waitWithLimit(waiter, timeout, interruptible, status);
}

// A woken waiter does not touch the count: the release handed the unit to it.
bool tSemaphore::waitWithoutLimit(tSemaphoreWaiter& waiter, bool interruptible, nQVMIRLS100::tStatus& status)
{
    if (!interruptible) {
        nQVRSK100_waitForSingleUseEvent(&waiter.event);
    } else if (nQVRSK100_waitForSingleUseEventInterruptible(&waiter.event) < 0) {
        {
            tAutoSpinLock guard(spinLock_, tAutoSpinLock::kInterruptLevel);
            if (waiter.isLinked()) {
                nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformInterrupted, kSites.waitInterrupted);
                waiter.unlink();
            }
        }
        if (status.isFatal()) return false;
    }
    // The releaser touches the record only under the lock: once we have held
    // it, the record may leave the stack.
    { tAutoSpinLock guard(spinLock_, tAutoSpinLock::kInterruptLevel); }
    return true;
}

bool tSemaphore::waitWithLimit(tSemaphoreWaiter& waiter, uint32_t timeout, bool interruptible,
                               nQVMIRLS100::tStatus& status)
{
    if (!interruptible) {
        nQVRSK100_waitForSingleUseEventTimeout(&waiter.event, timeout, &waiter.timeoutCallback);
    } else if (nQVRSK100_waitForSingleUseEventTimeoutInterruptible(&waiter.event, timeout,
                                                                   &waiter.timeoutCallback) < 0) {
        tAutoSpinLock guard(spinLock_, tAutoSpinLock::kInterruptLevel);
        // A release that unlinked the record first has handed it a unit: the
        // interruption came too late to refuse it.
        if (waiter.isLinked()) {
            nQVMIRLS100::reportAt(waiter.status, nQVMIRLS100::kPlatformInterrupted, kSites.limitedWaitInterrupted);
            waiter.unlink();
        }
    }
    // As above: after one hold of the lock no releaser or time-out still
    // touches the record.
    { tAutoSpinLock guard(spinLock_, tAutoSpinLock::kInterruptLevel); }
    if (!waiter.status.isFatal()) return true;
    nQVMIRLS100::tStatus::merge(&status, &waiter.status);
    return false;
}

void tSemaphore::onWaitTimedOut(void* waiterRecord)
{
    auto* waiter = static_cast<tSemaphoreWaiter*>(waiterRecord);
    tAutoSpinLock guard(waiter->semaphore->spinLock_, tAutoSpinLock::kInterruptLevel);
    if (waiter->isLinked()) {
        waiter->unlink();
        nQVMIRLS100::reportAt(waiter->status, nQVMIRLS100::kPlatformTimedOut, kSites.waitTimedOut);
        nQVRSK100_releaseSingleUseEvent(&waiter->event);
    }
}

void tSemaphore::release()
{
    if (spinLock_ == nullptr) return;
    tAutoSpinLock guard(spinLock_, tAutoSpinLock::kInterruptLevel);
    // One release is one unit: it goes to the oldest waiter, or to the count
    // when nobody waits or the count is still below 0.
    if (count_ == 0 && waiters_.isLinked()) {
        tSemaphoreWaiter* oldest = waiters_.next;
        oldest->unlink();
        nQVRSK100_releaseSingleUseEvent(&oldest->event);
    } else if (count_ < INT32_MAX) {
        // A full count stays full: past it the signed count would wrap
        // below 0 and grant nothing again.
        ++count_;
    }
}

} // namespace nQVMERLR100::nQVMIRL000
