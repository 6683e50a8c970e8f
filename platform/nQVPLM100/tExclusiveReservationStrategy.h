#pragma once
// One requester at a time.

#include "nQVPLM100/iReservationStrategy.h"

#include <atomic>

namespace nQVPLM100 {

// The framework's code for a resource that another requester holds.
inline constexpr int32_t kResourceAlreadyReserved = -50103;

class tExclusiveReservationStrategy final : public iReservationStrategy {
public:
    bool reserve(const iIdentifier* requester, nQVTRAW100::tStatus2& status) override;
    // Releasing what is not held does nothing.
    void release(const iIdentifier* requester, nQVTRAW100::tStatus2& status) override;
    bool isHeld() const { return held_.load(); }

private:
    std::atomic<bool> held_{false};
};

} // namespace nQVPLM100
