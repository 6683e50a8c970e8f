#pragma once
// Source 0 (change detection) of one controller's digital-input interrupt
// dispatcher, as the change-detection primitive uses it: its two handler
// slots, its enable and its acknowledge. Taking a handler out returns only
// when no dispatch can still call it.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iPrimaryInterruptHandler.h"
#include "qvvor3/iSecondaryInterruptHandler.h"

namespace nQVMERLP100 {

class iChangeDetectionInterruptSource {
public:
    virtual ~iChangeDetectionInterruptSource() = default;
    // Exchanges both slots; null takes the handlers out.
    virtual void exchangeHandlers(nQVVOR3100::iPrimaryInterruptHandler* primary,
                                  nQVVOR3100::iSecondaryInterruptHandler* secondary) = 0;
    virtual void enable(bool on, nQVTRAW100::tStatus2* status) = 0;
    virtual void acknowledge(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVMERLP100
