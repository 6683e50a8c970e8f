#pragma once
// Serves the three sources (1, 3 and 6) of a counter's status word that a
// B-counter uses; they all lie in the word's low byte. Source 6 is served only
// when the counter's status register, read at that moment, has bit 11 set.

#include "qvvor3/iInterruptResolver.h"
#include "qvvor3/interruptDispatchers/tVOR3BCounterInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3InterruptSources.h"

namespace nQVVOR3100 {

class tVOR3BCounterInterruptDispatcher : public iInterruptResolver {
public:
    using tSources = tVOR3InterruptSources<tVOR3BCounterInterruptController, 3>;
    using tData = tSources::tData;

    // Writes nothing and never fails.
    tVOR3BCounterInterruptDispatcher(tCounter* map, nQVTRAW100::tStatus2& status);
    // Touches no hardware, disables no source, detaches no handler.
    virtual ~tVOR3BCounterInterruptDispatcher();

    // 1 when the dispatch ran; 0 when the status held an error or the lock was refused.
    int32_t resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status) override;

    tData* source(uint32_t sourceBit) { return sources_.find(sourceBit); }

private:
    bool counterConfirmsSource6(nQVTRAW100::tStatus2& status);

    tSources sources_;
    tCounter* map_;
};

} // namespace nQVVOR3100
