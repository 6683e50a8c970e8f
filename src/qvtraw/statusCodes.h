#pragma once
// The framework's status codes that many parts of the module raise. Codes
// that belong to one place stay with it.

#include <cstdint>

namespace nQVTRAW100 {

// A bad argument, register id or field number.
inline constexpr int32_t kBadArgument = -50003;
// Out of memory: a container failed to grow, or an allocation failed.
inline constexpr int32_t kOutOfMemory = -50352;
// A platform allocation failed, or a kernel object could not be created.
inline constexpr int32_t kPlatformFailure = -52000;

// A needed object is missing: memory that was never handed in.
inline constexpr int32_t kMissingObject = -50004;
// A fixed-size table is full.
inline constexpr int32_t kTableFull = -50008;
// The thing is in use (already enabled) and cannot be changed now.
inline constexpr int32_t kInUse = -50106;

} // namespace nQVTRAW100
