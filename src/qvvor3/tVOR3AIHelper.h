#pragma once
// Turns analog-input configuration requests into register sequences on one
// analog-input block: trigger-select lanes, the configuration FIFO and its
// bypass word, the data mode, and clearing the block's configuration. Each
// programming call flushes the register it changed and ends with the block's
// posting read. The bus object fills it beside its map; it owns nothing.
// Selectors are cut to six bits and flags to bit 0, never refused; a status
// holding an error on entry makes no access at all.

#include "qvtraw/tStatus2.h"
#include "qvvor3/tAI.h"
#include "qvvor3/tAIConfigFifoBypass.h"
#include "qvvor3/tAIConfigFifoEntry.h"
#include "qvvor3/tVOR3InTimerHelper.h"

#include <cstdint>

namespace nQVVOR3100 {

class tVOR3AIHelper {
public:
    // Written at once, with no posting read.
    void writeConfigFifoData(uint16_t value, nQVTRAW100::tStatus2& status);
    void setTriggerSelectA(uint32_t select, uint32_t flag7, uint32_t flag6, nQVTRAW100::tStatus2& status);
    void setTriggerSelectB(uint32_t select, uint32_t flag15, uint32_t flag14, nQVTRAW100::tStatus2& status);
    void setTriggerSelectC(uint32_t select, uint32_t flag23, nQVTRAW100::tStatus2& status);
    void setTriggerSelectD(uint32_t select, uint32_t flag31, nQVTRAW100::tStatus2& status);
    void setSecondTriggerSelect(uint32_t select, uint32_t flag23, uint32_t flag22, nQVTRAW100::tStatus2& status);
    // Both records go out even when no bit changed.
    void programConfigFifoBypass(const tAIConfigFifoBypass& bypass, nQVTRAW100::tStatus2& status);
    void writeConfigFifoEntry(const tAIConfigFifoEntry& entry, nQVTRAW100::tStatus2& status);
    // Data-mode bit 8, then the input timing engine's reset strobe 0x10.
    void configureDataMode(uint32_t flag, nQVTRAW100::tStatus2& status);
    // Soft copies of the writable registers to 0, written by their next flush.
    void resetConfiguration(nQVTRAW100::tStatus2& status);

    tAI* map = nullptr;
    // Bound to the map's input timing engine, kind 1.
    tVOR3InTimerHelper timerHelper;
};

} // namespace nQVVOR3100
