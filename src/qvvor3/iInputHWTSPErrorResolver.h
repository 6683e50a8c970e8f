#pragma once
// The owner's answer to error bits in the pushed status word of a
// hardware-timed single-point input: it may add an error to the status.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVVOR3100 {

class iInputHWTSPErrorResolver {
public:
    virtual void resolveError(uint32_t pushedWord, uint32_t sampleCounter, uint32_t recordCount,
                              nQVTRAW100::tStatus2* status) = 0;

protected:
    // Never deleted through this interface.
    ~iInputHWTSPErrorResolver() = default;
};

} // namespace nQVVOR3100
