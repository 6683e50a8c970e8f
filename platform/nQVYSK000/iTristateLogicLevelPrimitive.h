#pragma once
// The framework's view of a primitive that keeps a logic level per port,
// stores it and applies it to the hardware. Ports whose record is not valid
// are left alone.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVYSK000 {

struct tLogicLevelRecord {
    uint32_t valid;
    uint32_t level;
};

class iTristateLogicLevelPrimitive {
public:
    virtual ~iTristateLogicLevelPrimitive() = default;
    virtual void configure(const tLogicLevelRecord* records, uint32_t count, nQVTRAW100::tStatus2& status) = 0;
    virtual void setLevels(const tLogicLevelRecord* records, uint32_t count, nQVTRAW100::tStatus2& status) = 0;
    virtual const uint32_t* getLevels(uint32_t* count, nQVTRAW100::tStatus2& status) = 0;
    virtual void applyLevels(const tLogicLevelRecord* records, uint32_t count, nQVTRAW100::tStatus2& status) = 0;
    virtual void commit(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVYSK000
