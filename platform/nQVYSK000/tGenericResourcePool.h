/*
 * Joins one resource and one reservation strategy into a pool. The strategy is default-built and
 * held by value, and reserve, release and the held query all go to it. The resource pointer is
 * only stored and handed back; the pool does not delete it. A cast by identity answers the pool's
 * own identity and passes any other identity to its interfaces.
 */
#pragma once
// The digital resource library's pool of one resource, reserved through a
// strategy held by value.

#include "nQVPLM100/iLeafResourcePool.h"
#include "nQVPLM120/iTypeSafeResource.h"

#include <atomic>
#include <cstdint>

namespace nQVYSK000 {

template <typename tStrategy, typename tResource>
class tGenericResourcePool : public nQVPLM100::iLeafResourcePool, public nQVPLM120::iTypeSafeResource<tResource> {
public:
    // A static member of a class template exists once per instantiation. Pools that differ in
    // strategy or resource type therefore have different identities.
    inline static nQVVNT100::tClassID ___classID{"nQVYSK000::tGenericResourcePool"};

    explicit tGenericResourcePool(tResource* resource) : resource_(resource) {}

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
        // Reports false on a fatal status, whatever the strategy holds.
        return status.isNotFatal() && strategy_.isHeld();
    }
    uint32_t reserve(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        if (status.isFatal()) return 0;
        // Returns 1 when the strategy grants the reservation, and 0 when it refuses or the status
        // is already fatal.
        return strategy_.reserve(requester, status) ? 1 : 0;
    }
    // The strategy releases on a status of its own, merged afterwards.
    void release(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        // The strategy sees only this scratch status and never the caller's. A nonzero scratch
        // code is then copied into the caller's status.
        nQVTRAW100::tStatus2 scratch;
        strategy_.release(requester, scratch);
        if (scratch.code != 0) status.assign(scratch);
    }

    tResource* getResource() override { return resource_; }
    tStrategy& strategy() { return strategy_; }

private:
    tResource* resource_;
    tStrategy strategy_;
};

} // namespace nQVYSK000
