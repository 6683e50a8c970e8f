#pragma once
// Where a memory cache hands its changed bytes to be written.

#include "nQVVNT100/tObject.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class iMemoryCommitStrategy {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLP100::iMemoryCommitStrategy"};

    virtual void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) { return &id == &___classID ? this : nullptr; }
    virtual const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
    {
        return &id == &___classID ? this : nullptr;
    }
    virtual ~iMemoryCommitStrategy() = default;

    // Writes the bytes first .. end-1 to the memory starting at offset.
    virtual void commitBytes(const uint8_t* first, const uint8_t* end, uint32_t offset, uint32_t count,
                             nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVMERLP100
