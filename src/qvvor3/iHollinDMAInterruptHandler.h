#pragma once
// Served when the bridge reports a cause for one DMA channel, at deferred
// level under the interrupt manager's service lock.

#include <cstdint>

namespace nQVVOR3100 {

class iHollinDMAInterruptHandler {
public:
    virtual ~iHollinDMAInterruptHandler() = default;
    // The whole cause word: the channel number and the channel's cause bits.
    virtual void handleDMAInterrupt(uint32_t cause) = 0;
};

} // namespace nQVVOR3100
