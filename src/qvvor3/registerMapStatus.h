#pragma once
// The two status rules every register-map operation follows: it does nothing
// when it is given a status that already holds an error, and it reports with
// the component of the module, the map's source name and a line.

#include "qvtraw/tStatus2.h"
#include "qvtraw/statusCodes.h"

#include <cstdint>

namespace nQVVOR3100 {

inline bool holdsError(const nQVTRAW100::tStatus2* status) { return status != nullptr && status->code < 0; }

inline void reportCode(nQVTRAW100::tStatus2* status, int32_t code, const char* source, uint32_t line)
{
    if (status != nullptr) status->setCode(code, QV_COMPONENT, source, line);
}

inline constexpr int32_t kBadIdOrField = nQVTRAW100::kBadArgument;
inline constexpr int32_t kValueTooWide = -50005;
inline constexpr int32_t kNotReadable = -50009;
inline constexpr int32_t kNotWritable = -50012;
inline constexpr int32_t kLockObjectMissing = nQVTRAW100::kPlatformFailure;

} // namespace nQVVOR3100
