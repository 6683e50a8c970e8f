#pragma once
// Served when the bridge reports a cause on one of its two IO lines, at
// deferred level under the interrupt manager's service lock.

#include <cstdint>

namespace nQVVOR3100 {

class iHollinIOInterruptHandler {
public:
    virtual ~iHollinIOInterruptHandler() = default;
    // line: 0 or 1.
    virtual void handleIOInterrupt(uint32_t line) = 0;
};

} // namespace nQVVOR3100
