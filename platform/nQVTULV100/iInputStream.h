#pragma once
// The stream library's input stream: what a framework thread reads samples from.

#include "nQVTULV100/iTimestamp.h"
#include "nQVVNT100/tObject.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVTULV100 {

class iInputStream : public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVTULV100::iInputStream"};

    // Up to count samples into buffer; the number read.
    virtual uint32_t read(uint32_t count, uint32_t timeout, uint8_t* buffer, const uint8_t* enables,
                          iTimestamp* timestamp, nQVTRAW100::tStatus2& status) = 0;
    virtual uint32_t readAvailable(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVTULV100
