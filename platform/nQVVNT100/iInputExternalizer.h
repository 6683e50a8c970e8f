#pragma once
// Where an externalizable object reads itself back, in the order it wrote.
// Reading past what was written reports a negative code.

#include <cstddef>
#include <cstdint>

namespace nQVVNT100 {

class iInputExternalizer {
public:
    virtual ~iInputExternalizer() = default;
    virtual uint32_t readU32(int32_t* status) = 0;
    virtual void readBytes(void* bytes, std::size_t count, int32_t* status) = 0;
    // The other widths, least significant byte first.
    virtual int32_t readI32(int32_t* status) { return static_cast<int32_t>(readU32(status)); }
    virtual uint16_t readU16(int32_t* status)
    {
        uint8_t bytes[2] = {};
        readBytes(bytes, 2, status);
        return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    }
    virtual uint64_t readU64(int32_t* status)
    {
        uint8_t bytes[8] = {};
        readBytes(bytes, 8, status);
        uint64_t value = 0;
        for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
        return value;
    }
};

} // namespace nQVVNT100
