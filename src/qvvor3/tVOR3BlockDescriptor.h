#pragma once
// Where one block type sits in a controller's register space: how many
// instances, the window of the first, the distance between instances and the
// posting-read offset. Eight 32-bit words; the count is the low byte of the first.

#include <cstddef>
#include <cstdint>

namespace nQVVOR3100 {

struct tVOR3BlockDescriptor {
    uint8_t count;
    uint32_t offset;        // from the chip base
    uint32_t size;
    uint32_t stride;
    uint32_t flushOffset;
    uint32_t further[3];    // not read by the bus
};

// The count is the first byte of the first word; the offset is the second word.
static_assert(sizeof(tVOR3BlockDescriptor) == 32);
static_assert(offsetof(tVOR3BlockDescriptor, offset) == 4);

} // namespace nQVVOR3100
