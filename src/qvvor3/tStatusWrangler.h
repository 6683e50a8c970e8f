#pragma once
// Scope object through which chip-library code calls the platform library: it
// holds the caller's tStatus2 and a platform status, and folds the platform
// status into the caller's when asked and when it goes out of scope.

#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/tStatus2.h"

namespace nQVVOR3100 {

class tStatusWrangler {
public:
    explicit tStatusWrangler(nQVTRAW100::tStatus2* status);
    ~tStatusWrangler();
    tStatusWrangler(const tStatusWrangler&) = delete;
    tStatusWrangler& operator=(const tStatusWrangler&) = delete;

    nQVMIRLS100::tStatus& platformStatus() { return platform_; }

    // Folds the platform status in, then tells whether the caller's status
    // holds an error (also when nothing was folded).
    bool isFatal();

    // The fold on its own, for sites that hold a platform status of their own.
    static void fold(const nQVMIRLS100::tStatus& from, nQVTRAW100::tStatus2& into);

    // The 32-bit code a platform code folds to.
    static int32_t foldedCode(int64_t platformCode);

private:
    nQVTRAW100::tStatus2* status_;
    nQVMIRLS100::tStatus platform_;
};

} // namespace nQVVOR3100
