#pragma once
// The reply side of a framework control request: the driver hands values that
// a request asks for to it.

#include <cstdint>

namespace nQVPLM100 {

class iControlReply {
public:
    // A flag value (the simulated flag).
    virtual void replyFlag(uint32_t value, int32_t* status) = 0;
    // A key value (the board key).
    virtual void replyKey(uint32_t value, int32_t* status) = 0;

protected:
    virtual ~iControlReply() = default;
};

} // namespace nQVPLM100
