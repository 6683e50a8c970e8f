#pragma once
// Programs a digital-input block one register per call (the edge enables
// three registers in one call): the arguments are merged into the soft copy,
// the register is flushed and the block's posting read issued, so the write
// has reached the controller when the call returns. The bus object fills it
// beside its map; it owns nothing. Arguments are masked to their fields, never
// refused; a status holding an error on entry makes no access at all.

#include "qvtraw/tStatus2.h"
#include "qvvor3/tDI.h"
#include "qvvor3/tVOR3InTimerHelper.h"

#include <cstdint>

namespace nQVVOR3100 {

class tVOR3DIHelper {
public:
    // Bits 2-3 take a, bits 0-1 take b.
    void setChangeDetectSP(uint32_t a, uint32_t b, nQVTRAW100::tStatus2& status);
    // Bit n of the DI masks is port line n, bit n of the KOL masks KOL line n.
    void setChangeIrqEdges(uint32_t risingDI, uint32_t fallingDI, uint16_t risingKOL, uint16_t fallingKOL,
                           nQVTRAW100::tStatus2& status);
    // Bits 14-15 of the mode register := 2.
    void setModeBits14_15(nQVTRAW100::tStatus2& status);
    void setTriggerSelectA(uint32_t select, uint32_t b7, uint32_t b6, nQVTRAW100::tStatus2& status);
    void setTriggerSelectB(uint32_t select, uint32_t b15, uint32_t b14, nQVTRAW100::tStatus2& status);
    void setTriggerSelectC(uint32_t select, uint32_t b23, nQVTRAW100::tStatus2& status);
    void setTriggerSelectD(uint32_t select, uint32_t b31, nQVTRAW100::tStatus2& status);

    tDI* map = nullptr;
    // Bound to the map's input timing engine, kind 0.
    tVOR3InTimerHelper timerHelper;
};

} // namespace nQVVOR3100
