#pragma once
// The platform library's status record, in a short form (size and code) and a
// long form that adds component, file, line and return addresses.

#include <cstdint>

namespace nQVMIRLS100 {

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

} // namespace nQVMIRLS100

#define QV_SET_PLATFORM_CODE(statusRef, newCode) \
    ::nQVMIRLS100::tStatus::setCode(&(statusRef), (newCode), "qvmerlrk", __FILE__, __LINE__)
