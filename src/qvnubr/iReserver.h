#pragma once
// Reserves a resource and gives it back; a supervisor's reservation step.

#include "qvtraw/tStatus2.h"

namespace nQVNUBR100 {

class iReserver {
public:
    virtual ~iReserver() = default;
    virtual void reserveResource(nQVTRAW100::tStatus2& status) = 0;
    virtual void releaseResource(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVNUBR100
