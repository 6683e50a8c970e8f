/*
 * Maps an attached page list into the calling process and removes that mapping again. mapToUser
 * maps the page list into the kernel, assigns that pointer to a platform memory block reference,
 * locks the block and maps it to user mode, undoing the finished steps when a later one fails. The
 * calling process is recorded as owner: only it gets the address back again or removes the mapping
 * through unmapIfOwner, which the destructor also calls.
 */
#include "qvvor3/tVOR3UserMemoryHandle.h"

#include "platformLayer/timeServices.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvvor3/tVOR3UserMemoryHandle";
constexpr struct {
    nQVTRAW100::tReportSite mappedElsewhere{kSource, 0};
    nQVTRAW100::tReportSite noPageList{kSource, 0};
    nQVTRAW100::tReportSite platformStep{kSource, 0};
} kSites;

// Passed unchanged to assignExternalPointer as its kind and access arguments.
constexpr uint32_t kExternalKind = 6;
constexpr uint32_t kExternalAccess = 2;
} // namespace

// Uses its own local status rather than any caller's; unmapIfOwner's result is not checked, so
// when another process owns the mapping nothing is unmapped.
tVOR3UserMemoryHandle::~tVOR3UserMemoryHandle()
{
    size_ = 0;
    nQVTRAW100::tStatus2 local;
    unmapIfOwner(local);
    pageList_ = nullptr;
}

void tVOR3UserMemoryHandle::attach(tVOR3PageList* pageList, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    pageList_ = pageList;
    size_ = pageList != nullptr ? pageList->getSize() : 0;
}

void* tVOR3UserMemoryHandle::mapToUser(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return nullptr;
    const uint32_t caller = tProcessUtility::getCurrentProcessId();
    if (userAddress_ != nullptr) {
        if (caller == owner_) return userAddress_;
        nQVTRAW100::reportAt(status, nQVTRAW100::kMappedByAnotherProcess, kSites.mappedElsewhere);
        return nullptr;
    }
    owner_ = caller;
    if (pageList_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNoPageListAttached, kSites.noPageList);
        return nullptr;
    }
    void* kernel = pageList_->mapToKernel(status);
    if (status.isFatal()) return nullptr;

    // Each step is undone on its own when a later one fails: the block
    // reference must not stay assigned and locked to a buffer nobody maps.
    int32_t platform = 0;
    memory_.assignExternalPointer(size_, kernel, kExternalKind, kExternalAccess, &platform);
    const bool assigned = platform >= 0;
    if (assigned) memory_.lockBlock(&platform);
    const bool locked = assigned && platform >= 0;
    void* user = locked ? memory_.mapMemoryToUserMode(size_, 0, &platform) : nullptr;
    if (platform < 0 || user == nullptr) {
        // A negative platform code is reported as it is; a nonnegative code with no user address
        // becomes kPlatformFailure. Example: assign succeeds and lock fails, so locked is false,
        // user stays null and undo(false, true) only unassigns.
        nQVTRAW100::reportAt(status, platform < 0 ? platform : nQVTRAW100::kPlatformFailure, kSites.platformStep);
        undo(locked, assigned);
        return nullptr;
    }
    userAddress_ = user;
    return userAddress_;
}

void tVOR3UserMemoryHandle::undo(bool locked, bool assigned)
{
    int32_t ignored = 0;
    if (locked) memory_.unlockBlock(&ignored);
    if (assigned) memory_.unassignExternalPointer(&ignored);
    owner_ = 0;
}

// Unlike unmapIfOwner, this does not check which process is calling, and it leaves owner_ as it
// was; the next mapToUser overwrites owner_.
void tVOR3UserMemoryHandle::unmapFromUser(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || userAddress_ == nullptr) return;
    int32_t platform = 0;
    memory_.unmapMemoryFromUserMode(&platform);
    memory_.unlockBlock(&platform);
    memory_.unassignExternalPointer(&platform);
    // The page list's kernel mapping stays: its other users (a status-push
    // table) may still hold it; the page list's owner removes it.
    userAddress_ = nullptr;
    // All three steps write into one code variable, so the code reported is whatever it holds
    // after the last step.
    if (platform < 0) nQVTRAW100::reportAt(status, platform, kSites.platformStep);
}

// Returns true when nothing is mapped or the owning caller removed the mapping, false on a fatal
// status or when another process owns it; platform codes here are not reported.
bool tVOR3UserMemoryHandle::unmapIfOwner(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    if (userAddress_ == nullptr) return true;
    if (tProcessUtility::getCurrentProcessId() != owner_) return false;
    int32_t platform = 0;
    memory_.unmapMemoryFromUserMode(&platform);
    memory_.unlockBlock(&platform);
    memory_.unassignExternalPointer(&platform);
    userAddress_ = nullptr;
    owner_ = 0;
    return true;
}

} // namespace nQVVOR3100
