#pragma once
// A primitive as a primitive controller moves it through the level actions.

#include "qvtraw/tStatus2.h"

namespace nQVNUBR100 {

class iPrimitive {
public:
    virtual ~iPrimitive() = default;
    virtual void enterLevel1(nQVTRAW100::tStatus2& status) = 0;
    virtual void enterLevel2(nQVTRAW100::tStatus2& status) = 0;
    virtual void enterLevel3(nQVTRAW100::tStatus2& status) = 0;
    virtual void leaveLevel3(nQVTRAW100::tStatus2& status) = 0;
    virtual void leaveLevel2(nQVTRAW100::tStatus2& status) = 0;
    virtual void leaveLevel1(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVNUBR100
