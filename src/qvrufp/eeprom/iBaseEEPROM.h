#pragma once
// A board EEPROM as its users see it: byte reads and writes that either reach
// the chip or stay in the in-memory image, and the mode bracket around them.
//
// Byte order: every byte operation takes byteOrder last. 1 or 2: the buffer
// holds the bytes as stored. Any other value (0 is the one used): the buffer is
// the stored bytes reversed, so that a value stored most significant byte
// first arrives as a native little-endian number.

#include "nQVVNT100/tObject.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class iBaseEEPROM {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLP100::iBaseEEPROM"};

    virtual void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) { return &id == &___classID ? this : nullptr; }
    virtual const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
    {
        return &id == &___classID ? this : nullptr;
    }
    virtual ~iBaseEEPROM() = default;

    // From the chip; the bytes also refresh the image.
    virtual void read(uint32_t offset, uint32_t count, uint8_t* buffer, nQVTRAW100::tStatus2& status,
                      int byteOrder) = 0;
    // Into the image and through to the chip.
    virtual void write(uint32_t offset, uint32_t count, uint8_t* buffer, nQVTRAW100::tStatus2& status,
                       int byteOrder) = 0;
    // From the image only.
    virtual void readValue(uint32_t offset, uint32_t count, uint8_t* buffer, nQVTRAW100::tStatus2& status,
                           int byteOrder) = 0;
    // Into the image only; changed bytes are marked for the next commit.
    virtual void writeValue(uint32_t offset, uint32_t count, uint8_t* buffer, nQVTRAW100::tStatus2& status,
                            int byteOrder) = 0;
    virtual void reload(nQVTRAW100::tStatus2& status) = 0;
    virtual void commit(nQVTRAW100::tStatus2& status) = 0;
    virtual void openForReading(nQVTRAW100::tStatus2& status) = 0;
    virtual void openForWriting(nQVTRAW100::tStatus2& status) = 0;
    virtual void close(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVMERLP100
