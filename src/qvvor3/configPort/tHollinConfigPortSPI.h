#pragma once
// One configuration port seen as an SPI interface: the four registers of the
// port's 16-byte window. The port's other protocol maps are views of the
// same registers with soft copies of their own: a flush through one view
// writes its copy over what another view wrote. Building the map reads the
// four registers back and marks them dirty.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tHollinConfigPortSPITable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tHollinConfigPortSPI", .blockSize = 0x10, .readBackReset = true};
    using tRegister = tRegisterBase<kInfo>;

    enum tId : uint32_t { kBusSettingsRegister, kReadModeRegister, kWriteModeRegister, kPrefixRegister };

    //                                                  tId                 offset width access
    using tBusSettingsRegister = tReg<tRegister, row(kBusSettingsRegister, 0x0, 32, kShadowedReadWrite),
                                      bits(1, 0, 7), bits(2, 8, 13), bit(3, 14), bit(4, 15), bits(5, 16, 21), bit(6, 22),
                                      bit(7, 23), bits(8, 24, 29), noBits(9), bit(10, 31)>;
    using tReadModeRegister =    tReg<tRegister, row(kReadModeRegister,    0x4, 32, kShadowedReadWrite),
                                      bits(1, 0, 4), bit(2, 5), bit(3, 6), bit(4, 7), bits(5, 8, 13), bit(6, 14), bit(7, 15),
                                      bits(8, 16, 21), bit(9, 22), bit(10, 23), bits(11, 24, 30), bit(12, 31)>;
    // The same layout as the read mode.
    using tWriteModeRegister =   tReg<tRegister, row(kWriteModeRegister,   0x8, 32, kShadowedReadWrite),
                                      bits(1, 0, 4), bit(2, 5), bit(3, 6), bit(4, 7), bits(5, 8, 13), bit(6, 14), bit(7, 15),
                                      bits(8, 16, 21), bit(9, 22), bit(10, 23), bits(11, 24, 30), bit(12, 31)>;
    using tPrefixRegister =      tReg<tRegister, row(kPrefixRegister,      0xC, 32, kShadowedReadWrite),
                                      bits(1, 0, 7), noBits(2), bits(3, 16, 23)>;

    using tRegisters = tRegisterList<tBusSettingsRegister, tReadModeRegister, tWriteModeRegister, tPrefixRegister>;

    static constexpr tLinesOf kReportLines[] = {
        {kBusSettingsRegister, {.setFieldFirst = 196, .writeFieldFirst = 357, .getFieldUndefined = 338, .readFieldUndefined = 452, .maskFor = 622}},
        {kReadModeRegister,    {.setFieldFirst = 530, .writeFieldFirst = 733, .getFieldUndefined = 714, .readFieldUndefined = 855, .maskFor = 1004}},
        {kWriteModeRegister,   {.setFieldFirst = 937, .writeFieldFirst = 1140, .getFieldUndefined = 1121, .readFieldUndefined = 1262, .maskFor = 1386}},
        {kPrefixRegister,      {.setFieldFirst = 1344, .writeFieldFirst = 1407, .getFieldUndefined = 1388, .readFieldUndefined = 1439, .maskFor = 1528}},
    };
};

template <>
struct tTableOf<tHollinConfigPortSPITable::kInfo> {
    using type = tHollinConfigPortSPITable;
};

extern template class tRegisterMap<tHollinConfigPortSPITable>;

class tHollinConfigPortSPI final : public tRegisterMap<tHollinConfigPortSPITable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
