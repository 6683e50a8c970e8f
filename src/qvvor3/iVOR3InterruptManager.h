#pragma once
// The one place where the bridge's single interrupt is taken apart: handlers
// attach for their share, the claim runs at interrupt level, the service at
// deferred level.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iHollinDMAInterruptHandler.h"
#include "qvvor3/iHollinIOInterruptHandler.h"
#include "qvvor3/iHollinStatusPushInterruptHandler.h"

#include <cstdint>

namespace nQVVOR3100 {

class iVOR3InterruptManager {
public:
    virtual ~iVOR3InterruptManager() = default;
    virtual void attachStatusPushHandler(iHollinStatusPushInterruptHandler* handler, nQVTRAW100::tStatus2& status) = 0;
    virtual void detachStatusPushHandler(nQVTRAW100::tStatus2& status) = 0;
    virtual void attachIOHandler(iHollinIOInterruptHandler* handler, uint32_t line, nQVTRAW100::tStatus2& status) = 0;
    virtual void detachIOHandler(uint32_t line, nQVTRAW100::tStatus2& status) = 0;
    virtual void attachDMAHandler(iHollinDMAInterruptHandler* handler, uint32_t channel,
                                  nQVTRAW100::tStatus2& status) = 0;
    virtual void detachDMAHandler(uint32_t channel, nQVTRAW100::tStatus2& status) = 0;
    virtual bool claimInterrupt() = 0;
    virtual void serviceInterrupt() = 0;
};

} // namespace nQVVOR3100
