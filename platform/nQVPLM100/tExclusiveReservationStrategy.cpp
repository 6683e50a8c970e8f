/*
 * Grants the resource to one requester at a time through one atomic flag, whoever asks, and any
 * requester's release clears it.
 */
#include "nQVPLM100/tExclusiveReservationStrategy.h"

namespace nQVPLM100 {

bool tExclusiveReservationStrategy::reserve(const iIdentifier*, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    // exchange reads and sets the flag in one step, so of two racing callers only one succeeds.
    if (held_.exchange(true)) {
        status.setCode(kResourceAlreadyReserved, "qvplm", "tExclusiveReservationStrategy", 40);
        return false;
    }
    return true;
}

void tExclusiveReservationStrategy::release(const iIdentifier*, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    held_.store(false);
}

} // namespace nQVPLM100
