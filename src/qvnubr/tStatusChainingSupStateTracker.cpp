#include "qvnubr/tStatusChainingSupStateTracker.h"

#include "qvnubr/tSupAction.h"
#include "qvnubr/tSupParticipation.h"

namespace nQVNUBR100 {

bool tStatusChainingSupStateTracker::atEffectiveLevel0() const
{
    return state_ == kSupStateSetup4 || (state_ == kSupStateLevel1 && without(kTakesPartLeaveLevel1)) ||
           (state_ == kSupStateLevel2 && without(kTakesPartLeaveLevel1 | kTakesPartLeaveLevel2)) ||
           (state_ == kSupStateLevel3 &&
            without(kTakesPartLeaveLevel1 | kTakesPartLeaveLevel2 | kTakesPartLeaveLevel3));
}

bool tStatusChainingSupStateTracker::atEffectiveLevel1() const
{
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

void tStatusChainingSupStateTracker::checkAction(uint32_t action, nQVTRAW100::tStatus2& status)
{
    switch (action) {
    case kSupActionSetup1:
        if (state_ != kSupStateInitial) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionSetup2:
        if (state_ != kSupStateSetup1) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionSetup3:
        if (state_ != kSupStateSetup2) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionSetup4:
        if (state_ != kSupStateSetup3) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionUndoSetup2:
        if (state_ != kSupStateSetup2) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionUndoSetup3:
        if (state_ != kSupStateSetup3) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionUndoSetup4:
        if (!atEffectiveLevel0()) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionEnterLevel1:
        if (without(kTakesPartEnterLevel1)) QV_SET_CODE(status, kActionNotAllowed);
        else if (!atEffectiveLevel0()) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionEnterLevel2:
        if (without(kTakesPartEnterLevel2)) QV_SET_CODE(status, kActionNotAllowed);
        else if (!atEffectiveLevel1()) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionLeaveLevel1:
        if (without(kTakesPartLeaveLevel1)) QV_SET_CODE(status, kActionNotAllowed);
        else if (!atEffectiveLevel1()) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionEnterLevel3:
        if (without(kTakesPartEnterLevel3)) QV_SET_CODE(status, kActionNotAllowed);
        else if (!atEffectiveLevel2()) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionLeaveLevel2:
        if (without(kTakesPartLeaveLevel2)) QV_SET_CODE(status, kActionNotAllowed);
        else if (!atEffectiveLevel2()) QV_SET_CODE(status, kActionNotAllowed);
        break;
    case kSupActionLeaveLevel3:
        if (without(kTakesPartLeaveLevel3)) QV_SET_CODE(status, kActionNotAllowed);
        else if (!atEffectiveLevel3()) QV_SET_CODE(status, kActionNotAllowed);
        break;
    default:
        break;
    }
}

} // namespace nQVNUBR100
