#pragma once
// One configuration port driven bit by bit: the first register of the port's
// 16-byte window, read back when the map is built. A view of the same
// register as the port's other protocol maps.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tHollinConfigPortBitBangingTable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tHollinConfigPortBitBanging", .blockSize = 0x10, .readBackReset = true};
    using tRegister = tRegisterBase<kInfo>;

    enum tId : uint32_t { kMode1Register };

    //                                           tId            offset width access
    using tMode1Register = tReg<tRegister, row(kMode1Register, 0x0, 32, kShadowedReadWrite),
                                bitRun(1, 6, 0), noBits(7), bit(8, 7)>;

    using tRegisters = tRegisterList<tMode1Register>;

    static constexpr tLinesOf kReportLines[] = {
        {kMode1Register, {.setFieldFirst = 175, .writeFieldFirst = 308, .getFieldUndefined = 289, .readFieldUndefined = 385, .maskFor = 574}},
    };
};

template <>
struct tTableOf<tHollinConfigPortBitBangingTable::kInfo> {
    using type = tHollinConfigPortBitBangingTable;
};

extern template class tRegisterMap<tHollinConfigPortBitBangingTable>;

class tHollinConfigPortBitBanging final : public tRegisterMap<tHollinConfigPortBitBangingTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
