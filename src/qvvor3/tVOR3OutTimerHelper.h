#pragma once
// Programs an output timing engine in whole sequences: the UI, UC and BC
// loads with their command strobes, groups of mode bits, reset, a command
// that waits for the engine's answer, and its four-valued state. It is no
// object of its own: the digital-output and analog-output helpers each hold
// one, filled by their creator, bound to the engine embedded in their map.
//
// The helper takes no lock: callers serialise their use of one helper and its
// map. Only the use count is changed atomically.

#include "qvtraw/tStatus2.h"
#include "qvvor3/tOutTimer.h"

#include <cstdint>

namespace nQVVOR3100 {

class tVOR3OutTimerHelper {
public:
    // Every operation but release does nothing, not even the posting read,
    // when the status holds an error on entry. Arguments are masked, never
    // refused.

    // 1, 3, 2 or 0 from bits 28, 30 and 29 of Status 1, each tested on a new
    // read. A status holding an error answers 1 without a read: callers look
    // at the status, not only at the state.
    int32_t readState(nQVTRAW100::tStatus2& status);
    void acquire(nQVTRAW100::tStatus2& status);
    // Always counts down and strobes, whatever went before.
    void release();
    // Reports -50152 when the engine does not answer before the poll runs out.
    void writeCommandAndWait(nQVTRAW100::tStatus2& status);
    void reset(nQVTRAW100::tStatus2& status);
    void loadUI(uint32_t a, uint32_t b, nQVTRAW100::tStatus2& status);
    // b = 0 loads UC Load B like UC Load A.
    void loadUC(uint32_t a, uint32_t b, nQVTRAW100::tStatus2& status);
    void loadBC(uint32_t a, nQVTRAW100::tStatus2& status);
    void pulseCommandBit23(nQVTRAW100::tStatus2& status);
    void setMode2Bits7_8And27(uint32_t bits7_8, uint32_t bit27, nQVTRAW100::tStatus2& status);
    // Mode 1 first, although bit 29 of Mode 2 comes first among the arguments.
    void setModeBits13_15And29(uint32_t bit29, uint32_t bits14_15, uint32_t bit13, nQVTRAW100::tStatus2& status);
    void setModeBits16_17And19_21(uint32_t m1bit16, uint32_t m1bit17, uint32_t m2bit19, uint32_t m2bit20,
                                  uint32_t m2bit21, nQVTRAW100::tStatus2& status);
    // choice 1 clears Mode 1 bits 4-6, anything else sets them to 6.
    void setMode1Bits4_6And19And22_26(uint32_t bits22_26, uint32_t bit19, uint32_t choice,
                                      nQVTRAW100::tStatus2& status);

    tOutTimer* timer = nullptr;
    // Non-zero adds bit 22, 24 or 26 to the command of writeCommandAndWait.
    uint32_t selectBit22 = 0;
    uint32_t selectBit24 = 0;
    uint32_t selectBit26 = 0;
    uint32_t useCount = 0;
};

} // namespace nQVVOR3100
