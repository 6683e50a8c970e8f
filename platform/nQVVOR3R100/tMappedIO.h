#pragma once
// The chip resource library's mapped register window: a part of the board's
// register window that user mode may map, filed as a resource.

#include "nQVVNT100/tObject.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVVOR3R100 {

class tMappedIO : public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVVOR3R100::tMappedIO"};

    tMappedIO(uintptr_t address, uint32_t size, const uint32_t further[3], uint32_t flushOffset)
        : address_(address), size_(size), further_{further[0], further[1], further[2]}, flushOffset_(flushOffset)
    {
    }

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override
    {
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }

    uintptr_t address() const { return address_; }
    uint32_t size() const { return size_; }
    uint32_t further(unsigned i) const { return further_[i]; }
    uint32_t flushOffset() const { return flushOffset_; }

private:
    uintptr_t address_;
    uint32_t size_;
    uint32_t further_[3];
    uint32_t flushOffset_;
};

// Null, with -50352, when it cannot be allocated; null when the status holds an error.
tMappedIO* createMappedIO(uintptr_t address, uint32_t size, uint32_t further0, uint32_t further1, uint32_t further2,
                          uint32_t flushOffset, uint32_t flags, nQVTRAW100::tStatus2& status);
void destroyMappedIO(tMappedIO* window, nQVTRAW100::tStatus2& status);

} // namespace nQVVOR3R100
