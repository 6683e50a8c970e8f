#pragma once
// The lock of one register array: its group id, the platform lock object and
// the array's first element. Nothing in the system acquires it; a caller that
// wants to hold an array across several operations uses the map's lockAll.

#include "platformLayer/iSync.h"

#include <cstdint>

namespace nQVVOR3100 {

template <class tRegister>
struct tRegisterGroupLock {
    uint32_t groupId = 0;          // 1 to the map's group count once initialised
    iSync* lockObject = nullptr;   // null when the platform could not open it
    tRegister* firstElement = nullptr;
};

// A plain lock ({1, 0, 0, 0, 0}); no error cell, so a failure is not reported
// and leaves the lock object null.
iSync* openRegisterGroupLockObject();
void closeRegisterGroupLockObject(iSync* lockObject);

} // namespace nQVVOR3100
