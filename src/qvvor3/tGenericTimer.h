#pragma once
// Register map of a generic timing-engine block: an input timing engine at
// block offset 0x10 with a trigger-select register and a configuration
// register of its own. The boards' chip descriptors count no such block, so
// the map is reached only through its interface.

#include "qvvor3/tInTimer.h"
#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tGenericTimerTable {
    // The block's own registers end at 0x0B; the timing engine's end the block.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tGenericTimer", .blockSize = 0x10 + 0x3A};
    using tRegister = tRegisterBase<kInfo>;
    using tEmbeddedTimer = tInTimer;
    static constexpr uint32_t kEmbeddedTimerBase = 0x10;

    enum tId : uint32_t {
        kTrigger_Select_Register,
        kConfigurationRegister,
    };

    //                                         tId                       offset width access
    // Four lanes as on the digital-input block: A bits 0-7, B bits 8-15, C bits 16-23, D bits 24-31.
    using tTrigger_Select_Register = tReg<tRegister, row(kTrigger_Select_Register, 0x00, 32, kShadowedWriteOnly),
                                          bits(1, 0, 5), bit(2, 6), bit(3, 7),
                                          bits(4, 8, 13), bit(5, 14), bit(6, 15),
                                          bits(7, 16, 21), noBits(8), bit(9, 23),
                                          bits(10, 24, 29), noBits(11), bit(12, 31)>;
    using tConfigurationRegister =   tReg<tRegister, row(kConfigurationRegister,   0x08, 32, kShadowedWriteOnly),
                                          bits(1, 0, 2)>;

    using tRegisters = tRegisterList<tTrigger_Select_Register, tConfigurationRegister>;
};

extern template class tRegisterMap<tGenericTimerTable>;

class tGenericTimer final : public tRegisterMap<tGenericTimerTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
