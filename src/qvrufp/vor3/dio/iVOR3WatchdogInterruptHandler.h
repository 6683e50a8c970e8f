#pragma once
// What the watchdog primitive asks of the watchdog interrupt handler.

#include "qvtraw/tStatus2.h"

namespace nQVMERLP100 {

class iVOR3WatchdogInterruptHandler {
public:
    virtual ~iVOR3WatchdogInterruptHandler() = default;
    // False when the status holds an error.
    virtual bool isExpired(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVMERLP100
