/*
 * Opens and closes the platform sync object behind each register group lock, one per register
 * array group.
 */
#include "qvvor3/registerMap/tRegisterBase.h"

namespace nQVVOR3100 {

iSync* openRegisterGroupLockObject()
{
    const iSync::tParam plainLock{1, 0, 0, 0, 0};
    return syncOpen(plainLock, nullptr);
}

void closeRegisterGroupLockObject(iSync* lockObject)
{
    // A null lock object, one the platform could not open, is skipped.
    if (lockObject != nullptr) syncClose(lockObject, nullptr);
}

} // namespace nQVVOR3100
