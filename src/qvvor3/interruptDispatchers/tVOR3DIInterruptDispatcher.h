#pragma once
// Serves the digital-input status word, record word 6: the block's own sources (0 is
// change detection) and those of its embedded input timing engine. Under the block
// accessor's spin lock it serves the engine's sources first (its base part,
// which takes no lock of its own), then the block's own, each with its primary
// and then its secondary handler and its acknowledge.

#include "qvvor3/interruptDispatchers/tVOR3DIInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3InTimerInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3InterruptSources.h"

namespace nQVVOR3100 {

class tVOR3DIInterruptDispatcher : public tVOR3InTimerInterruptDispatcher {
public:
    using tSources = tVOR3InterruptSources<tVOR3DIInterruptController, 5>;
    using tData = tSources::tData;

    // Writes nothing and never fails.
    tVOR3DIInterruptDispatcher(tDI* map, nQVTRAW100::tStatus2& status);
    ~tVOR3DIInterruptDispatcher() override;

    int32_t resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status) override;

    // The slot of one of the block's own sources; the engine's are timerSource.
    tData* source(uint32_t sourceBit) { return sources_.find(sourceBit); }

private:
    tSources sources_;
    tDI* map_;
};

} // namespace nQVVOR3100
