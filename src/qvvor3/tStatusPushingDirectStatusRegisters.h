#pragma once
// Five read-only status registers of the controller chip, one per side
// (analog input, analog output, digital input, digital output, GP), with
// their field layouts. Nothing in the module builds this map.
//
// All five answer at the one offset 0xFFFE of whatever window the map is
// given: no window is fixed for it, so it is kept as the table has it, an
// unaligned 32-bit offset shared by every register.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tStatusPushingDirectStatusRegistersTable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tStatusPushingDirectStatusRegisters", .blockSize = 0x10002};
    using tRegister = tRegisterBase<kInfo>;

    enum tId : uint32_t {
        kAI_DirectStatusRegister,
        kAO_DirectStatusRegister,
        kDI_DirectStatusRegister,
        kDO_DirectStatusRegister,
        kGP_DirectStatusRegister,
    };

    //                                     tId                            offset  width access
    using tAI_DirectStatusRegister = tReg<tRegister, row(kAI_DirectStatusRegister, 0xFFFE, 32, kShadowedReadOnly).unaligned().sharesOffset(),
                                          bits(1, 0, 23),     // AI_DirectStatus_Bits0_23
                                          bitRun(2, 4, 24)>;  // AI_DirectStatus_Bit24 to _Bit26
    using tAO_DirectStatusRegister = tReg<tRegister, row(kAO_DirectStatusRegister, 0xFFFE, 32, kShadowedReadOnly).unaligned().sharesOffset(),
                                          bitRun(1, 4, 0)>;   // AO_DirectStatus_Bit0 to _Bit3
    using tDI_DirectStatusRegister = tReg<tRegister, row(kDI_DirectStatusRegister, 0xFFFE, 32, kShadowedReadOnly).unaligned().sharesOffset(),
                                          bits(1, 0, 23),     // DI_DirectStatus_Bits0_23
                                          bitRun(2, 4, 24)>;  // DI_DirectStatus_Bit24 to _Bit26
    using tDO_DirectStatusRegister = tReg<tRegister, row(kDO_DirectStatusRegister, 0xFFFE, 32, kShadowedReadOnly).unaligned().sharesOffset(),
                                          bitRun(1, 4, 0)>;   // DO_DirectStatus_Bit0 to _Bit3
    using tGP_DirectStatusRegister = tReg<tRegister, row(kGP_DirectStatusRegister, 0xFFFE, 32, kShadowedReadOnly).unaligned().sharesOffset(),
                                          bits(1, 0, 23),     // GP_DirectStatus_Bits0_23
                                          bitRun(2, 9, 24)>;  // GP_DirectStatus_Bit24 to _Bit31 (field f is bit f + 22)

    using tRegisters = tRegisterList<tAI_DirectStatusRegister, tAO_DirectStatusRegister, tDI_DirectStatusRegister,
                                     tDO_DirectStatusRegister, tGP_DirectStatusRegister>;
};

extern template class tRegisterMap<tStatusPushingDirectStatusRegistersTable>;

class tStatusPushingDirectStatusRegisters final : public tRegisterMap<tStatusPushingDirectStatusRegistersTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
