#pragma once
// Something that serves a pushed interrupt status word: a block's dispatcher,
// or a chip's status-push resolver serving the chip's eleven words. Nothing is
// ever deleted through this interface.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVVOR3100 {

class iInterruptResolver {
public:
    // statusWords points into the pushed-status area and is only read.
    // Returns nonzero when something was served.
    virtual int32_t resolve(const uint16_t* statusWords, nQVTRAW100::tStatus2& status) = 0;

protected:
    ~iInterruptResolver() = default;
};

} // namespace nQVVOR3100
