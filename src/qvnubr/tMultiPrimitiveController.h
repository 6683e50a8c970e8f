#pragma once
// Runs a control action on every member that takes part in it: the forward
// actions in order, undoing the members before a failing one; the undo
// actions from the last member to the first.

#include "qvnubr/iPrimitiveController.h"
#include "qvnubr/tMemberList.h"

namespace nQVNUBR100 {

class tMultiPrimitiveController : public iPrimitiveController, public tMemberList<iPrimitiveController> {
public:
    void control(uint32_t action, nQVTRAW100::tStatus2& status) override;
    // False on an error status or with no members; else whether any member takes part.
    bool takesPartIn(uint32_t action, nQVTRAW100::tStatus2& status) override;
    void checkMemberList(nQVTRAW100::tStatus2& status) const;

    // The undo action of a forward action; 0 for any other.
    static uint32_t undoOf(uint32_t action);
};

} // namespace nQVNUBR100
