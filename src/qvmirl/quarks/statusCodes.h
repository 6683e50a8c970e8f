#pragma once
// The platform library's status codes (the platform status nQVMIRLS100::tStatus).
// Codes that belong to one place stay with it.

#include <cstdint>

namespace nQVMIRLS100 {

// A bad size or granularity, or an empty scatter-gather segment.
inline constexpr int64_t kBadSize = -52005;
// Link memory was asked for before a DMA configuration was given.
inline constexpr int64_t kNoDMAConfiguration = -52017;
// A text conversion's destination is too small.
inline constexpr int64_t kDestinationTooSmall = -52019;

} // namespace nQVMIRLS100
