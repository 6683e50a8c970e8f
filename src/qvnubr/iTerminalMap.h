#pragma once
// Gives the terminal name of a line.

#include "qvtraw/tStatus2.h"

#include <cstdint>
#include <string>

namespace nQVNUBR100 {

class iTerminalMap {
public:
    virtual ~iTerminalMap() = default;
    virtual void mapLine(uint32_t line, std::wstring& terminalName, nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVNUBR100
