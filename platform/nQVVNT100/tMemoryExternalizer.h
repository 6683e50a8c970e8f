#pragma once
// An externalizer over a byte buffer in memory: what one object writes, the
// same object reads back from the start.

#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"

#include <vector>

namespace nQVVNT100 {

class tMemoryExternalizer : public iOutputExternalizer, public iInputExternalizer {
public:
    // Reading past the end of what was written.
    static constexpr int32_t kReadPastEnd = -50007;

    void writeU32(uint32_t value, int32_t* status) override;
    void writeBytes(const void* bytes, std::size_t count, int32_t* status) override;
    uint32_t readU32(int32_t* status) override;
    void readBytes(void* bytes, std::size_t count, int32_t* status) override;

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    void rewind() { readPosition_ = 0; }

private:
    std::vector<uint8_t> bytes_;
    std::size_t readPosition_ = 0;
};

} // namespace nQVVNT100
