/*
 * Builds and tears down the accessor's spin lock and implements the 64-bit load and store and the
 * three lock paths. The lock handle sits in a separately allocated cell, so usable() can tell a
 * failed allocation from a failed lock creation. runAtomically holds the lock for exactly one
 * operation, while lock and unlock bracket the caller's own code and do nothing once the status is
 * fatal.
 */
#include "qvvor3/tHollinVOR3BusAccessor.h"

#include "nQVRSK/directAccess.h"
#include "qvmirl/quarks/synchronization/tAutoSpinLock.h"
#include "qvtraw/statusCodes.h"
#include "qvvor3/tStatusWrangler.h"

namespace nQVVOR3100 {

tHollinVOR3BusAccessor::tHollinVOR3BusAccessor(uint64_t base, uint64_t size, uint32_t flushOffset,
                                               nQVTRAW100::tStatus2& status)
    : base_(base), size_(size), flushOffset_(flushOffset)
{
    if (status.isFatal()) return;
    // The codes go through a short-form platform status, so no location
    // travels with them.
    nQVMIRLS100::tStatus platform = nQVMIRLS100::makeShortStatus();
    // Either failure sets kPlatformFailure in the short status, which is folded into the caller's
    // status; the accessor is still built, and usable() then returns false.
    lockCell_ = static_cast<void**>(nQVRSK100_malloc(sizeof(void*)));
    if (lockCell_ == nullptr) {
        nQVMIRLS100::tStatus::setCode(&platform, nQVTRAW100::kPlatformFailure, "", "", 0);
    } else {
        *lockCell_ = nQVRSK100_createSpinLock();
        if (*lockCell_ == nullptr) nQVMIRLS100::tStatus::setCode(&platform, nQVTRAW100::kPlatformFailure, "", "", 0);
    }
    tStatusWrangler::fold(platform, status);
}

tHollinVOR3BusAccessor::~tHollinVOR3BusAccessor()
{
    // Handles partial construction: an early return on a fatal status leaves no cell, and a cell
    // whose lock creation failed is freed without a destroy call.
    if (lockCell_ == nullptr) return;
    if (*lockCell_ != nullptr) nQVRSK100_destroySpinLock(*lockCell_);
    *lockCell_ = nullptr;
    nQVRSK100_free(lockCell_);
    lockCell_ = nullptr;
}

uint64_t tHollinVOR3BusAccessor::read64(uint64_t offset, nQVTRAW100::tStatus2*)
{
    return directLoad64(at(offset));
}

void tHollinVOR3BusAccessor::write64(uint64_t offset, uint64_t value, nQVTRAW100::tStatus2*)
{
    directStore64(at(offset), value);
}

void tHollinVOR3BusAccessor::runAtomically(iAccessorAtomicOperation& operation, nQVTRAW100::tStatus2* status)
{
    if (status != nullptr && status->isFatal()) return;
    // The guard holds the lock across the whole execute call; a fatal status skips both the lock
    // and the operation, and a null status runs them unconditionally.
    nQVMERLR100::nQVMIRL000::tAutoSpinLock guard(*lockCell_);
    operation.execute(status);
}

bool tHollinVOR3BusAccessor::lock(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    // Only a true return means the lock was taken, so pair it with one unlock call.
    nQVRSK100_acquireSpinLockDPC(*lockCell_);
    return true;
}

void tHollinVOR3BusAccessor::unlock(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    nQVRSK100_releaseSpinLockDPC(*lockCell_);
}

} // namespace nQVVOR3100
