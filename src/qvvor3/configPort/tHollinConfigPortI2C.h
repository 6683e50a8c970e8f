#pragma once
// One configuration port seen as an I2C interface: the first register of the
// port's 16-byte window, read back when the map is built. A view of the same
// register as the port's other protocol maps.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tHollinConfigPortI2CTable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tHollinConfigPortI2C", .blockSize = 0x10, .readBackReset = true};
    using tRegister = tRegisterBase<kInfo>;

    enum tId : uint32_t { kMode1Register };

    //                                           tId            offset width access
    using tMode1Register = tReg<tRegister, row(kMode1Register, 0x0, 32, kShadowedReadWrite),
                                bits(1, 0, 7), bits(2, 8, 15), bits(3, 16, 23), bits(4, 24, 31)>;

    using tRegisters = tRegisterList<tMode1Register>;

    static constexpr tLinesOf kReportLines[] = {
        {kMode1Register, {.setFieldFirst = 175, .writeFieldFirst = 266, .getFieldUndefined = 247, .readFieldUndefined = 316, .maskFor = 502}},
    };
};

template <>
struct tTableOf<tHollinConfigPortI2CTable::kInfo> {
    using type = tHollinConfigPortI2CTable;
};

extern template class tRegisterMap<tHollinConfigPortI2CTable>;

class tHollinConfigPortI2C final : public tRegisterMap<tHollinConfigPortI2CTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
