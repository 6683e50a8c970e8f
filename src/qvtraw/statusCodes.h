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

// A required object or buffer is missing.
inline constexpr int32_t kNullArgument = -50004;
// A size or byte count that differs from the one expected.
inline constexpr int32_t kSizeMismatch = -50005;
// An index or range outside an object.
inline constexpr int32_t kOutOfRange = -50007;
// An operation the object's current mode does not allow.
inline constexpr int32_t kWrongMode = -50009;
// A commit the object's current mode does not allow.
inline constexpr int32_t kCommitNotAllowed = -50012;
// EEPROM already reserved by another holder.
inline constexpr int32_t kAlreadyReserved = -50103;
// An object not set up, or a size it cannot hold.
inline constexpr int32_t kNotInitialized = -50150;
// A structure read from a device is missing or malformed.
inline constexpr int32_t kBadDeviceData = -50152;
// An operation this object does not serve.
inline constexpr int32_t kNotSupported = -50256;
// A device still busy.
inline constexpr int32_t kDeviceBusy = -50400;
// A broker object could not be created or cast.
inline constexpr int32_t kObjectCreationFailed = -89000;

} // namespace nQVTRAW100
