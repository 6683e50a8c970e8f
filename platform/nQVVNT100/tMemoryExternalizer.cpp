/*
 * Appends written bytes to one buffer and reads them back through a cursor that only moves forward
 * until rewind. 32-bit values pass through the byte calls least significant byte first, so
 * 0x11223344 is stored as 44 33 22 11 and rebuilt in that order.
 */
#include "nQVVNT100/tMemoryExternalizer.h"

#include <cstring>

namespace nQVVNT100 {

void tMemoryExternalizer::writeU32(uint32_t value, int32_t* status)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    writeBytes(bytes, 4, status);
}

void tMemoryExternalizer::writeBytes(const void* bytes, std::size_t count, int32_t* status)
{
    if (status != nullptr && *status < 0) return;
    const auto* first = static_cast<const uint8_t*>(bytes);
    bytes_.insert(bytes_.end(), first, first + count);
}

uint32_t tMemoryExternalizer::readU32(int32_t* status)
{
    uint8_t bytes[4] = {};
    readBytes(bytes, 4, status);
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

void tMemoryExternalizer::readBytes(void* bytes, std::size_t count, int32_t* status)
{
    if (status != nullptr && *status < 0) return;
    // The cursor never passes the buffer's size, so the subtraction cannot wrap, and comparing
    // with the bytes left avoids overflowing count plus position. A short read copies nothing and
    // leaves the cursor where it was.
    if (count > bytes_.size() - readPosition_) {
        if (status != nullptr) *status = kReadPastEnd;
        return;
    }
    std::memcpy(bytes, bytes_.data() + readPosition_, count);
    readPosition_ += count;
}

} // namespace nQVVNT100
