#pragma once
// What a board offers for digital I/O.

#include "qvrufr/vor3/tPortGroupDescriptor.h"

#include <cstdint>

namespace nQVMERLR100 {

// A board whose power-up states can be programmed: the driver creates its power-up primitive.
inline constexpr uint32_t kProgrammablePowerup = 2;

struct tDigitalCapabilities {
    const tPortGroupDescriptor* const* portGroups;   // null-terminated
    uint32_t reserved0;
    uint32_t powerupKind;
    // 0 in the word: the driver creates the tristate logic-level primitive.
    const uint32_t* tristateWord;
    uint64_t reserved1;
};

} // namespace nQVMERLR100
