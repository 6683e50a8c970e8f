/*
 * Declares the parallel-port register table, binds it to its map info, and derives the map class
 * from the generic register map. Register ids, layout rows and report entries all follow the same
 * order of the four registers. The map class adds nothing but the inherited constructors.
 */
#pragma once
// One configuration port seen as a parallel (flash) interface: the four
// registers of the port's 16-byte window, read back when the map is built.
// A view of the same registers as the port's other protocol maps.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tHollinConfigPortParallelTable {
    // Unlike the other port tables, this info also sets a markDirty entry in lines. The 0x10-byte
    // block holds exactly the four 32-bit registers.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tHollinConfigPortParallel", .blockSize = 0x10, .readBackReset = true,
                                    .lines = {.markDirty = 147}};
    using tRegister = tRegisterBase<kInfo>;

    // Ids run from 0 to 3 in offset order. In each layout below, noBits marks an unused gap, such
    // as Mode1 bits 4 to 7 between fields 1 and 3.
    enum tId : uint32_t { kMode1Register, kMode2Register, kFA2AAARAddressRegister, kFA5555RAddressRegister };

    //                                                    tId                   offset width access
    using tMode1Register =          tReg<tRegister, row(kMode1Register,          0x0, 32, kShadowedReadWrite),
                                         bits(1, 0, 3), noBits(2), bits(3, 8, 15), bits(4, 16, 19), bits(5, 20, 23),
                                         bits(6, 24, 27), bits(7, 28, 31)>;
    using tMode2Register =          tReg<tRegister, row(kMode2Register,          0x4, 32, kShadowedReadWrite),
                                         bits(1, 0, 5), noBits(2), bit(3, 8), bit(4, 9), bit(5, 10), noBits(6), bit(7, 12),
                                         bit(8, 13), bit(9, 14), noBits(10), bits(11, 16, 18), noBits(12), bits(13, 24, 31)>;
    using tFA2AAARAddressRegister = tReg<tRegister, row(kFA2AAARAddressRegister, 0x8, 32, kShadowedReadWrite),
                                         bits(1, 0, 31)>;
    using tFA5555RAddressRegister = tReg<tRegister, row(kFA5555RAddressRegister, 0xC, 32, kShadowedReadWrite),
                                         bits(1, 0, 31)>;

    using tRegisters = tRegisterList<tMode1Register, tMode2Register, tFA2AAARAddressRegister, tFA5555RAddressRegister>;

    // There is one entry per register, keyed by tId. The two address registers have a single field
    // spanning bits 0 to 31, and they use the Undefined set and write entries instead of the First
    // ones.
    static constexpr tLinesOf kReportLines[] = {
        {kMode1Register,          {.setFieldFirst = 196, .writeFieldFirst = 315, .getFieldUndefined = 296, .readFieldUndefined = 383, .maskFor = 550}},
        {kMode2Register,          {.setFieldFirst = 455, .writeFieldFirst = 616, .getFieldUndefined = 597, .readFieldUndefined = 711, .maskFor = 860}},
        {kFA2AAARAddressRegister, {.setFieldUndefined = 797, .writeFieldUndefined = 838, .getFieldUndefined = 819, .readFieldUndefined = 855, .maskFor = 978}},
        {kFA5555RAddressRegister, {.setFieldUndefined = 917, .writeFieldUndefined = 958, .getFieldUndefined = 939, .readFieldUndefined = 975, .maskFor = 1096}},
    };
};

template <>
struct tTableOf<tHollinConfigPortParallelTable::kInfo> {
    using type = tHollinConfigPortParallelTable;
};

// Keeps includers from instantiating the map; the instantiation is in the matching source file.
extern template class tRegisterMap<tHollinConfigPortParallelTable>;

class tHollinConfigPortParallel final : public tRegisterMap<tHollinConfigPortParallelTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
