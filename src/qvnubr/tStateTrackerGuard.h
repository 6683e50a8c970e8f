#pragma once
// Wraps one supervisor action: checks it with the tracker when built and
// completes it with the action's final status when destroyed, so the state
// moves only after the action's work.

#include "qvnubr/iStateTracker.h"

namespace nQVNUBR100 {

class tStateTrackerGuard {
public:
    tStateTrackerGuard(iStateTracker& tracker, uint32_t action, nQVTRAW100::tStatus2& status);
    // A null status stands for a clean status of the guard's own.
    tStateTrackerGuard(iStateTracker* tracker, uint32_t action, nQVTRAW100::tStatus2* status);
    ~tStateTrackerGuard();
    tStateTrackerGuard(const tStateTrackerGuard&) = delete;
    tStateTrackerGuard& operator=(const tStateTrackerGuard&) = delete;

private:
    iStateTracker* tracker_;
    uint32_t action_;
    nQVTRAW100::tStatus2* status_;
    nQVTRAW100::tStatus2 ownStatus_;
};

} // namespace nQVNUBR100
