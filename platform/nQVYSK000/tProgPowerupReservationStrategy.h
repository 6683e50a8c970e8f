#pragma once
// The digital resource library's reservation of the power-up primitive: any
// number of requesters may hold it; the strategy counts them.

#include "nQVPLM100/iReservationStrategy.h"

#include <atomic>
#include <cstdint>

namespace nQVYSK000 {

class tProgPowerupReservationStrategy final : public nQVPLM100::iReservationStrategy {
public:
    bool reserve(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        if (status.isFatal()) return false;
        holders_.fetch_add(1);
        return true;
    }
    // Releasing with no holder does nothing.
    void release(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        if (status.isFatal()) return;
        uint32_t current = holders_.load();
        while (current != 0 && !holders_.compare_exchange_weak(current, current - 1)) {
        }
    }
    bool isHeld() const { return holders_.load() != 0; }
    uint32_t holders() const { return holders_.load(); }

private:
    std::atomic<uint32_t> holders_{0};
};

} // namespace nQVYSK000
