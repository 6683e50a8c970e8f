#pragma once
// Wraps a pool and counts, in the driver, the reservations granted through it.

#include "nQVPLM100/iLeafResourcePool.h"
#include "platformLayer/tSyncAtomicU32.h"

#include <atomic>
#include <cstdint>

namespace nQVMERLR100 {

template <typename tInnerPool, typename tHeld>
class tRefCountingResourcePoolWrapper : public nQVPLM100::iLeafResourcePool {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tRefCountingResourcePoolWrapper"};

    // The wrapper owns the inner pool.
    tRefCountingResourcePoolWrapper(tInnerPool* inner, tSyncAtomicU32* counter) : inner_(inner), counter_(counter) {}
    ~tRefCountingResourcePoolWrapper() override { delete inner_; }
    tRefCountingResourcePoolWrapper(const tRefCountingResourcePoolWrapper&) = delete;
    tRefCountingResourcePoolWrapper& operator=(const tRefCountingResourcePoolWrapper&) = delete;

    // The wrapper also answers for the pool it wraps.
    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        if (&id == &___classID) return this;
        if (&id == &tInnerPool::___classID) return inner_;
        return staticIdentityCast(id);
    }
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override
    {
        if (&id == &___classID) return this;
        if (&id == &tInnerPool::___classID) return inner_;
        return staticIdentityCast(id);
    }

    bool isPartiallyReserved(nQVTRAW100::tStatus2&) override { return false; }
    uint32_t reserve(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        if (status.isFatal()) return 0;
        const uint32_t granted = inner_->reserve(requester, status);
        if (granted != 0 && status.isNotFatal()) {
            held_.fetch_add(1);
            if (counter_ != nullptr) counter_->increment();
        }
        return granted;
    }
    // Counts down only for a reservation that was granted here, so a release
    // without one cannot wrap the driver's count.
    void release(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        nQVTRAW100::tStatus2 scratch;
        inner_->release(requester, scratch);
        if (scratch.isNotFatal()) {
            uint32_t current = held_.load();
            while (current != 0 && !held_.compare_exchange_weak(current, current - 1)) {
            }
            if (current != 0 && counter_ != nullptr) counter_->decrement();
        }
        if (scratch.code != 0) status.assign(scratch);
    }

    tInnerPool* inner() { return inner_; }

private:
    tInnerPool* inner_;
    tSyncAtomicU32* counter_;
    std::atomic<uint32_t> held_{0};
};

} // namespace nQVMERLR100
