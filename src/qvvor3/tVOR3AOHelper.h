#pragma once
// Turns analog-output configuration requests into register sequences on one
// analog-output block: the channel-order FIFO, the trigger-select lanes and
// clearing the block's configuration. The bus object fills it beside its map;
// it owns nothing. Arguments are masked, never refused; a status holding an
// error on entry makes no access at all.

#include "qvmirl/quarks/containers/tVector.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tAO.h"
#include "qvvor3/tVOR3OutTimerHelper.h"

#include <cstdint>

namespace nQVVOR3100 {

class tVOR3AOHelper {
public:
    // Opens the channel-order FIFO, writes each entry's low four bits, first
    // to last, then the posting read.
    void programChannelOrder(const nQVMIRLS100::tVector<uint32_t>& entries, nQVTRAW100::tStatus2& status);
    // Bit 8 follows the truth of flag8; every other flag takes its bit 0.
    void setTriggerSelectA(uint32_t select, uint32_t flag9, uint32_t flag8, nQVTRAW100::tStatus2& status);
    void setTriggerSelectB(uint32_t select, uint32_t flag17, uint32_t flag16, nQVTRAW100::tStatus2& status);
    void setTriggerSelectC(uint32_t select, uint32_t flag25, nQVTRAW100::tStatus2& status);
    // Soft copies only, written by their next flush: the writable registers
    // to 0 and the configuration bank to 0x80.
    void resetConfiguration(nQVTRAW100::tStatus2& status);

    tAO* map = nullptr;
    // Bound to the map's output timing engine.
    tVOR3OutTimerHelper timerHelper;
};

} // namespace nQVVOR3100
