#pragma once
// A counting semaphore: a count guarded by a spin lock that masks interrupts,
// and a queue of waiters, each waiting on a single-use kernel event. A
// release hands its one unit to the oldest waiter when there is one, and
// otherwise adds it to the count. release may run in any context; acquire
// with a non-zero time-out blocks and is for passive level only.

#include "qvmirl/quarks/synchronization/tSemaphoreWaiter.h"
#include "qvtraw/statusCodes.h"
#include "qvmirl/quarks/tStatus.h"

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

class tSemaphore {
public:
    static constexpr uint32_t kNoWait = 0;
    static constexpr uint32_t kWaitForever = 0xFFFFFFFF;

    // The spin lock is created whatever the status holds; a failure adds -52000.
    tSemaphore(int32_t initialCount, nQVMIRLS100::tStatus& status);
    // Not offered by the platform library: sets -52002 and leaves an empty
    // semaphore that grants nothing.
    tSemaphore(int32_t initialCount, uint32_t, uint32_t, uint32_t, nQVMIRLS100::tStatus& status);
    ~tSemaphore();
    tSemaphore(const tSemaphore&) = delete;
    tSemaphore& operator=(const tSemaphore&) = delete;

    // timeout 0 tries without waiting (-52007 when no unit is free);
    // 0xFFFFFFFF waits without limit; any other value is a limit in
    // milliseconds (-52007 when it passes). An interruptible wait that is
    // interrupted while still queued reports -52025; one that a release
    // reached first succeeds.
    bool acquire(uint32_t timeout, bool interruptible, nQVMIRLS100::tStatus& status);
    // Waits without limit, not interruptible.
    bool acquire();
    void release();

    // Read without the lock: for tests and diagnostics only.
    int32_t getCount() const { return count_; }

private:
    bool waitWithoutLimit(tSemaphoreWaiter& waiter, bool interruptible, nQVMIRLS100::tStatus& status);
    bool waitWithLimit(tSemaphoreWaiter& waiter, uint32_t timeout, bool interruptible,
                       nQVMIRLS100::tStatus& status);
    static void onWaitTimedOut(void* waiterRecord);

    bool counting_ = true;
    int32_t count_ = 0;
    void* spinLock_ = nullptr;
    // List head: its links are the oldest and the newest waiter.
    tSemaphoreWaiter waiters_;
};

} // namespace nQVMERLR100::nQVMIRL000
