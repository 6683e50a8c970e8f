#pragma once
// A state tracker that refuses, with -50150, an action its current state does
// not allow. Level actions are judged on the effective level: the level the
// supervisor stands on when the levels it does not take part in are skipped.

#include "qvnubr/tSupStateTracker.h"

namespace nQVNUBR100 {

class tStatusChainingSupStateTracker : public tSupStateTracker {
public:
    void checkAction(uint32_t action, nQVTRAW100::tStatus2& status) override;

private:
    // Whether the present state and participation allow the action; an
    // action the tracker does not know is allowed.
    bool allows(uint32_t action) const;
    bool atEffectiveLevel0() const;
    bool atEffectiveLevel1() const;
    bool atEffectiveLevel2() const;
    bool atEffectiveLevel3() const;
    bool without(uint32_t bits) const { return (participation_ & bits) == 0; }
};

} // namespace nQVNUBR100
