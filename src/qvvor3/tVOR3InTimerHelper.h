#pragma once
// Programs an input timing engine in whole sequences: reset, configuration
// from a record, the SI and SI2 loads with their command strobes, and arming,
// which waits for the engine to say it is armed. It is no object of its own:
// the digital-input, generic timing-engine and analog-input helpers each hold
// one, filled by their creator, bound to the engine embedded in their map.
//
// The helper takes no lock: callers serialise their use of one helper and its
// map. Only the use count is changed atomically.

#include "qvtraw/tStatus2.h"
#include "qvvor3/tInTimer.h"
#include "qvvor3/tInTimerConfiguration.h"

#include <cstdint>

namespace nQVVOR3100 {

class tVOR3InTimerHelper {
public:
    // Operations taking tStatus2& do nothing, not even the posting read, when
    // the status holds an error on entry.
    void acquire(nQVTRAW100::tStatus2& status);
    // Always counts down and strobes, whatever went before.
    void release();
    void reset(nQVTRAW100::tStatus2& status);
    void configure(const tInTimerConfiguration& configuration, nQVTRAW100::tStatus2& status);
    // A null status runs every step; one holding an error writes nothing.
    void loadSI(const tInTimerConfiguration& configuration, nQVTRAW100::tStatus2* status);
    void loadSI2(const tInTimerConfiguration& configuration, nQVTRAW100::tStatus2* status);
    // Reports -201417 when the engine is not seen armed before the poll runs out.
    void arm(const tInTimerConfiguration& configuration, nQVTRAW100::tStatus2& status);

    tInTimer* timer = nullptr;
    // 1 for an analog-input engine, 0 otherwise; reset copies bit 0 into Mode 1 bit 0.
    uint32_t kind = 0;
    uint32_t useCount = 0;
};

} // namespace nQVVOR3100
