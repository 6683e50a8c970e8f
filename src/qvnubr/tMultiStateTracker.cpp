/*
 * Combines member trackers into one tracker. Actions are checked and completed on the members. A
 * participation question answers true when any member takes part. The state is the highest among
 * the members. The list operations report the same errors as the other composite lists.
 */
#include "qvnubr/tMultiStateTracker.h"

#include "qvnubr/tSupAction.h"
#include "qvtraw/statusCodes.h"

#include <cstdint>

namespace nQVNUBR100 {

namespace {
// These are the six enter and leave actions; only for these does checkAction ask each member
// whether it takes part.
bool isLevelAction(uint32_t action)
{
    switch (action) {
    case kSupActionEnterLevel1:
    case kSupActionEnterLevel2:
    case kSupActionEnterLevel3:
    case kSupActionLeaveLevel3:
    case kSupActionLeaveLevel2:
    case kSupActionLeaveLevel1: return true;
    default: return false;
    }
}
} // namespace

void tMultiStateTracker::checkAction(uint32_t action, nQVTRAW100::tStatus2& status)
{
    const bool levelAction = isLevelAction(action);
    for (iStateTracker* member : members_) {
        // For a level action, only the members that take part check it; any other action is
        // checked by every member. All members share the caller's status.
        if (!levelAction || member->takesPartIn(action, status)) member->checkAction(action, status);
    }
}

void tMultiStateTracker::completeAction(uint32_t action, nQVTRAW100::tStatus2& status)
{
    // Every member moves, including those that do not take part in the action, and all on the same
    // status.
    for (iStateTracker* member : members_) member->completeAction(action, status);
}

template <typename Question>
bool tMultiStateTracker::anyMember(nQVTRAW100::tStatus2& status, Question question)
{
    if (status.isFatal() || members_.empty()) return false;
    bool any = false;
    // question(*member) comes first, so every member is asked. Unlike takesPartIn, this loop does
    // not stop when a member's answer makes the status fatal.
    for (iStateTracker* member : members_) any = question(*member) || any;
    return any;
}

bool tMultiStateTracker::takesPartInEnterLevel1(nQVTRAW100::tStatus2& status)
{
    return anyMember(status, [&](iStateTracker& member) { return member.takesPartInEnterLevel1(status); });
}
bool tMultiStateTracker::takesPartInEnterLevel2(nQVTRAW100::tStatus2& status)
{
    return anyMember(status, [&](iStateTracker& member) { return member.takesPartInEnterLevel2(status); });
}
bool tMultiStateTracker::takesPartInEnterLevel3(nQVTRAW100::tStatus2& status)
{
    return anyMember(status, [&](iStateTracker& member) { return member.takesPartInEnterLevel3(status); });
}
bool tMultiStateTracker::takesPartInLeaveLevel3(nQVTRAW100::tStatus2& status)
{
    return anyMember(status, [&](iStateTracker& member) { return member.takesPartInLeaveLevel3(status); });
}
bool tMultiStateTracker::takesPartInLeaveLevel2(nQVTRAW100::tStatus2& status)
{
    return anyMember(status, [&](iStateTracker& member) { return member.takesPartInLeaveLevel2(status); });
}
bool tMultiStateTracker::takesPartInLeaveLevel1(nQVTRAW100::tStatus2& status)
{
    return anyMember(status, [&](iStateTracker& member) { return member.takesPartInLeaveLevel1(status); });
}

bool tMultiStateTracker::takesPartIn(uint32_t action, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || members_.empty()) return false;
    bool any = false;
    for (iStateTracker* member : members_) {
        // Stops asking once a member's answer has made the status fatal.
        if (status.isFatal()) break;
        any = member->takesPartIn(action, status) || any;
    }
    return any;
}

tSupState tMultiStateTracker::getState()
{
    // Members are compared by the enum's order; with no members the result is kSupStateInitial.
    tSupState highest = kSupStateInitial;
    for (iStateTracker* member : members_) {
        const tSupState state = member->getState();
        if (state > highest) highest = state;
    }
    return highest;
}

void tMultiStateTracker::appendMember(iStateTracker* member, nQVTRAW100::tStatus2& status)
{
    members_.append(member, status);
}

void tMultiStateTracker::clearMembers(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    members_.clear();
}

uint32_t tMultiStateTracker::getMemberCount(nQVTRAW100::tStatus2& status) const
{
    const std::size_t count = members_.size();
    // The count is still returned, cut to 32 bits, alongside the error.
    if (count > UINT32_MAX) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kCountTooLarge);
    return static_cast<uint32_t>(count);
}

iStateTracker* tMultiStateTracker::getMember(uint32_t index) const { return members_[index]; }

void tMultiStateTracker::checkMemberList(nQVTRAW100::tStatus2& status) const
{
    // Reports out of memory when an append to the list has failed.
    if (members_.failed()) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
}

} // namespace nQVNUBR100
