#pragma once
// What the watchdog interrupt handler tells the parts of the driver that act
// on the lines the watchdog holds: that the watchdog expired, that the expiry
// was cleared, and which lines it holds and drives. Expiry arrives at
// deferred interrupt level.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class iVOR3WatchdogObserver {
public:
    virtual void watchdogExpired(nQVTRAW100::tStatus2& status) = 0;
    virtual void watchdogCleared(nQVTRAW100::tStatus2& status) = 0;
    virtual void setWatchdogLines(uint32_t held, uint32_t driven, nQVTRAW100::tStatus2& status) = 0;

protected:
    // Observers are not deleted through this interface.
    ~iVOR3WatchdogObserver() = default;
};

} // namespace nQVMERLP100
