#pragma once
// Receives the controllers' pushed interrupt status in every service of the
// bridge interrupt, at deferred level under the interrupt manager's service lock.

namespace nQVVOR3100 {

class iHollinStatusPushInterruptHandler {
public:
    virtual ~iHollinStatusPushInterruptHandler() = default;
    // The result is not used.
    virtual int handleStatusPushInterrupt(unsigned char* pushedStatusArea) = 0;
};

} // namespace nQVVOR3100
