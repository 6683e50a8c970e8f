/*
 * Ties one resource to a reservation strategy and an optional counter, all three kept alive by the
 * caller: the pool only stores their pointers and deletes none of them. Reserve asks the strategy
 * first and bumps the counter only on a grant. Release always asks the strategy and lowers the
 * counter only when that release did not fail. The counter therefore tracks grants that are still
 * held, across every pool that shares it; with a null counter nothing is counted.
 */
#pragma once
// A pool of one resource whose strategy lives outside it (the driver owns
// both); every granted reservation is counted in the driver.

#include "nQVPLM100/iLeafResourcePool.h"
#include "nQVPLM120/iTypeSafeResource.h"
#include "platformLayer/tSyncAtomicU32.h"

#include <cstdint>

namespace nQVMERLR100 {

template <typename tResource, typename tStrategy>
class tGenericResourcePoolExtStrategy : public nQVPLM100::iLeafResourcePool,
                                        public nQVPLM120::iTypeSafeResource<tResource> {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tGenericResourcePoolExtStrategy"};

    tGenericResourcePoolExtStrategy(tStrategy* strategy, tResource* resource, tSyncAtomicU32* counter)
        : resource_(resource), strategy_(strategy), counter_(counter)
    {
    }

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
        // Partial as soon as the strategy holds any line. A status that is already fatal makes
        // this report false without asking the strategy.
        return status.isNotFatal() && strategy_->holdsAnyLine();
    }
    uint32_t reserve(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        // A fatal incoming status or a refusal returns 0 and leaves the counter untouched.
        if (status.isFatal() || !strategy_->reserve(requester, status)) return 0;
        if (counter_ != nullptr) counter_->increment();
        return 1;
    }
    void release(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        nQVTRAW100::tStatus2 scratch;
        strategy_->release(requester, scratch);
        // A release that ended in a warning still lowers the count, and its code is passed on
        // below; a fatal one leaves the count as it was.
        if (scratch.isNotFatal() && counter_ != nullptr) counter_->decrement();
        if (scratch.code != 0) status.assign(scratch);
    }

    tResource* getResource() override { return resource_; }

private:
    tResource* resource_;
    tStrategy* strategy_;
    tSyncAtomicU32* counter_;
};

} // namespace nQVMERLR100
