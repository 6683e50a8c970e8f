#pragma once
// The watchdog's interrupt source as its handler sees it: source 0 of the
// first controller's general interrupt dispatcher, with its two handler
// pointers and its controller's acknowledge and enable.
//
// Setting a handler pointer to null returns only when no dispatch can still
// call the old handler.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iPrimaryInterruptHandler.h"
#include "qvvor3/iSecondaryInterruptHandler.h"

namespace nQVMERLP100 {

class iVOR3WatchdogInterruptSource {
public:
    virtual ~iVOR3WatchdogInterruptSource() = default;
    virtual void setPrimaryHandler(nQVVOR3100::iPrimaryInterruptHandler* handler) = 0;
    virtual void setSecondaryHandler(nQVVOR3100::iSecondaryInterruptHandler* handler) = 0;
    virtual void acknowledge(nQVTRAW100::tStatus2& status) = 0;
    // The status may be null.
    virtual void enable(bool on, nQVTRAW100::tStatus2* status) = 0;
};

} // namespace nQVMERLP100
