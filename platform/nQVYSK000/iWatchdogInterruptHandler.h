#pragma once
// The framework's side of the digital watchdog's interrupt: attaching it,
// enabling it, handing out the expiration states and clearing an expiry.

#include "nQVYSK000/tWatchdogExpirationState.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVYSK000 {

class iWatchdogInterruptHandler {
public:
    virtual ~iWatchdogInterruptHandler() = default;
    virtual void attach(nQVTRAW100::tStatus2& status) = 0;
    virtual void detach(nQVTRAW100::tStatus2& status) = 0;
    virtual void enableInterrupt(nQVTRAW100::tStatus2& status) = 0;
    virtual void disableInterrupt(nQVTRAW100::tStatus2& status) = 0;
    virtual void setWatchdogLines(const tWatchdogExpirationState* records, uint32_t count,
                                  nQVTRAW100::tStatus2& status) = 0;
    virtual void clearExpiration(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVYSK000
