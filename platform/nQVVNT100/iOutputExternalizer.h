#pragma once
// Where an externalizable object writes itself: 32-bit values and byte runs,
// in the order the object gives. A failure writes a negative code into the
// status unless it already holds an error; nothing happens on an error status.

#include <cstddef>
#include <cstdint>

namespace nQVVNT100 {

class iOutputExternalizer {
public:
    virtual ~iOutputExternalizer() = default;
    virtual void writeU32(uint32_t value, int32_t* status) = 0;
    virtual void writeBytes(const void* bytes, std::size_t count, int32_t* status) = 0;
    // The other widths, least significant byte first.
    virtual void writeI32(int32_t value, int32_t* status) { writeU32(static_cast<uint32_t>(value), status); }
    virtual void writeU16(uint16_t value, int32_t* status)
    {
        const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        writeBytes(bytes, 2, status);
    }
    virtual void writeU64(uint64_t value, int32_t* status)
    {
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
        writeBytes(bytes, 8, status);
    }
};

} // namespace nQVVNT100
