#pragma once
// Serves an input timing engine's sources (the bits of the two timing-engine
// words), and is the part of the digital-input and analog-input dispatchers
// that serves their embedded engine's sources first. For every set source it
// calls the primary and then the secondary handler and acknowledges it.
// Standing alone it takes the engine accessor's spin lock when built with
// lockAccessor nonzero; as the part of an outer dispatcher (lockAccessor 0) it
// runs under the outer block's lock, which is the same accessor's.

#include "qvvor3/iInterruptResolver.h"
#include "qvvor3/interruptDispatchers/tVOR3InTimerInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3InterruptSources.h"

namespace nQVVOR3100 {

class tVOR3InTimerInterruptDispatcher : public iInterruptResolver {
public:
    using tTimerSources = tVOR3InterruptSources<tVOR3InTimerInterruptController, 7>;
    using tTimerData = tTimerSources::tData;

    // Writes nothing and never fails.
    tVOR3InTimerInterruptDispatcher(tInTimer* map, nQVTRAW100::tStatus2& status, uint32_t lockAccessor);
    // Touches no hardware, disables no source, detaches no handler.
    virtual ~tVOR3InTimerInterruptDispatcher();

    // 1 when the dispatch ran; 0 when the status held an error or the lock was refused.
    int32_t resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status) override;

    // The slot of an engine source; null when the engine has no such source.
    tTimerData* timerSource(uint32_t sourceBit) { return timerSources_.find(sourceBit); }

private:
    tTimerSources timerSources_;
    tInTimer* timerMap_;
    uint32_t lockAccessor_;
};

} // namespace nQVVOR3100
