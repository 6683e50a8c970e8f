#pragma once
// How a pool decides whether a requester may have its resource.

#include "nQVPLM100/iIdentifier.h"
#include "qvtraw/tStatus2.h"

namespace nQVPLM100 {

class iReservationStrategy {
public:
    virtual ~iReservationStrategy() = default;
    // False, with the strategy's code, when the requester may not have it;
    // false without a code when the status already held an error.
    virtual bool reserve(const iIdentifier* requester, nQVTRAW100::tStatus2& status) = 0;
    virtual void release(const iIdentifier* requester, nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVPLM100
