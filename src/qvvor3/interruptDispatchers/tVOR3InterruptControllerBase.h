#pragma once
// What every interrupt controller is: the number of its source's bit in the
// block's status word and the block map whose interrupt registers it writes
// (not owned). The controller classes add acknowledge and enable.

#include "qvvor3/iVOR3BusAccessor.h"

#include <cstdint>

namespace nQVVOR3100 {

template <class tMap>
class tVOR3InterruptControllerBase {
public:
    using tBlockMap = tMap;

    tVOR3InterruptControllerBase(uint32_t sourceBit, tMap* map) : sourceBit(sourceBit), map_(map) {}
    virtual ~tVOR3InterruptControllerBase() = default;

    tMap* blockMap() const { return map_; }
    // The accessor whose spin lock serialises the block's dispatches.
    iVOR3BusAccessor* blockAccessor() const { return map_->getBusAccessor(); }

    const uint32_t sourceBit;

protected:
    tMap* map_;
};

} // namespace nQVVOR3100
