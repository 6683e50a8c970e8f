/*
 * Brackets an action: check when the guard is built, completeAction when it is destroyed.
 */
#include "qvnubr/tStateTrackerGuard.h"

namespace nQVNUBR100 {

tStateTrackerGuard::tStateTrackerGuard(iStateTracker& tracker, uint32_t action, nQVTRAW100::tStatus2& status)
    : tStateTrackerGuard(&tracker, action, &status)
{
}

tStateTrackerGuard::tStateTrackerGuard(iStateTracker* tracker, uint32_t action, nQVTRAW100::tStatus2* status)
    : tracker_(tracker), action_(action), status_(status != nullptr ? status : &ownStatus_)
{
    if (tracker_ != nullptr && !status_->isFatal()) tracker_->checkAction(action_, *status_);
}

tStateTrackerGuard::~tStateTrackerGuard()
{
    // The completion runs even when the check was skipped or refused, so the tracker always sees
    // the final error.
    if (tracker_ != nullptr) tracker_->completeAction(action_, *status_);
}

} // namespace nQVNUBR100
