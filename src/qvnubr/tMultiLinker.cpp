/*
 * Passes the four linker operations on to the member linkers. The forward operations run in list
 * order and stop at the first failure, undoing the members already done. The undo operations run
 * from the last member to the first, each on its own status.
 */
#include "qvnubr/tMultiLinker.h"

namespace nQVNUBR100 {

template <typename tForward, typename tUndo>
void tMultiLinker::forwardWithRollback(nQVTRAW100::tStatus2& status, tForward forward, tUndo undo)
{
    if (status.isFatal()) return;
    for (std::size_t i = 0; i < count(); ++i) {
        forward(members_[i], status);
        if (status.isNotFatal()) continue;
        // For example, with members 0, 1 and 2 and member 1 failing, only member 0 is undone. Each
        // undo runs on a scratch status, so the caller's status keeps member 1's error.
        for (std::size_t j = i; j-- > 0;) {
            nQVTRAW100::tStatus2 scratch;
            undo(members_[j], scratch);
        }
        return;
    }
}

template <typename tUndo>
void tMultiLinker::undoAll(nQVTRAW100::tStatus2& status, tUndo undo)
{
    if (status.isFatal()) return;
    // Each undo gets a fresh status merged into the caller's, so one failing member does not stop
    // the others from undoing.
    for (std::size_t i = count(); i-- > 0;) {
        nQVTRAW100::tStatus2 scratch;
        undo(members_[i], scratch);
        status.assign(scratch);
    }
}

void tMultiLinker::firstOperation(uint32_t argument, nQVTRAW100::tStatus2& status)
{
    forwardWithRollback(
        status, [argument](iLinker* m, nQVTRAW100::tStatus2& s) { m->firstOperation(argument, s); },
        [](iLinker* m, nQVTRAW100::tStatus2& s) { m->undoFirstOperation(s); });
}

void tMultiLinker::secondOperation(nQVTRAW100::tStatus2& status)
{
    forwardWithRollback(
        status, [](iLinker* m, nQVTRAW100::tStatus2& s) { m->secondOperation(s); },
        [](iLinker* m, nQVTRAW100::tStatus2& s) { m->undoSecondOperation(s); });
}

void tMultiLinker::undoSecondOperation(nQVTRAW100::tStatus2& status)
{
    undoAll(status, [](iLinker* m, nQVTRAW100::tStatus2& s) { m->undoSecondOperation(s); });
}

void tMultiLinker::undoFirstOperation(nQVTRAW100::tStatus2& status)
{
    undoAll(status, [](iLinker* m, nQVTRAW100::tStatus2& s) { m->undoFirstOperation(s); });
}

void tMultiLinker::checkMemberList(nQVTRAW100::tStatus2& status) const
{
    if (listFailed()) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
}

} // namespace nQVNUBR100
