#pragma once
// The register maps of the digital blocks, per controller, as the bus object
// hands them out: each getter answers null and reports -50150 for an index
// beyond the bus's controllers or a status that holds an error.

#include "qvtraw/tStatus2.h"
#include "qvvor3/tBrdServices.h"
#include "qvvor3/tDI.h"
#include "qvvor3/tDO.h"
#include "qvvor3/tTriggers.h"

#include <cstdint>

namespace nQVMERLP100 {

class iVOR3DIOBlockSource {
public:
    virtual ~iVOR3DIOBlockSource() = default;
    virtual uint8_t getNumberOfChips() = 0;
    virtual nQVVOR3100::tTriggers* getTriggers(uint8_t chip, nQVTRAW100::tStatus2& status) = 0;
    virtual nQVVOR3100::tDI* getDI(uint8_t chip, nQVTRAW100::tStatus2& status) = 0;
    virtual nQVVOR3100::tDO* getDO(uint8_t chip, nQVTRAW100::tStatus2& status) = 0;
    virtual nQVVOR3100::tBrdServices* getBrdServices(uint8_t chip, nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVMERLP100
