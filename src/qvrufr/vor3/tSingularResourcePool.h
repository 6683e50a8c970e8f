#pragma once
// The driver's pool of one resource: it hands its single object to one
// requester at a time, through the framework's exclusive strategy, so that a
// refused requester meets the framework's code. The change-detection
// supervisor's reserver reads the held object straight from the field.

#include "nQVPLM100/iLeafResourcePool.h"
#include "nQVPLM100/tExclusiveReservationStrategy.h"
#include "nQVVNT100/tObject.h"

#include <cstdint>

namespace nQVMERLR100 {

template <typename tHeld>
class tSingularResourcePool : public nQVPLM100::iLeafResourcePool {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tSingularResourcePool"};

    explicit tSingularResourcePool(tHeld held = nullptr) : primitive(held) {}

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        return &id == &___classID ? this : staticIdentityCast(id);
    }
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override
    {
        return &id == &___classID ? this : staticIdentityCast(id);
    }

    bool isPartiallyReserved(nQVTRAW100::tStatus2& status) override
    {
        return status.isNotFatal() && strategy_.isHeld();
    }
    // Granted to one requester at a time; a refusal carries -50103.
    uint32_t reserve(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        return strategy_.reserve(requester, status) ? 1 : 0;
    }
    // Runs on a scratch status, so a caller that already failed still frees
    // the pool; the caller's own error stays unless the release's outranks it.
    void release(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        nQVTRAW100::tStatus2 scratch;
        strategy_.release(requester, scratch);
        if (scratch.code != 0) status.assign(scratch);
    }

    // The held object; null when the pool holds none.
    tHeld primitive;

private:
    nQVPLM100::tExclusiveReservationStrategy strategy_;
};

} // namespace nQVMERLR100
