#pragma once
// What a register map says about itself as a whole, next to its register rows.

#include "qvvor3/tReportLines.h"

#include <cstdint>

namespace nQVVOR3100 {

struct tMapInfo {
    // The source name every status report of the map carries ("qvvor3/tDO").
    const char* source;
    // N: register ids run 0 to N-1, array elements included.
    uint32_t registerCount;
    // Bytes of the block (for a timing engine: of the engine); every register
    // and array must fit.
    uint32_t blockSize;
    // Register arrays, each with its group lock; 0 for maps without arrays,
    // whose registers then have no getLock.
    uint32_t groupCount = 0;
    // A timing engine: built inert, then bound to an outer block's accessor at
    // a block base by the outer map.
    bool embeddable = false;
    // Reset reads every read/write register back instead of keeping the soft
    // copy (the configuration-port maps).
    bool readBackReset = false;
    // lockAll takes a further argument between the set and the status, which
    // it does not use (the form some blocks' maps have).
    bool lockAllTakesSpareArgument = false;
    tMapLines lines{};
};

} // namespace nQVVOR3100
