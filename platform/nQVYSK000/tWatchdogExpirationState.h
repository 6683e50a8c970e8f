#pragma once
// The framework's expiration state of one 8-line port: which lines take part
// in the digital watchdog, and what the watchdog does with each on expiry.

#include <cstdint>

namespace nQVYSK000 {

struct tWatchdogExpirationState {
    uint8_t reserved0[4];
    uint8_t lineMask;     // bit k: line k of the port takes part
    uint8_t reserved1[7];
    uint8_t modeBits;     // bit k set: line k becomes an input on expiry
    uint8_t firstState;
    uint8_t secondState;
    uint8_t reserved2;
};
static_assert(sizeof(tWatchdogExpirationState) == 16);

} // namespace nQVYSK000
