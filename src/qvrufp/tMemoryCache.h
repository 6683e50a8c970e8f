#pragma once
// The in-memory image of a whole EEPROM: one byte per EEPROM byte and one
// changed bit per byte, so that a commit writes to the slow chip only the
// bytes whose value really changed.
//
// A range is given by its first and last byte, both inclusive.

#include "qvmirl/quarks/containers/tVector.h"
#include "qvrufp/eeprom/iMemoryCommitStrategy.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class tMemoryCache {
public:
    tMemoryCache(uint32_t size, uint8_t fill, nQVTRAW100::tStatus2& status);
    virtual ~tMemoryCache() = default;
    tMemoryCache(const tMemoryCache&) = delete;
    tMemoryCache& operator=(const tMemoryCache&) = delete;

    uint32_t size(nQVTRAW100::tStatus2& status) const;
    uint8_t getByte(uint32_t position, nQVTRAW100::tStatus2& status) const;
    void setByte(uint32_t position, uint8_t value, nQVTRAW100::tStatus2& status);
    void read(uint32_t first, uint32_t last, uint8_t* destination, nQVTRAW100::tStatus2& status) const;
    void write(uint32_t first, uint32_t last, const uint8_t* source, nQVTRAW100::tStatus2& status);
    void writeRange(uint32_t first, uint32_t last, const nQVMIRLS100::tVector<uint8_t>& bytes,
                    nQVTRAW100::tStatus2& status);
    void appendRange(uint32_t first, uint32_t last, nQVMIRLS100::tVector<uint8_t>& bytes,
                     nQVTRAW100::tStatus2& status) const;
    bool isAnyChanged(uint32_t first, uint32_t last, nQVTRAW100::tStatus2& status) const;
    bool isAnyChanged(nQVTRAW100::tStatus2& status) const;
    bool isAllChanged(uint32_t first, uint32_t last, nQVTRAW100::tStatus2& status) const;
    void clearChanged(uint32_t first, uint32_t last, nQVTRAW100::tStatus2& status);
    void clearChanged(nQVTRAW100::tStatus2& status);
    void commitRange(iMemoryCommitStrategy& strategy, uint32_t first, uint32_t last, nQVTRAW100::tStatus2& status);
    void commitAll(iMemoryCommitStrategy& strategy, nQVTRAW100::tStatus2& status);
    void saveTo(iMemoryCommitStrategy& strategy, nQVTRAW100::tStatus2& status);

    // The range of count bytes from offset as first and last: false, with the
    // out-of-range code, when it does not lie inside the image (no wrap).
    bool rangeOf(uint32_t offset, uint32_t count, uint32_t& first, uint32_t& last,
                 nQVTRAW100::tStatus2& status) const;

private:
    bool checkPosition(uint32_t position, nQVTRAW100::tStatus2& status) const;
    bool checkRange(uint32_t first, uint32_t last, nQVTRAW100::tStatus2& status) const;
    bool changed(uint32_t position) const { return (changed_[position / 32] >> (position % 32)) & 1U; }
    void markChanged(uint32_t position) { changed_[position / 32] |= uint32_t{1} << (position % 32); }
    void unmarkChanged(uint32_t position) { changed_[position / 32] &= ~(uint32_t{1} << (position % 32)); }

    uint32_t size_ = 0;
    nQVMIRLS100::tVector<uint8_t> data_;
    nQVMIRLS100::tVector<uint32_t> changed_;
};

} // namespace nQVMERLP100
