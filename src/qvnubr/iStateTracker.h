#pragma once
// Records how far up the action ladder a supervisor stands and which level
// actions it takes part in. A tracker belongs to one supervisor, which the
// framework drives one action at a time; it takes no lock.

#include "qvnubr/tSupState.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVNUBR100 {

class iStateTracker {
public:
    virtual ~iStateTracker() = default;

    // Refuses an action the current state does not allow (checking forms only).
    virtual void checkAction(uint32_t action, nQVTRAW100::tStatus2& status) = 0;
    // Moves the state once the action's work is done, by the action's outcome.
    virtual void completeAction(uint32_t action, nQVTRAW100::tStatus2& status) = 0;
    virtual bool takesPartInEnterLevel1(nQVTRAW100::tStatus2& status) = 0;
    virtual bool takesPartInEnterLevel2(nQVTRAW100::tStatus2& status) = 0;
    virtual bool takesPartInEnterLevel3(nQVTRAW100::tStatus2& status) = 0;
    virtual bool takesPartInLeaveLevel3(nQVTRAW100::tStatus2& status) = 0;
    virtual bool takesPartInLeaveLevel2(nQVTRAW100::tStatus2& status) = 0;
    virtual bool takesPartInLeaveLevel1(nQVTRAW100::tStatus2& status) = 0;
    virtual bool takesPartIn(uint32_t action, nQVTRAW100::tStatus2& status) = 0;
    virtual tSupState getState() = 0;
};

} // namespace nQVNUBR100
