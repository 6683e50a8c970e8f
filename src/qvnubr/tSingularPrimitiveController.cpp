/*
 * Forwards each level action to the one primitive it was given, and answers participation
 * questions through its tracker.
 */
#include "qvnubr/tSingularPrimitiveController.h"

namespace nQVNUBR100 {

void tSingularPrimitiveController::setPrimitive(iPrimitive* primitive, iStateTracker* tracker,
                                                nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    primitive_ = primitive;
    tracker_ = tracker;
}

bool tSingularPrimitiveController::takesPartIn(uint32_t action, nQVTRAW100::tStatus2& status)
{
    // Without a tracker, the controller takes part in no action.
    return tracker_ != nullptr && tracker_->takesPartIn(action, status);
}

void tSingularPrimitiveController::control(uint32_t action, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || primitive_ == nullptr) return;
    // Leave actions run on a clean status, so the leave is attempted in full, and its result is
    // then assigned to the caller's status.
    nQVTRAW100::tStatus2 scratch;
    switch (action) {
    case 1: primitive_->enterLevel1(status); return;
    case 4100: primitive_->enterLevel2(status); return;
    case 2: primitive_->enterLevel3(status); return;
    case 3: primitive_->leaveLevel3(scratch); break;
    case 4101: primitive_->leaveLevel2(scratch); break;
    case 4: primitive_->leaveLevel1(scratch); break;
    // Any other action, setup ones included, does nothing.
    default: return;
    }
    status.assign(scratch);
}

} // namespace nQVNUBR100
