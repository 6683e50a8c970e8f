#pragma once
// Programs a generic timing-engine block's trigger-select lanes, one call per
// lane: merged into the soft copy, flushed, then the block's posting read.
// Arguments are masked, never refused; a status holding an error on entry
// makes no access at all. The bus object fills it beside its map; it owns
// nothing.

#include "qvtraw/tStatus2.h"
#include "qvvor3/tGenericTimer.h"
#include "qvvor3/tVOR3InTimerHelper.h"

#include <cstdint>

namespace nQVVOR3100 {

class tVOR3GenericTimerHelper {
public:
    void setTriggerSelectA(uint32_t select, uint32_t b7, uint32_t b6, nQVTRAW100::tStatus2& status);
    void setTriggerSelectB(uint32_t select, uint32_t b15, uint32_t b14, nQVTRAW100::tStatus2& status);
    void setTriggerSelectC(uint32_t select, uint32_t b23, nQVTRAW100::tStatus2& status);
    void setTriggerSelectD(uint32_t select, uint32_t b31, nQVTRAW100::tStatus2& status);

    tGenericTimer* map = nullptr;
    // Bound to the map's input timing engine, kind 0.
    tVOR3InTimerHelper timerHelper;
};

} // namespace nQVVOR3100
