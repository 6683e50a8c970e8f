#pragma once
// One configuration port seen as an FPGA loading interface: the first two
// registers of the port's 16-byte window, read back when the map is built.
// A view of the same registers as the port's other protocol maps.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tHollinConfigPortFPGATable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tHollinConfigPortFPGA", .blockSize = 0x10, .readBackReset = true};
    using tRegister = tRegisterBase<kInfo>;

    enum tId : uint32_t { kMode1Register, kMode2Register };

    //                                           tId            offset width access
    using tMode1Register = tReg<tRegister, row(kMode1Register, 0x0, 32, kShadowedReadWrite),
                                bits(1, 0, 7), bits(2, 8, 15), bits(3, 16, 31)>;
    using tMode2Register = tReg<tRegister, row(kMode2Register, 0x4, 32, kShadowedReadWrite),
                                bits(1, 0, 7), bits(2, 8, 15), bit(3, 16), noBits(4), bits(5, 20, 31)>;

    using tRegisters = tRegisterList<tMode1Register, tMode2Register>;

    static constexpr tLinesOf kReportLines[] = {
        {kMode1Register, {.setFieldFirst = 182, .writeFieldFirst = 259, .getFieldUndefined = 240, .readFieldUndefined = 300, .maskFor = 478}},
        {kMode2Register, {.setFieldFirst = 364, .writeFieldFirst = 455, .getFieldUndefined = 436, .readFieldUndefined = 505, .maskFor = 668}},
    };
};

template <>
struct tTableOf<tHollinConfigPortFPGATable::kInfo> {
    using type = tHollinConfigPortFPGATable;
};

extern template class tRegisterMap<tHollinConfigPortFPGATable>;

class tHollinConfigPortFPGA final : public tRegisterMap<tHollinConfigPortFPGATable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
