/*
 * A pure interface whose first operation takes a 32-bit argument; all four operations report
 * through a framework status.
 */
#pragma once
// Two operations and their undo operations.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVNUBR100 {

class iLinker {
public:
    virtual ~iLinker() = default;
    virtual void firstOperation(uint32_t argument, nQVTRAW100::tStatus2& status) = 0;
    virtual void secondOperation(nQVTRAW100::tStatus2& status) = 0;
    virtual void undoSecondOperation(nQVTRAW100::tStatus2& status) = 0;
    virtual void undoFirstOperation(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVNUBR100
