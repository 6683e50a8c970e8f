#pragma once
// The second handler a dispatcher calls for a pending source, right after the
// primary one and under the same locks: it must not sleep or wait.

#include <cstdint>

namespace nQVVOR3100 {

class iSecondaryInterruptHandler {
public:
    virtual ~iSecondaryInterruptHandler() = 0;
    // The result is not looked at.
    virtual int32_t handleSecondaryInterrupt() = 0;
};

inline iSecondaryInterruptHandler::~iSecondaryInterruptHandler() = default;

} // namespace nQVVOR3100
