#pragma once
// Runs a control action on what it controls.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVNUBR100 {

class iPrimitiveController {
public:
    virtual ~iPrimitiveController() = default;
    virtual void control(uint32_t action, nQVTRAW100::tStatus2& status) = 0;
    virtual bool takesPartIn(uint32_t action, nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVNUBR100
