#pragma once
// Holds a kernel spin lock for the life of a scope, at deferred level or with
// interrupts masked. The interrupt state the acquire saved is kept in the
// guard, so two holders never share it.

#include "nQVRSK/nQVRSK.h"

namespace nQVMERLR100::nQVMIRL000 {

class tAutoSpinLock {
public:
    enum tLevel { kDeferredLevel, kInterruptLevel };

    explicit tAutoSpinLock(void* spinLock, tLevel level = kDeferredLevel) : spinLock_(spinLock), level_(level)
    {
        if (level_ == kInterruptLevel) {
            savedState_ = nQVRSK110_acquireSpinLockInterrupt(spinLock_);
        } else {
            nQVRSK100_acquireSpinLockDPC(spinLock_);
        }
    }
    ~tAutoSpinLock()
    {
        if (level_ == kInterruptLevel) {
            nQVRSK110_releaseSpinLockInterrupt(spinLock_, savedState_);
        } else {
            nQVRSK100_releaseSpinLockDPC(spinLock_);
        }
    }
    tAutoSpinLock(const tAutoSpinLock&) = delete;
    tAutoSpinLock& operator=(const tAutoSpinLock&) = delete;

private:
    void* spinLock_;
    tLevel level_;
    void* savedState_ = nullptr;
};

} // namespace nQVMERLR100::nQVMIRL000
