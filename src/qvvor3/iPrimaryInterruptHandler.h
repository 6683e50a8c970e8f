#pragma once
// The first handler a dispatcher calls for a pending source, at deferred level
// with the interrupt manager's and the block accessor's spin locks held: it
// must not sleep or wait.

#include <cstdint>

namespace nQVVOR3100 {

class iPrimaryInterruptHandler {
public:
    virtual ~iPrimaryInterruptHandler() = 0;
    // The result is not looked at.
    virtual int32_t handlePrimaryInterrupt() = 0;
};

inline iPrimaryInterruptHandler::~iPrimaryInterruptHandler() = default;

} // namespace nQVVOR3100
