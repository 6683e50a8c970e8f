#pragma once
// Key words of the watchdog control register of the board-services block.

#include <cstdint>

namespace nQVVOR3100 {

// The second word of the watchdog's clear sequence (after 0x0640). It stands
// in for the hardware's value, which we do not have; the driver writes this
// constant and the simulated board accepts it, so both change together.
inline constexpr uint16_t kWatchdogSecondClearKey = 0xC1EA;

} // namespace nQVVOR3100
