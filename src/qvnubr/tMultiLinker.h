#pragma once
// Runs each linker operation on a list of linkers: forward in order with
// rollback of the members before a failing one, undo from the last to the first.

#include "qvnubr/iLinker.h"
#include "qvnubr/tMemberList.h"

namespace nQVNUBR100 {

class tMultiLinker : public iLinker, public tMemberList<iLinker> {
public:
    void firstOperation(uint32_t argument, nQVTRAW100::tStatus2& status) override;
    void secondOperation(nQVTRAW100::tStatus2& status) override;
    void undoSecondOperation(nQVTRAW100::tStatus2& status) override;
    void undoFirstOperation(nQVTRAW100::tStatus2& status) override;
    void checkMemberList(nQVTRAW100::tStatus2& status) const;

private:
    template <typename tForward, typename tUndo>
    void forwardWithRollback(nQVTRAW100::tStatus2& status, tForward forward, tUndo undo);
    template <typename tUndo>
    void undoAll(nQVTRAW100::tStatus2& status, tUndo undo);
};

} // namespace nQVNUBR100
