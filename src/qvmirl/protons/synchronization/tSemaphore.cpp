#include "qvmirl/protons/synchronization/tSemaphore.h"
#include "qvtraw/statusCodes.h"

#include "nQVRSK/nQVRSK.h"

namespace nQVMERLR100::nQVMIRL000 {

tSemaphore::tSemaphore(int32_t initialCount, nQVMIRLS100::tStatus& status) : count_(initialCount)
{
    spinLock_ = nQVRSK100_createSpinLock();
    if (spinLock_ == nullptr) {
        nQVMIRLS100::tStatus local = nQVMIRLS100::makeShortStatus();
        QV_SET_PLATFORM_CODE(local, nQVTRAW100::kPlatformFailure);
        nQVMIRLS100::tStatus::merge(&status, &local);
    }
}

tSemaphore::tSemaphore(int32_t, uint32_t, uint32_t, uint32_t, nQVMIRLS100::tStatus& status)
{
    QV_SET_PLATFORM_CODE(status, kNotSupported);
}

tSemaphore::~tSemaphore()
{
    if (spinLock_ != nullptr) nQVRSK100_destroySpinLock(spinLock_);
    spinLock_ = nullptr;
}

void tSemaphore::lock() { savedInterruptState_ = nQVRSK110_acquireSpinLockInterrupt(spinLock_); }

void tSemaphore::unlock() { nQVRSK110_releaseSpinLockInterrupt(spinLock_, savedInterruptState_); }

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
        QV_SET_PLATFORM_CODE(status, nQVTRAW100::kPlatformFailure);
        return false;
    }
    lock();
    // Only a positive count holds a unit: a count that starts below 0 grants
    // nothing until releases have brought it above 0.
    if (count_ > 0) {
        if (counting_) --count_;
        unlock();
        return true;
    }
    if (timeout == kNoWait) {
        unlock();
        QV_SET_PLATFORM_CODE(status, kTimedOut);
        return false;
    }
    tSemaphoreWaiter waiter;
    nQVRSK100_initializeSingleUseEvent(&waiter.event);
    if (timeout != kWaitForever) {
        waiter.semaphore = this;
        waiter.timeoutCallback.callback = &tSemaphore::onWaitTimedOut;
        waiter.timeoutCallback.argument = &waiter;
    }
    waiter.linkBefore(waiters_);
    unlock();
    return timeout == kWaitForever ? waitWithoutLimit(waiter, interruptible, status)
                                   : waitWithLimit(waiter, timeout, interruptible, status);
}

// A woken waiter does not touch the count: the release handed the unit to it.
bool tSemaphore::waitWithoutLimit(tSemaphoreWaiter& waiter, bool interruptible, nQVMIRLS100::tStatus& status)
{
    if (!interruptible) {
        nQVRSK100_waitForSingleUseEvent(&waiter.event);
    } else if (nQVRSK100_waitForSingleUseEventInterruptible(&waiter.event) < 0) {
        lock();
        if (waiter.isLinked()) {
            QV_SET_PLATFORM_CODE(status, kInterrupted);
            waiter.unlink();
        }
        unlock();
        if (status.isFatal()) return false;
    }
    // The releaser touches the record only under the lock: once we have held
    // it, the record may leave the stack.
    lock();
    unlock();
    return true;
}

bool tSemaphore::waitWithLimit(tSemaphoreWaiter& waiter, uint32_t timeout, bool interruptible,
                               nQVMIRLS100::tStatus& status)
{
    if (!interruptible) {
        nQVRSK100_waitForSingleUseEventTimeout(&waiter.event, timeout, &waiter.timeoutCallback);
    } else if (nQVRSK100_waitForSingleUseEventTimeoutInterruptible(&waiter.event, timeout,
                                                                   &waiter.timeoutCallback) < 0) {
        lock();
        // A release that unlinked the record first has handed it a unit: the
        // interruption came too late to refuse it.
        if (waiter.isLinked()) {
            QV_SET_PLATFORM_CODE(waiter.status, kInterrupted);
            waiter.unlink();
        }
        unlock();
    }
    lock();
    unlock();
    if (!waiter.status.isFatal()) return true;
    nQVMIRLS100::tStatus::merge(&status, &waiter.status);
    return false;
}

void tSemaphore::onWaitTimedOut(void* waiterRecord)
{
    auto* waiter = static_cast<tSemaphoreWaiter*>(waiterRecord);
    tSemaphore* semaphore = waiter->semaphore;
    semaphore->lock();
    if (waiter->isLinked()) {
        waiter->unlink();
        QV_SET_PLATFORM_CODE(waiter->status, kTimedOut);
        nQVRSK100_releaseSingleUseEvent(&waiter->event);
    }
    semaphore->unlock();
}

void tSemaphore::release()
{
    if (spinLock_ == nullptr) return;
    lock();
    // One release is one unit: it goes to the oldest waiter, or to the count
    // when nobody waits or the count is still below 0.
    if (count_ == 0 && waiters_.isLinked()) {
        tSemaphoreWaiter* oldest = waiters_.next;
        oldest->unlink();
        nQVRSK100_releaseSingleUseEvent(&oldest->event);
    } else {
        ++count_;
    }
    unlock();
}

} // namespace nQVMERLR100::nQVMIRL000
