#pragma once
// Stands in front of a simulated device and marks, in the trace, where the
// driver first reaches it: the accesses of one chip are easy to lose among
// those of the bridge that carries them.

#include "nQVRSK/registerWindow.h"

#include <atomic>
#include <string>
#include <utility>

class tFirstAccessMarker final : public nStandIn::iRegisterWindowDevice {
public:
    tFirstAccessMarker(nStandIn::iRegisterWindowDevice& device, std::string comment)
        : device_(device), comment_(std::move(comment))
    {
    }

    uint32_t readRegister(uint64_t offset, unsigned widthBits) override
    {
        mark();
        return device_.readRegister(offset, widthBits);
    }

    void writeRegister(uint64_t offset, unsigned widthBits, uint32_t value) override
    {
        mark();
        device_.writeRegister(offset, widthBits, value);
    }

private:
    void mark()
    {
        if (!marked_.exchange(true)) nStandIn::traceComment(comment_);
    }

    nStandIn::iRegisterWindowDevice& device_;
    const std::string comment_;
    std::atomic<bool> marked_{false};
};
