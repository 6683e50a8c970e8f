#pragma once
// The driver's pool of one resource: it hands its single object to one
// requester at a time. The change-detection supervisor's reserver reads the
// held object straight from the field.

#include "nQVPLM100/iLeafResourcePool.h"
#include "nQVVNT100/tObject.h"

#include <atomic>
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
        return status.isNotFatal() && reserved_.load(std::memory_order_acquire);
    }
    // Granted to one requester at a time.
    uint32_t reserve(const nQVPLM100::iIdentifier*, nQVTRAW100::tStatus2& status) override
    {
        if (status.isFatal()) return 0;
        bool expected = false;
        return reserved_.compare_exchange_strong(expected, true) ? 1 : 0;
    }
    void release(const nQVPLM100::iIdentifier*, nQVTRAW100::tStatus2& status) override
    {
        if (status.isNotFatal()) reserved_.store(false, std::memory_order_release);
    }

    // The held object; null when the pool holds none.
    tHeld primitive;

private:
    std::atomic<bool> reserved_{false};
};

} // namespace nQVMERLR100
