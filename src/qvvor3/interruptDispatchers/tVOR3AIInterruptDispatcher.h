#pragma once
// Serves the analog-input status word: the block's own sources and those of its
// embedded input timing engine. Under the block
// accessor's spin lock it serves the engine's sources first (its base part,
// which takes no lock of its own), then the block's own, each with its primary
// and then its secondary handler and its acknowledge.

#include "qvvor3/interruptDispatchers/tVOR3AIInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3InTimerInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3InterruptSources.h"

namespace nQVVOR3100 {

class tVOR3AIInterruptDispatcher : public tVOR3InTimerInterruptDispatcher {
public:
    using tSources = tVOR3InterruptSources<tVOR3AIInterruptController, 3>;
    using tData = tSources::tData;

    // Writes nothing and never fails.
    tVOR3AIInterruptDispatcher(tAI* map, nQVTRAW100::tStatus2& status);
    ~tVOR3AIInterruptDispatcher() override;

    int32_t resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status) override;

    // The slot of one of the block's own sources; the engine's are timerSource.
    tData* source(uint32_t sourceBit) { return sources_.find(sourceBit); }

private:
    tSources sources_;
    tAI* map_;
};

} // namespace nQVVOR3100
