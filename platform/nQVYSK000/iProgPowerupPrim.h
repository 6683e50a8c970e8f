#pragma once
// The framework's view of a primitive that keeps the power-up direction and
// output value of every line, one record per port.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVYSK000 {

// Bit n of each mask stands for line n of the port.
struct tPowerupPortRecord {
    uint32_t valid;
    uint32_t inputMask;
    uint32_t outputValues;
};

class iProgPowerupPrim {
public:
    virtual ~iProgPowerupPrim() = default;
    virtual void setPowerupStates(const tPowerupPortRecord* records, uint32_t count,
                                  nQVTRAW100::tStatus2& status) = 0;
    virtual const tPowerupPortRecord* getPowerupStates(uint32_t* count, nQVTRAW100::tStatus2& status) = 0;
    virtual uint32_t getLinesInPort(uint32_t port, nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVYSK000
