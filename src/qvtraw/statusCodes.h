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
// A value too wide for the register field it is written to.
inline constexpr int32_t kValueTooWide = -50005;
// A read of a register that cannot be read.
inline constexpr int32_t kNotReadable = -50009;
// A write of a register that cannot be written.
inline constexpr int32_t kNotWritable = -50012;

} // namespace nQVTRAW100
