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
};

} // namespace nQVVNT100
