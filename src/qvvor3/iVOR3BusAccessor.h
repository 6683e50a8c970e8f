#pragma once
// The window through which every register map reads and writes its block.
// Offsets are byte offsets within the window.

#include "qvvor3/iAccessorAtomicOperation.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVVOR3100 {

class iVOR3BusAccessor {
public:
    virtual ~iVOR3BusAccessor() = default;

    virtual uint8_t read8(uint64_t offset, nQVTRAW100::tStatus2* status) = 0;
    virtual uint16_t read16(uint64_t offset, nQVTRAW100::tStatus2* status) = 0;
    virtual uint32_t read32(uint64_t offset, nQVTRAW100::tStatus2* status) = 0;
    virtual uint64_t read64(uint64_t offset, nQVTRAW100::tStatus2* status) = 0;
    virtual void write8(uint64_t offset, uint8_t value, nQVTRAW100::tStatus2* status) = 0;
    virtual void write16(uint64_t offset, uint16_t value, nQVTRAW100::tStatus2* status) = 0;
    virtual void write32(uint64_t offset, uint32_t value, nQVTRAW100::tStatus2* status) = 0;
    virtual void write64(uint64_t offset, uint64_t value, nQVTRAW100::tStatus2* status) = 0;
    virtual void runAtomically(iAccessorAtomicOperation& operation, nQVTRAW100::tStatus2* status) = 0;
    virtual bool lock(nQVTRAW100::tStatus2& status) = 0;
    virtual void unlock(nQVTRAW100::tStatus2& status) = 0;
    // The posting read: forces earlier posted writes to reach the chip.
    virtual uint32_t flush(nQVTRAW100::tStatus2* status) = 0;
};

} // namespace nQVVOR3100
