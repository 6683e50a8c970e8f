#pragma once
// Serves the general (board-services) status word, record word 10: source 0 is the watchdog.
// For every set source, in the examination order, it calls the source's
// primary and then its secondary handler and acknowledges the source, all
// under the spin lock of the block's accessor.

#include "qvvor3/iInterruptResolver.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3InterruptSources.h"

namespace nQVVOR3100 {

class tVOR3GeneralInterruptDispatcher : public iInterruptResolver {
public:
    using tSources = tVOR3InterruptSources<tVOR3GeneralInterruptController, 2>;
    using tData = tSources::tData;

    // Writes nothing and never fails.
    tVOR3GeneralInterruptDispatcher(tBrdServices* map, nQVTRAW100::tStatus2& status);
    // Touches no hardware, disables no source, detaches no handler.
    virtual ~tVOR3GeneralInterruptDispatcher();

    // 1 when the dispatch ran; 0 when the status held an error or the lock was refused.
    int32_t resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status) override;

    // The slot of a source; null when the block has no such source.
    tData* source(uint32_t sourceBit) { return sources_.find(sourceBit); }

private:
    tSources sources_;
    tBrdServices* map_;
};

} // namespace nQVVOR3100
