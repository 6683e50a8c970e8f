#pragma once
// The stream library's output stream as an acquisition writes to it: samples
// in, and once, the end of the stream with the acquisition's final status.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVTULV100 {

class iOutputStream {
public:
    virtual ~iOutputStream() = default;
    // The number of bytes the stream took.
    virtual uint32_t writeSamples(const uint8_t* sample, uint32_t bytes, nQVTRAW100::tStatus2& status) = 0;
    virtual void finishStream(const nQVTRAW100::tStatus2& acquisitionStatus, nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVTULV100
