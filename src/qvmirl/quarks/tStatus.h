#pragma once
// The platform library's status record, in a short form (size and code) and a
// long form that adds component, file, line and return addresses.

#include "qvtraw/tReportSite.h"

#include <cstdint>

namespace nQVMIRLS100 {

// The platform status's own codes, each once. The platform also raises the
// framework's -52000 (nQVTRAW100::kPlatformFailure), which both forms carry.
// The platform offers no such service, or not in this configuration (no DMA).
inline constexpr int64_t kPlatformNotSupported = -52002;
// A bad argument to a platform service.
inline constexpr int64_t kPlatformBadArgument = -52005;
// A platform wait ran out of time.
inline constexpr int64_t kPlatformTimedOut = -52007;
// Link memory was asked for before a DMA configuration was given.
inline constexpr int64_t kPlatformNoDMAConfiguration = -52017;
// A text conversion's destination is too small.
inline constexpr int64_t kPlatformDestinationTooSmall = -52019;
// The kernel failed with a code the platform has no translation for.
inline constexpr int64_t kPlatformKernelFailure = -52008;
// A platform wait was interrupted.
inline constexpr int64_t kPlatformInterrupted = -52025;

struct tStatus {
    static constexpr uint64_t kShortFormSize = 16;
    static constexpr uint64_t kLongFormSize = 216;
    static constexpr uint64_t kComponentLength = 10;
    static constexpr uint64_t kFileLength = 101;
    static constexpr uint64_t kStackDepth = 10;

    uint64_t structSize;
    int64_t code;
    // Present only when structSize > 215.
    char component[kComponentLength];
    char file[kFileLength];
    uint64_t line;
    uint64_t stackTrace[kStackDepth];

    bool isLongForm() const { return structSize > 215; }
    bool isFatal() const { return code < 0; }

    static bool setCode(tStatus* status, int64_t code, const char* component, const char* file, uint64_t line);
    static bool merge(tStatus* status, const tStatus* other);
    static tStatus* create();
    static void destroy(tStatus* status);
};

// A record in the short form, ready to use.
inline tStatus makeShortStatus()
{
    tStatus status;
    status.structSize = tStatus::kShortFormSize;
    status.code = 0;
    return status;
}

// A record in the long form, ready to use.
tStatus makeLongStatus();

// Merges code into a platform status under the merge rule, recorded at site:
// the twin of nQVTRAW100::reportAt for the platform's form.
inline bool reportAt(tStatus& status, int64_t code, const nQVTRAW100::tReportSite& site)
{
    return tStatus::setCode(&status, code, QV_COMPONENT, site.source, site.line);
}

} // namespace nQVMIRLS100
