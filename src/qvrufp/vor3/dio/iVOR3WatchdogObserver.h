#pragma once
// What learns of the digital watchdog: which lines it holds and drives, that
// it expired and that the expiry was cleared.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class iVOR3WatchdogObserver {
public:
    // Called at deferred level: must not wait.
    virtual void watchdogExpired(nQVTRAW100::tStatus2& status) = 0;
    virtual void watchdogCleared(nQVTRAW100::tStatus2& status) = 0;
    virtual void setWatchdogLines(uint32_t held, uint32_t driven, nQVTRAW100::tStatus2& status) = 0;

protected:
    ~iVOR3WatchdogObserver() = default;
};

} // namespace nQVMERLP100
