#pragma once
// Whether a register map's group lock is taken, found by trying its platform
// lock object without waiting. Lock objects are not recursive, so the try
// fails for a lock the trying thread holds itself as well as for one another
// thread holds; a try that succeeds gives the lock back at once.

#include "platformLayer/iSync.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace nTestSupport {

inline bool lockObjectTaken(iSync* lock)
{
    const uint32_t got = lock->acquire(0);
    if (got == 0) return true;
    EXPECT_EQ(got, 1u) << "a lock object answers 1 when it is acquired";
    lock->release(0);
    return false;
}

// The same try, made from another thread.
inline bool lockObjectTakenElsewhere(iSync* lock)
{
    bool taken = false;
    std::thread other([&] { taken = lockObjectTaken(lock); });
    other.join();
    return taken;
}

} // namespace nTestSupport
