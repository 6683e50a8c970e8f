#pragma once
// The bits of a cause word, as the bridge writes them into its status ring:
// one word per cause, with the follow bit set on every word but the last of
// one interrupt. A DMA cause names its channel in the low bits; any other
// cause names IO lines. Bits 24 and 25 belong to the IO group and call for
// nothing.

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

inline constexpr uint32_t kCauseFollows = 0x40000000;
inline constexpr uint32_t kCauseDMA = 0x10000000;
inline constexpr uint32_t kCauseDMAChannelMask = 0x3FFF;
inline constexpr uint32_t kCauseIOLine0 = 0x200;
inline constexpr uint32_t kCauseIOLine1 = 0x800;

} // namespace nQVMERLR100::nQVMIRL000
