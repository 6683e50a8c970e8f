#pragma once
// A tracker made of member trackers (not owned): every operation walks the
// members in order.

#include "qvmirl/quarks/containers/tVector.h"
#include "qvnubr/iStateTracker.h"

namespace nQVNUBR100 {

class tMultiStateTracker : public iStateTracker {
public:
    tMultiStateTracker() = default;

    // A level action is checked only by the members that take part in it.
    void checkAction(uint32_t action, nQVTRAW100::tStatus2& status) override;
    void completeAction(uint32_t action, nQVTRAW100::tStatus2& status) override;
    // False when the status holds an error or there are no members;
    // otherwise whether any member takes part.
    bool takesPartInEnterLevel1(nQVTRAW100::tStatus2& status) override;
    bool takesPartInEnterLevel2(nQVTRAW100::tStatus2& status) override;
    bool takesPartInEnterLevel3(nQVTRAW100::tStatus2& status) override;
    bool takesPartInLeaveLevel3(nQVTRAW100::tStatus2& status) override;
    bool takesPartInLeaveLevel2(nQVTRAW100::tStatus2& status) override;
    bool takesPartInLeaveLevel1(nQVTRAW100::tStatus2& status) override;
    bool takesPartIn(uint32_t action, nQVTRAW100::tStatus2& status) override;
    // The highest member state; 0 with no members.
    tSupState getState() override;

    // -50352 when the list cannot grow (and on every append after that).
    void appendMember(iStateTracker* member, nQVTRAW100::tStatus2& status);
    void clearMembers(nQVTRAW100::tStatus2& status);
    // -50175 when the count does not fit in 32 bits.
    uint32_t getMemberCount(nQVTRAW100::tStatus2& status) const;
    // An index past the end halts the system.
    iStateTracker* getMember(uint32_t index) const;
    // -50352 when the list ever failed to grow.
    void checkMemberList(nQVTRAW100::tStatus2& status) const;

private:
    template <typename Question>
    bool anyMember(nQVTRAW100::tStatus2& status, Question question);

    nQVMIRLS100::tVector<iStateTracker*> members_;
};

} // namespace nQVNUBR100
