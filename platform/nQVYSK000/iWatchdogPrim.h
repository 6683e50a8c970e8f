#pragma once
// The digital resource library's watchdog primitive, as the framework and the
// board's routables call it. The expiration-state records (one per 8-line
// port) are the board driver's.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVYSK000 {

struct tWatchdogExpirationState;

class iWatchdogPrim {
public:
    virtual ~iWatchdogPrim() = default;
    virtual void arm(bool alternate, nQVTRAW100::tStatus2& status) = 0;
    virtual void setTimeout(uint32_t value, nQVTRAW100::tStatus2& status) = 0;
    virtual void setExpirationStates(const tWatchdogExpirationState* records, uint32_t count,
                                     nQVTRAW100::tStatus2& status) = 0;
    virtual void pet(nQVTRAW100::tStatus2& status) = 0;
    virtual void clearExpiration(nQVTRAW100::tStatus2& status) = 0;
    virtual bool isExpired(nQVTRAW100::tStatus2& status) = 0;
    // The trigger that enables the watchdog: 0 to 7, or 0xFFFFFFFF for none.
    virtual void setEnableValue(uint32_t value, nQVTRAW100::tStatus2& status) = 0;
    virtual void start(nQVTRAW100::tStatus2& status) = 0;
    virtual void stop(nQVTRAW100::tStatus2& status) = 0;
    virtual void resetExpirationStates(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVYSK000
