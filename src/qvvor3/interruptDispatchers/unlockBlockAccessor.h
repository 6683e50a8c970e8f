#pragma once
// Releases a block accessor's spin lock after a dispatch. The accessor's
// unlock does nothing for a status that holds an error, so it gets a fresh
// status of its own, which is then merged into the caller's: the lock is
// always released and an error of the caller is never overwritten.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iVOR3BusAccessor.h"

#include <cstdint>

namespace nQVVOR3100 {

inline void unlockBlockAccessor(iVOR3BusAccessor& accessor, nQVTRAW100::tStatus2& status)
{
    nQVTRAW100::tStatus2 local;
    accessor.unlock(local);
    status.assign(local);
}

// The frame of a block dispatcher's resolve: body runs under the spin lock of
// the block map's accessor. 1 when it ran; 0 when the status held an error or
// the lock was refused.
template <class tMap, class tBody>
inline int32_t dispatchUnderBlockLock(tMap* map, nQVTRAW100::tStatus2& status, tBody&& body)
{
    if (status.isFatal()) return 0;
    iVOR3BusAccessor& accessor = *map->getBusAccessor();
    if (!accessor.lock(status)) return 0;
    body();
    unlockBlockAccessor(accessor, status);
    return 1;
}

} // namespace nQVVOR3100
