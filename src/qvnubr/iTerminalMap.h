#pragma once
// Gives the terminal name of a line.

#include "qvmirl/quarks/containers/tBasicString.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVNUBR100 {

class iTerminalMap {
public:
    virtual ~iTerminalMap() = default;
    virtual void mapLine(uint32_t line, nQVMIRLS100::tWideString& terminalName, nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVNUBR100
