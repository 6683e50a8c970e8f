#pragma once
// The measurement framework's immediate digital primitive: what it calls to
// read, write and direct the lines of one group. Bit n of a mask or value is
// line n of the group.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVDLK100 {

class iImmedDigPrim {
public:
    // *value takes the masked line levels; false when nothing was read.
    virtual bool read(uint32_t mask, uint32_t* value, nQVTRAW100::tStatus2& status) = 0;
    // The masked lines take their bits of value; false when refused or failed.
    virtual bool write(uint32_t mask, uint32_t value, nQVTRAW100::tStatus2& status) = 0;
    // mode 0: the masked lines become inputs; mode 1: outputs.
    virtual void setDirection(uint32_t mask, int32_t mode, nQVTRAW100::tStatus2& status) = 0;
    virtual ~iImmedDigPrim() = default;
};

} // namespace nQVDLK100
