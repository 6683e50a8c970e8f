#pragma once
// Leaves the levels a supervisor stands on, highest first, calling the
// target supervisor's control operation for each leave action the tracker
// takes part in. Each call runs on a scratch status that is then merged into
// the caller's.

#include "qvnubr/iStateTracker.h"
#include "qvnubr/tSupAction.h"

namespace nQVNUBR100 {

template <typename Supervisor>
void rollBackLevels(iStateTracker& tracker, Supervisor& target, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    int firstStep = 0;
    switch (tracker.getState()) {
    case kSupStateLevel3: firstStep = 1; break;
    case kSupStateLevel2: firstStep = 2; break;
    case kSupStateLevel1: firstStep = 3; break;
    default: return;
    }
    // The participation question is asked on a fresh status too: once a
    // leave has failed, a tracker asked on the caller's status would answer
    // false and the lower levels would never be left.
    nQVTRAW100::tStatus2 scratch;
    auto leaveWhenTakingPart = [&](bool (iStateTracker::*takesPart)(nQVTRAW100::tStatus2&), uint32_t action) {
        scratch.clear();
        const bool takesPartInLeave = (tracker.*takesPart)(scratch);
        if (takesPartInLeave && scratch.isNotFatal()) target.control(action, 0, 0, scratch);
        status.assign(scratch);
    };
    if (firstStep <= 1) leaveWhenTakingPart(&iStateTracker::takesPartInLeaveLevel3, kSupActionLeaveLevel3);
    if (firstStep <= 2) leaveWhenTakingPart(&iStateTracker::takesPartInLeaveLevel2, kSupActionLeaveLevel2);
    leaveWhenTakingPart(&iStateTracker::takesPartInLeaveLevel1, kSupActionLeaveLevel1);
}

} // namespace nQVNUBR100
