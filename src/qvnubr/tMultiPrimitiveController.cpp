/*
 * Uses undoOf to tell whether an action is a forward one with a known undo. Forward actions go, in
 * order, to the members that take part, with rollback on failure. The undo actions 3, 4 and 4101
 * go to the taking-part members from the last to the first. Any other action does nothing.
 */
#include "qvnubr/tMultiPrimitiveController.h"

namespace nQVNUBR100 {

uint32_t tMultiPrimitiveController::undoOf(uint32_t action)
{
    switch (action) {
    // The pairs are 1 undone by 4, 2 by 3, and 4100 by 4101.
    case 1: return 4;
    case 2: return 3;
    case 4100: return 4101;
    default: return 0;
    }
}

void tMultiPrimitiveController::control(uint32_t action, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    const uint32_t undo = undoOf(action);
    if (undo != 0) {
        for (std::size_t i = 0; i < count(); ++i) {
            if (!members_[i]->takesPartIn(action, status)) continue;
            members_[i]->control(action, status);
            if (status.isNotFatal()) continue;
            // Asked on a fresh status: a member asked on the failed one would
            // answer false and never be rolled back.
            for (std::size_t j = i; j-- > 0;) {
                nQVTRAW100::tStatus2 scratch;
                if (!members_[j]->takesPartIn(undo, scratch) || scratch.isFatal()) continue;
                members_[j]->control(undo, scratch);
            }
            return;
        }
        return;
    }
    // An action that is neither a forward action nor one of the three undos is ignored.
    if (action != 3 && action != 4 && action != 4101) return;
    for (std::size_t i = count(); i-- > 0;) {
        nQVTRAW100::tStatus2 scratch;
        if (!members_[i]->takesPartIn(action, scratch) || scratch.isFatal()) continue;
        members_[i]->control(action, scratch);
        status.assign(scratch);
    }
}

bool tMultiPrimitiveController::takesPartIn(uint32_t action, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || count() == 0) return false;
    bool any = false;
    // The member call comes before any, so every member is asked, not just those up to the first
    // yes; the loop stops only on a fatal status.
    for (std::size_t i = 0; i < count() && status.isNotFatal(); ++i) any = members_[i]->takesPartIn(action, status) || any;
    return any;
}

void tMultiPrimitiveController::checkMemberList(nQVTRAW100::tStatus2& status) const
{
    if (listFailed()) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
}

} // namespace nQVNUBR100
