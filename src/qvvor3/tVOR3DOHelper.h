#pragma once
// Programs a digital-output block's mode and trigger-select registers field by
// field, one register per call: merged into the soft copy, flushed, then the
// block's posting read. The bus object fills it beside its map; it owns
// nothing. Arguments are masked, never refused; a status holding an error on
// entry makes no access at all.

#include "qvtraw/tStatus2.h"
#include "qvvor3/tDO.h"
#include "qvvor3/tVOR3OutTimerHelper.h"

#include <cstdint>

namespace nQVVOR3100 {

class tVOR3DOHelper {
public:
    void setModeBits14_15(uint32_t value, nQVTRAW100::tStatus2& status);
    // Bit 8 follows the truth of b8; every other flag takes its bit 0.
    void setTriggerSelectA(uint32_t select, uint32_t b9, uint32_t b8, nQVTRAW100::tStatus2& status);
    void setTriggerSelectB(uint32_t select, uint32_t b17, uint32_t b16, nQVTRAW100::tStatus2& status);
    void setTriggerSelectC(uint32_t select, uint32_t b25, nQVTRAW100::tStatus2& status);

    tDO* map = nullptr;
    // Bound to the map's output timing engine.
    tVOR3OutTimerHelper timerHelper;
};

} // namespace nQVVOR3100
