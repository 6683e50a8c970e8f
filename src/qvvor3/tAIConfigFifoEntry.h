#pragma once
// The seven words of one analog-input configuration-FIFO entry, in memory
// order; only each word's low bits named below are used.

#include <cstdint>

namespace nQVVOR3100 {

struct tAIConfigFifoEntry {
    uint32_t e0 = 0;   // bit 0    -> register bit 14
    uint32_t e1 = 0;   // bit 0    -> register bit 13
    uint32_t e2 = 0;   // bit 0    -> register bit 12
    uint32_t e3 = 0;   // bits 0-2 -> register bits 9-11
    uint32_t e4 = 0;   // bits 0-2 -> register bits 6-8
    uint32_t e5 = 0;   // bits 0-1 -> register bits 4-5
    uint32_t e6 = 0;   // bits 0-3 -> register bits 0-3
};

} // namespace nQVVOR3100
