#pragma once
// One thread waiting on a semaphore. The record lives on the waiter's stack
// and sits in the semaphore's circular list of waiters while it waits.
// Unlinking points both links at the record itself, so a record is still
// linked exactly when its next link points elsewhere. Whoever unlinks it (a
// release, the time-out callback or the interrupted waiter) does so under the
// semaphore's spin lock, and exactly one of them does.

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/quarks/tStatus.h"

namespace nQVMERLR100::nQVMIRL000 {

class tSemaphore;

struct tSemaphoreWaiter {
    tSemaphoreWaiter() : next(this), previous(this), status(nQVMIRLS100::makeShortStatus()) {}
    tSemaphoreWaiter(const tSemaphoreWaiter&) = delete;
    tSemaphoreWaiter& operator=(const tSemaphoreWaiter&) = delete;

    bool isLinked() const { return next != this; }

    // Links this record in front of the given one: at the tail when it is the list head.
    void linkBefore(tSemaphoreWaiter& position)
    {
        next = &position;
        previous = position.previous;
        position.previous->next = this;
        position.previous = this;
    }

    void unlink()
    {
        previous->next = next;
        next->previous = previous;
        next = this;
        previous = this;
    }

    tSemaphoreWaiter* next;
    tSemaphoreWaiter* previous;
    nQVRSK100_tSingleUseEvent event{};
    // The outcome of a timed wait.
    nQVMIRLS100::tStatus status;
    // Timed waits only: what the kernel calls when the limit passes first.
    nQVRSK100_tTimeoutCallback timeoutCallback{};
    tSemaphore* semaphore = nullptr;
};

} // namespace nQVMERLR100::nQVMIRL000
