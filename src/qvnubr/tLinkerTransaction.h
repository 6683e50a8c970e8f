#pragma once
// One kind per linker operation: runs the operation on construction and its
// undo on destruction when it succeeded and the final status holds an error.

#include "qvnubr/iLinker.h"

namespace nQVNUBR100 {

enum class tLinkerOperation { first, second };

template <tLinkerOperation kOperation>
class tLinkerTransaction {
public:
    tLinkerTransaction(iLinker* linker, nQVTRAW100::tStatus2* status, uint32_t argument = 0)
        : linker_(linker), status_(status)
    {
        if (status_ == nullptr || status_->isFatal() || linker_ == nullptr) return;
        if constexpr (kOperation == tLinkerOperation::first) linker_->firstOperation(argument, *status_);
        else linker_->secondOperation(*status_);
        done_ = status_->isNotFatal();
    }
    ~tLinkerTransaction()
    {
        if (!done_ || status_->isNotFatal()) return;
        nQVTRAW100::tStatus2 scratch;
        if constexpr (kOperation == tLinkerOperation::first) linker_->undoFirstOperation(scratch);
        else linker_->undoSecondOperation(scratch);
    }
    tLinkerTransaction(const tLinkerTransaction&) = delete;
    tLinkerTransaction& operator=(const tLinkerTransaction&) = delete;

private:
    iLinker* linker_;
    nQVTRAW100::tStatus2* status_;
    bool done_ = false;
};

} // namespace nQVNUBR100
