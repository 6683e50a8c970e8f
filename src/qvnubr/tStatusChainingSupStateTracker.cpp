/*
 * Adds the legality check to the supervisor state tracker. Each level action needs two things: the
 * participation bit for that action, and the matching effective level. That level is worked out
 * from the state and from which level moves the supervisor skips.
 */
#include "qvnubr/tStatusChainingSupStateTracker.h"

#include "qvnubr/tSupAction.h"
#include "qvnubr/tSupParticipation.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVNUBR100 {

namespace {
constexpr const char* kSource = "qvnubr/tStatusChainingSupStateTracker";
constexpr struct {
    nQVTRAW100::tReportSite actionRefused{kSource, 42};
} kSites;
} // namespace

// Effective level 0 is Setup4, or a level whose every leave step down is skipped. Example: state
// Level1 with no LeaveLevel1 bit counts as level 0.
bool tStatusChainingSupStateTracker::atEffectiveLevel0() const
{
    return state_ == kSupStateSetup4 || (state_ == kSupStateLevel1 && without(kTakesPartLeaveLevel1)) ||
           (state_ == kSupStateLevel2 && without(kTakesPartLeaveLevel1 | kTakesPartLeaveLevel2)) ||
           (state_ == kSupStateLevel3 &&
            without(kTakesPartLeaveLevel1 | kTakesPartLeaveLevel2 | kTakesPartLeaveLevel3));
}

bool tStatusChainingSupStateTracker::atEffectiveLevel1() const
{
    // Example: state Setup4 with participation 0x02 (EnterLevel2 only) has no EnterLevel1 bit, so
    // it counts as level 1, and allows() then permits EnterLevel2.
    return state_ == kSupStateLevel1 || (state_ == kSupStateSetup4 && without(kTakesPartEnterLevel1)) ||
           (state_ == kSupStateLevel2 && without(kTakesPartLeaveLevel2)) ||
           (state_ == kSupStateLevel3 && without(kTakesPartLeaveLevel2 | kTakesPartLeaveLevel3));
}

bool tStatusChainingSupStateTracker::atEffectiveLevel2() const
{
    return state_ == kSupStateLevel2 || (state_ == kSupStateLevel1 && without(kTakesPartEnterLevel2)) ||
           (state_ == kSupStateSetup4 && without(kTakesPartEnterLevel1 | kTakesPartEnterLevel2)) ||
           (state_ == kSupStateLevel3 && without(kTakesPartLeaveLevel3));
}

bool tStatusChainingSupStateTracker::atEffectiveLevel3() const
{
    return state_ == kSupStateLevel3 || (state_ == kSupStateLevel2 && without(kTakesPartEnterLevel3)) ||
           (state_ == kSupStateLevel1 && without(kTakesPartEnterLevel2 | kTakesPartEnterLevel3)) ||
           (state_ == kSupStateSetup4 &&
            without(kTakesPartEnterLevel1 | kTakesPartEnterLevel2 | kTakesPartEnterLevel3));
}

bool tStatusChainingSupStateTracker::allows(uint32_t action) const
{
    switch (action) {
    // Setup steps need the exact previous state. States Initial to Setup3 match no effective
    // level, so every level action is refused there.
    case kSupActionSetup1: return state_ == kSupStateInitial;
    case kSupActionSetup2: return state_ == kSupStateSetup1;
    case kSupActionSetup3: return state_ == kSupStateSetup2;
    case kSupActionSetup4: return state_ == kSupStateSetup3;
    case kSupActionUndoSetup2: return state_ == kSupStateSetup2;
    case kSupActionUndoSetup3: return state_ == kSupStateSetup3;
    case kSupActionUndoSetup4: return atEffectiveLevel0();
    case kSupActionEnterLevel1: return !without(kTakesPartEnterLevel1) && atEffectiveLevel0();
    case kSupActionEnterLevel2: return !without(kTakesPartEnterLevel2) && atEffectiveLevel1();
    case kSupActionLeaveLevel1: return !without(kTakesPartLeaveLevel1) && atEffectiveLevel1();
    case kSupActionEnterLevel3: return !without(kTakesPartEnterLevel3) && atEffectiveLevel2();
    case kSupActionLeaveLevel2: return !without(kTakesPartLeaveLevel2) && atEffectiveLevel2();
    case kSupActionLeaveLevel3: return !without(kTakesPartLeaveLevel3) && atEffectiveLevel3();
    // Rollback and any unknown action are never refused.
    default: return true;
    }
}

void tStatusChainingSupStateTracker::checkAction(uint32_t action, nQVTRAW100::tStatus2& status)
{
    // A refusal only adds the error; the state moves later, in completeAction.
    if (!allows(action)) nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.actionRefused);
}

} // namespace nQVNUBR100
