#pragma once
// Reprograms the Hollin bridge: two management-register handshakes over the
// BIM block, then the bridge's own registers, ending with a wait for the
// bridge to come back. Nothing in the module calls it.

#include "platformLayer/devices.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVVOR3100 {

// skip nonzero: nothing at all. firstRoute: the handshake over route
// {2, 0, 0, 0, 0} comes first. finalWaitSeconds limits the wait for bits 0-1
// of bridge register 0x58. -50150 when register 0x410 lacks bit 16 or bit 0,
// -50152 when a wait runs out, the platform's code when the window cannot be
// mapped (then no register is touched) or unmapped.
void rebootHollin(int skip, iPlatformDevice* device, uint32_t windowSize, bool firstRoute,
                  nQVTRAW100::tStatus2& status, uint32_t finalWaitSeconds);

} // namespace nQVVOR3100
