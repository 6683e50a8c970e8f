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
};

} // namespace nQVVNT100
