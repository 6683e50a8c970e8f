/*
 * Carries a platform-library status beside the caller's, and merges it into the caller's on demand
 * and again at scope end.
 */
#include "qvvor3/tStatusWrangler.h"

#include "qvtraw/statusCodes.h"

#include <cstdint>

namespace nQVVOR3100 {

tStatusWrangler::tStatusWrangler(nQVTRAW100::tStatus2* status)
    : status_(status), platform_(nQVMIRLS100::makeShortStatus())
{
}

tStatusWrangler::~tStatusWrangler()
{
    if (status_ != nullptr) fold(platform_, *status_);
}

bool tStatusWrangler::isFatal()
{
    // Without a caller status, only the platform status can answer.
    if (status_ == nullptr) return platform_.isFatal();
    fold(platform_, *status_);
    return status_->isFatal();
}

int32_t tStatusWrangler::foldedCode(int64_t platformCode)
{
    // For example, 0xFFFFFFFF00000005 is negative but its low word is 5, so it folds to
    // kPlatformFailure.
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(platformCode)));
    // Truncation must never turn an error into success or a warning.
    if (platformCode < 0 && low >= 0) return nQVTRAW100::kPlatformFailure;
    return low;
}

void tStatusWrangler::fold(const nQVMIRLS100::tStatus& from, nQVTRAW100::tStatus2& into)
{
    const int32_t code = foldedCode(from.code);
    // Nothing is recorded when the merge keeps the caller's code.
    if (!nQVTRAW100::tStatus2::mergeChooses(into.code, code)) return;
    if (from.isLongForm()) {
        nQVTRAW100::tStatus2::recordCode(&into, code, from.component, from.file,
                                         static_cast<uint32_t>(from.line), nullptr);
    } else {
        // A short-form status carries no site, so empty names and zero go in.
        nQVTRAW100::tStatus2::recordCode(&into, code, "", "", 0, nullptr);
    }
}

} // namespace nQVVOR3100
