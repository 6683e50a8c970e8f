#pragma once
// Moves one primitive through the level actions, asking its state tracker
// which actions it takes part in.

#include "qvnubr/iPrimitive.h"
#include "qvnubr/iPrimitiveController.h"
#include "qvnubr/iStateTracker.h"

namespace nQVNUBR100 {

class tSingularPrimitiveController : public iPrimitiveController {
public:
    void setPrimitive(iPrimitive* primitive, iStateTracker* tracker, nQVTRAW100::tStatus2& status);
    // Actions 1, 4100 and 2 enter levels 1, 2 and 3 on the caller's status;
    // 3, 4101 and 4 leave them on a scratch status merged back.
    void control(uint32_t action, nQVTRAW100::tStatus2& status) override;
    bool takesPartIn(uint32_t action, nQVTRAW100::tStatus2& status) override;

private:
    iPrimitive* primitive_ = nullptr;
    iStateTracker* tracker_ = nullptr;
};

} // namespace nQVNUBR100
