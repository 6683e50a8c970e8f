#pragma once
// Runs a control action on construction; when it was a forward action that
// succeeded and the final status holds an error, runs its undo action.

#include "qvnubr/iPrimitiveController.h"
#include "qvnubr/tMultiPrimitiveController.h"

namespace nQVNUBR100 {

class tPrimitiveControllerTransaction {
public:
    tPrimitiveControllerTransaction(uint32_t action, iPrimitiveController* controller, nQVTRAW100::tStatus2* status)
        : action_(action), controller_(controller), status_(status)
    {
        if (status_ == nullptr || status_->isFatal() || controller_ == nullptr) return;
        controller_->control(action_, *status_);
        done_ = tMultiPrimitiveController::undoOf(action_) != 0 && status_->isNotFatal();
    }
    ~tPrimitiveControllerTransaction()
    {
        if (!done_ || status_->isNotFatal()) return;
        nQVTRAW100::tStatus2 scratch;
        controller_->control(tMultiPrimitiveController::undoOf(action_), scratch);
    }
    tPrimitiveControllerTransaction(const tPrimitiveControllerTransaction&) = delete;
    tPrimitiveControllerTransaction& operator=(const tPrimitiveControllerTransaction&) = delete;

private:
    uint32_t action_;
    iPrimitiveController* controller_;
    nQVTRAW100::tStatus2* status_;
    bool done_ = false;
};

} // namespace nQVNUBR100
