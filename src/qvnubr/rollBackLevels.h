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
    nQVTRAW100::tStatus2 scratch;
    auto leave = [&](uint32_t action) {
        scratch.clear();
        target.control(action, 0, 0, scratch);
        status.assign(scratch);
    };
    if (firstStep <= 1 && tracker.takesPartInLeaveLevel3(status)) leave(kSupActionLeaveLevel3);
    if (firstStep <= 2 && tracker.takesPartInLeaveLevel2(status)) leave(kSupActionLeaveLevel2);
    if (tracker.takesPartInLeaveLevel1(status)) leave(kSupActionLeaveLevel1);
}

} // namespace nQVNUBR100
