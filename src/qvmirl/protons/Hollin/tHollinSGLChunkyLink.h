#pragma once
// The host's record of one chunky link: where the link lies (for the device
// and for the kernel), how much of it is used and its neighbours in the chain.
// The link itself (16-byte header, then descriptors) lives in link memory.

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

struct tHollinSGLChunkyLink {
    uint32_t usedBytes;              // header included: 16 for an empty link
    tHollinSGLChunkyLink* previous;
    tHollinSGLChunkyLink* next;
    uint64_t busAddress;
    uint32_t capacity;               // the link size
    unsigned char* kernelAddress;
    // The header's flags word, kept here until the headers are written.
    uint32_t flags;
};

} // namespace nQVMERLR100::nQVMIRL000
