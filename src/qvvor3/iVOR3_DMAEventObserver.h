#pragma once
// Told of a DMA channel's interrupt causes, at deferred level under the
// interrupt manager's service lock: handlers must not sleep.

#include <cstdint>

namespace nQVVOR3100 {

class iVOR3_DMAEventObserver {
public:
    virtual ~iVOR3_DMAEventObserver() = default;
    virtual void onDMAEventBit26() = 0;
    virtual void onDMAEventBit15() = 0;
    virtual void onDMAEventBit27(uint32_t cause) = 0;
    virtual void onDMAEventBit25() = 0;
};

} // namespace nQVVOR3100
