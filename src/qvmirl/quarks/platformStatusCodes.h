#pragma once
// Platform codes that the chip library's memory handles raise.

#include <cstdint>

namespace nQVMIRLS100 {

// A page list that already holds memory was asked to allocate again without leave to reallocate.
inline constexpr int32_t kReallocationRefused = -223789;
// A user mapping exists, and the calling process is not the one that made it.
inline constexpr int32_t kMappedByAnotherProcess = -223787;
// A user memory handle was asked to map without a page list attached.
inline constexpr int32_t kNoPageListAttached = -223791;

} // namespace nQVMIRLS100
