#pragma once
// The time stamps a stream reader may ask for with its samples.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVTULV100 {

class iTimestamp {
public:
    virtual ~iTimestamp() = default;
    virtual void setStartTime(uint64_t time, nQVTRAW100::tStatus2& status) = 0;
    // A 16-byte time value.
    virtual void setSecondTimeValue(const uint8_t (&value)[16], nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVTULV100
