#pragma once
// The nine words of an analog-input configuration-FIFO bypass setting, in
// memory order; only each word's low bits named below are used.

#include <cstdint>

namespace nQVVOR3100 {

struct tAIConfigFifoBypass {
    uint32_t w0 = 0;   // bits 0-2 -> register bits 0-2
    uint32_t w1 = 0;   // bits 0-3 -> register bits 3-6
    uint32_t w2 = 0;   // bits 0-1 -> register bits 13-14
    uint32_t w3 = 0;   // bits 0-2 -> register bits 7-9
    uint32_t w4 = 0;   // bits 0-2 -> register bits 10-12
    uint32_t w5 = 0;   // bits 0-2 -> register bits 15-17
    uint32_t w6 = 0;   // bit 0    -> register bit 22
    uint32_t w7 = 0;   // bits 0-2 -> register bits 18-20
    uint32_t w8 = 0;   // bit 0    -> register bit 21
};

} // namespace nQVVOR3100
