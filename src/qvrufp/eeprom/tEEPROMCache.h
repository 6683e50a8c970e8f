#pragma once
// A byte cache in front of an EEPROM with a state byte per data byte: reads
// load through the backing EEPROM, writes stay until a commit writes each run
// of dirty bytes back.

#include "qvrufp/eeprom/iBaseEEPROM.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class tEEPROMCache {
public:
    // State byte bits.
    static constexpr uint8_t kDirty = 1;
    static constexpr uint8_t kValid = 2;

    tEEPROMCache(uint32_t length, nQVTRAW100::tStatus2& status);
    virtual ~tEEPROMCache();
    tEEPROMCache(const tEEPROMCache&) = delete;
    tEEPROMCache& operator=(const tEEPROMCache&) = delete;

    virtual void read(uint32_t offset, uint32_t count, uint8_t* destination, nQVTRAW100::tStatus2& status);
    virtual void write(uint32_t offset, uint32_t count, const uint8_t* source, nQVTRAW100::tStatus2& status);
    // Takes bytes that are known to match the chip: written, then clean.
    virtual void fill(uint32_t offset, uint32_t count, const uint8_t* source, nQVTRAW100::tStatus2& status);
    virtual void invalidate(nQVTRAW100::tStatus2& status);
    virtual void commit(nQVTRAW100::tStatus2& status);

    // The EEPROM the cache reads through and writes back to (not owned).
    void setBackingEEPROM(iBaseEEPROM* eeprom) { backing_ = eeprom; }
    uint8_t stateOf(uint32_t position) const { return position < length_ && state_ ? state_[position] : 0; }

private:
    bool inRange(uint32_t offset, uint32_t count) const
    {
        return count <= length_ && offset <= length_ - count;
    }

    uint32_t length_ = 0;
    iBaseEEPROM* backing_ = nullptr;
    uint8_t* storage_ = nullptr;
    uint8_t* data_ = nullptr;
    uint8_t* state_ = nullptr;
};

} // namespace nQVMERLP100
