/*
 * Implements the platform status record's merge rule and its long-form bookkeeping. setCode
 * decides whether a new code replaces the stored one and, for a long-form record, writes
 * component, file and line beside it. merge passes another record through the same rule, then
 * copies its return addresses. create and destroy manage a heap record through the kernel
 * allocator.
 */
#include "qvmirl/quarks/tStatus.h"

#include "nQVRSK/nQVRSK.h"
#include "qvtraw/tStatus2.h"

#include <cstring>

namespace nQVMIRLS100 {

namespace {

// Copies up to `length` characters, stopping at the source's NUL, and fills
// the rest of the field with NULs.
void copyBounded(char* field, const char* source, size_t length)
{
    size_t i = 0;
    for (; i < length && source != nullptr && source[i] != '\0'; ++i) field[i] = source[i];
    for (; i < length; ++i) field[i] = '\0';
}

void writeLongFormFields(tStatus* status, const char* component, const char* file, uint64_t line)
{
    copyBounded(status->component, component, tStatus::kComponentLength);
    // Forces a terminator, so at most nine characters of the component survive.
    status->component[tStatus::kComponentLength - 1] = '\0';

    copyBounded(status->file, file, tStatus::kFileLength);
    status->file[tStatus::kFileLength - 1] = '\0';
    const size_t pathLength = file != nullptr ? std::strlen(file) : 0;
    // Example: a 150-character path keeps characters 0-48, then "..", then its last 49, which
    // fills indices 0-99 and leaves index 100 as the terminator.
    if (pathLength > tStatus::kFileLength - 1) {
        // Keep both ends of an over-long path: the start names the tree, the
        // end names the file.
        constexpr size_t kKept = 49;
        std::memset(status->file, 0, tStatus::kFileLength);
        std::memcpy(status->file, file, kKept);
        std::memcpy(status->file + kKept, "..", 2);
        std::memcpy(status->file + kKept + 2, file + pathLength - kKept, kKept);
    }

    status->line = line;
    status->stackTrace[0] = 0;
}

} // namespace

tStatus makeLongStatus()
{
    tStatus status;
    status.structSize = tStatus::kLongFormSize;
    status.code = 0;
    status.component[0] = '\0';
    status.file[0] = '\0';
    status.line = 0;
    status.stackTrace[0] = 0;
    return status;
}

bool tStatus::setCode(tStatus* status, int64_t code, const char* component, const char* file, uint64_t line)
{
    // A nonzero code fills a clean record and an error replaces a warning; otherwise the first
    // code stays. A stored 5 given -3 is replaced, but a stored -3 given -7 is not.
    const bool chosen = (code != 0 && status->code == 0) || (code < 0 && status->code > 0);
    if (!chosen) return false;
    status->code = code;
    if (status->isLongForm()) writeLongFormFields(status, component, file, line);
    return true;
}

bool tStatus::merge(tStatus* status, const tStatus* other)
{
    const bool otherLong = other->isLongForm();
    const bool stored = otherLong ? setCode(status, other->code, other->component, other->file, other->line)
                                  : setCode(status, other->code, "", "", 0);
    if (!stored) return false;
    if (otherLong && status->isLongForm()) {
        for (uint64_t i = 0; i < kStackDepth; ++i) {
            status->stackTrace[i] = other->stackTrace[i];
            if (other->stackTrace[i] == 0) break;
        }
    }
    return true;
}

tStatus* tStatus::create()
{
    auto* status = static_cast<tStatus*>(nQVRSK100_malloc(sizeof(tStatus)));
    // Returns null when the kernel allocator fails.
    if (status == nullptr) return nullptr;
    status->structSize = kShortFormSize;
    status->code = 0;
    return status;
}

void tStatus::destroy(tStatus* status)
{
    if (status != nullptr) nQVRSK100_free(status);
}

} // namespace nQVMIRLS100
