#pragma once
// The reservation strategy of the EEPROM pool: one holder at a time. A
// release by anyone frees the EEPROM.

#include "nQVPLM100/iReservationStrategy.h"
#include "qvtraw/tStatus2.h"

#include <atomic>
#include <cstdint>

namespace nQVMERLR100 {

class tEEPROMAccessReservationStrategy : public nQVPLM100::iReservationStrategy {
public:
    tEEPROMAccessReservationStrategy() = default;
    ~tEEPROMAccessReservationStrategy() override = default;

    bool reserve(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override;
    void release(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override;

    uint32_t isReserved() const { return holder_.load(std::memory_order_acquire); }

private:
    // 0 free, 1 reserved; framework threads may race for it.
    std::atomic<uint32_t> holder_{0};
};

} // namespace nQVMERLR100
