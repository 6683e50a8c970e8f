#pragma once
// Releases a block accessor's spin lock after a dispatch. The accessor's
// unlock does nothing for a status that holds an error, so it gets a fresh
// status of its own, which is then merged into the caller's: the lock is
// always released and an error of the caller is never overwritten.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iVOR3BusAccessor.h"

namespace nQVVOR3100 {

inline void unlockBlockAccessor(iVOR3BusAccessor& accessor, nQVTRAW100::tStatus2& status)
{
    nQVTRAW100::tStatus2 local;
    accessor.unlock(local);
    status.assign(local);
}

} // namespace nQVVOR3100
