#pragma once
// The state tracker of one supervisor. This form never refuses an action;
// tStatusChainingSupStateTracker adds the legality check.
//
// Forward actions move the state up only when their work succeeded. Undo and
// leave actions bring it down whatever the outcome, so that a failed undo
// never leaves a supervisor marked as still set up; they never raise it, so
// an undo or leave that arrives below its level (refused, or out of order)
// changes nothing.

#include "qvnubr/iStateTracker.h"

namespace nQVNUBR100 {

class tSupStateTracker : public iStateTracker {
public:
    tSupStateTracker() = default;

    void checkAction(uint32_t action, nQVTRAW100::tStatus2& status) override;
    void completeAction(uint32_t action, nQVTRAW100::tStatus2& status) override;
    bool takesPartInEnterLevel1(nQVTRAW100::tStatus2& status) override;
    bool takesPartInEnterLevel2(nQVTRAW100::tStatus2& status) override;
    bool takesPartInEnterLevel3(nQVTRAW100::tStatus2& status) override;
    bool takesPartInLeaveLevel3(nQVTRAW100::tStatus2& status) override;
    bool takesPartInLeaveLevel2(nQVTRAW100::tStatus2& status) override;
    bool takesPartInLeaveLevel1(nQVTRAW100::tStatus2& status) override;
    bool takesPartIn(uint32_t action, nQVTRAW100::tStatus2& status) override;
    tSupState getState() override;

    // Each sets (true) or clears its bit, only when the status holds no error.
    virtual void setTakesPartInEnterLevel1(bool takesPart, nQVTRAW100::tStatus2& status);
    virtual void setTakesPartInEnterLevel2(bool takesPart, nQVTRAW100::tStatus2& status);
    virtual void setTakesPartInEnterLevel3(bool takesPart, nQVTRAW100::tStatus2& status);
    virtual void setTakesPartInLeaveLevel3(bool takesPart, nQVTRAW100::tStatus2& status);
    virtual void setTakesPartInLeaveLevel2(bool takesPart, nQVTRAW100::tStatus2& status);
    virtual void setTakesPartInLeaveLevel1(bool takesPart, nQVTRAW100::tStatus2& status);
    // Sets or clears every tSupParticipation bit of the mask at once.
    void setParticipation(bool takesPart, uint8_t mask, nQVTRAW100::tStatus2& status);

    uint32_t getParticipation() const { return participation_; }

protected:
    tSupState state_ = kSupStateInitial;
    uint32_t participation_ = 0;

private:
    void lowerTo(tSupState state);
};

} // namespace nQVNUBR100
