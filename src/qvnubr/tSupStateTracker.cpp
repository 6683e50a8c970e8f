/*
 * Keeps one supervisor's place on the action ladder and the set of level actions it takes part in.
 * checkAction never refuses here. completeAction moves the state after the action's work: forward
 * actions set the new state on success, and undo, rollback and leave actions can only lower it
 * through lowerTo. The setters change the participation bits, which decide both the takesPartIn
 * answers and the level a leave lands on.
 */
#include "qvnubr/tSupStateTracker.h"

#include "qvnubr/tSupAction.h"
#include "qvnubr/tSupParticipation.h"

namespace nQVNUBR100 {

void tSupStateTracker::checkAction(uint32_t, nQVTRAW100::tStatus2&) {}

void tSupStateTracker::lowerTo(tSupState state)
{
    // Because it only lowers, an undo or leave that arrives when the state is already lower
    // changes nothing.
    if (state < state_) state_ = state;
}

void tSupStateTracker::completeAction(uint32_t action, nQVTRAW100::tStatus2& status)
{
    const bool succeeded = !status.isFatal();
    switch (action) {
    // Forward actions assign the state outright, whatever the state was before.
    case kSupActionSetup1: if (succeeded) state_ = kSupStateSetup1; break;
    case kSupActionSetup2: if (succeeded) state_ = kSupStateSetup2; break;
    case kSupActionSetup3: if (succeeded) state_ = kSupStateSetup3; break;
    case kSupActionSetup4: if (succeeded) state_ = kSupStateSetup4; break;
    case kSupActionEnterLevel1: if (succeeded) state_ = kSupStateLevel1; break;
    case kSupActionEnterLevel2: if (succeeded) state_ = kSupStateLevel2; break;
    case kSupActionEnterLevel3: if (succeeded) state_ = kSupStateLevel3; break;
    case kSupActionUndoSetup4: lowerTo(kSupStateSetup3); break;
    case kSupActionUndoSetup3: lowerTo(kSupStateSetup2); break;
    case kSupActionUndoSetup2: lowerTo(kSupStateSetup1); break;
    // Rollback brings any level state back to Setup4 and leaves lower states as they are.
    case kSupActionRollBack: lowerTo(kSupStateSetup4); break;
    // Leaving a level lands on the next lower level the supervisor takes part in.
    case kSupActionLeaveLevel3:
        // Example: participation 0x01 (EnterLevel1 only), state Level3. No level-2 bit is set but
        // a level-1 bit is, so the state drops to Level1 (50).
        if (participation_ & (kTakesPartEnterLevel2 | kTakesPartLeaveLevel2)) lowerTo(kSupStateLevel2);
        else if (participation_ & (kTakesPartEnterLevel1 | kTakesPartLeaveLevel1)) lowerTo(kSupStateLevel1);
        else lowerTo(kSupStateSetup4);
        break;
    case kSupActionLeaveLevel2:
        if (participation_ & (kTakesPartEnterLevel1 | kTakesPartLeaveLevel1)) lowerTo(kSupStateLevel1);
        else lowerTo(kSupStateSetup4);
        break;
    case kSupActionLeaveLevel1: lowerTo(kSupStateSetup4); break;
    default: break;
    }
}

// The status goes unused, and each answer depends only on participation_.
bool tSupStateTracker::takesPartInEnterLevel1(nQVTRAW100::tStatus2&)
{
    return (participation_ & kTakesPartEnterLevel1) != 0;
}
bool tSupStateTracker::takesPartInEnterLevel2(nQVTRAW100::tStatus2&)
{
    return (participation_ & kTakesPartEnterLevel2) != 0;
}
bool tSupStateTracker::takesPartInEnterLevel3(nQVTRAW100::tStatus2&)
{
    return (participation_ & kTakesPartEnterLevel3) != 0;
}
bool tSupStateTracker::takesPartInLeaveLevel3(nQVTRAW100::tStatus2&)
{
    return (participation_ & kTakesPartLeaveLevel3) != 0;
}
bool tSupStateTracker::takesPartInLeaveLevel2(nQVTRAW100::tStatus2&)
{
    return (participation_ & kTakesPartLeaveLevel2) != 0;
}
bool tSupStateTracker::takesPartInLeaveLevel1(nQVTRAW100::tStatus2&)
{
    return (participation_ & kTakesPartLeaveLevel1) != 0;
}

bool tSupStateTracker::takesPartIn(uint32_t action, nQVTRAW100::tStatus2& status)
{
    switch (action) {
    case kSupActionEnterLevel1: return takesPartInEnterLevel1(status);
    case kSupActionEnterLevel2: return takesPartInEnterLevel2(status);
    case kSupActionEnterLevel3: return takesPartInEnterLevel3(status);
    case kSupActionLeaveLevel3: return takesPartInLeaveLevel3(status);
    case kSupActionLeaveLevel2: return takesPartInLeaveLevel2(status);
    case kSupActionLeaveLevel1: return takesPartInLeaveLevel1(status);
    // Setup, undo and rollback actions are never taken part in.
    default: return false;
    }
}

tSupState tSupStateTracker::getState() { return state_; }

void tSupStateTracker::setParticipation(bool takesPart, uint8_t mask, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (takesPart) participation_ |= mask;
    else participation_ &= ~uint32_t{mask};
}

void tSupStateTracker::setTakesPartInEnterLevel1(bool takesPart, nQVTRAW100::tStatus2& status)
{
    setParticipation(takesPart, kTakesPartEnterLevel1, status);
}
void tSupStateTracker::setTakesPartInEnterLevel2(bool takesPart, nQVTRAW100::tStatus2& status)
{
    setParticipation(takesPart, kTakesPartEnterLevel2, status);
}
void tSupStateTracker::setTakesPartInEnterLevel3(bool takesPart, nQVTRAW100::tStatus2& status)
{
    setParticipation(takesPart, kTakesPartEnterLevel3, status);
}
void tSupStateTracker::setTakesPartInLeaveLevel3(bool takesPart, nQVTRAW100::tStatus2& status)
{
    setParticipation(takesPart, kTakesPartLeaveLevel3, status);
}
void tSupStateTracker::setTakesPartInLeaveLevel2(bool takesPart, nQVTRAW100::tStatus2& status)
{
    setParticipation(takesPart, kTakesPartLeaveLevel2, status);
}
void tSupStateTracker::setTakesPartInLeaveLevel1(bool takesPart, nQVTRAW100::tStatus2& status)
{
    setParticipation(takesPart, kTakesPartLeaveLevel1, status);
}

} // namespace nQVNUBR100
