#pragma once
// Register map of one controller's digital-input block: the 32 port lines'
// static input, change detection on the port and KOL lines, the port lines'
// input filters, the FIFO, DMA, trigger and mode registers, and the input
// timing engine at block offset 0x30.

#include "qvvor3/tInTimer.h"
#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tDITable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tDI", .blockSize = 0x80};
    using tRegister = tRegisterBase<kInfo>;
    using tEmbeddedTimer = tInTimer;
    static constexpr uint32_t kEmbeddedTimerBase = 0x30;

    enum tId : uint32_t {
        kDI_ChangeDetectStatusRegister,
        kDI_ChangeIrqRE_Register,
        kDI_ChangeDetectLatchedDI_Register,
        kDI_ChangeIrqFE_Register,
        kDI_ChangeDetectLatchedKOL_Register,
        kKOL_ChangeIrq_Register,
        kDI_ChangeDetectIRQ_Register,
        kDI_ChangeDetectSP_Register,
        kDI_DMA_Select_Register,
        kStatic_Digital_Input_Register,
        kDI_Personality_Register,
        kDI_FIFO_St_Register,
        kDI_Mode_Register,
        kDI_FIFO_Data_Register,
        kDI_FIFO_Data_Register16,
        kDI_FIFO_Data_Register8,
        kDI_Mask_Enable_Register,
        kDI_Trigger_Select_Register,
        kDI_FilterRegisterLo,
        kDI_FilterRegisterHi,
    };

    // Several offsets carry a read register and a write register: 0x00 reads
    // the static input (32 bits) and takes 8-bit writes of the DMA select, with
    // the personality byte at 0x01 inside the input word; 0x04 reads the FIFO
    // status and takes the mode; 0x08 reads FIFO data at three widths and takes
    // the mask enable; 0x10, 0x14 and 0x18 read the change-detection status and
    // latched values and take the edge enables.
    //
    //                                                 tId                                   offset width access
    using tDI_ChangeDetectStatusRegister =     tReg<tRegister, row(kDI_ChangeDetectStatusRegister,     0x10, 32, kShadowedReadOnly).sharesOffset(),
                                                    bit(1, 0), bit(2, 1)>;   // bit 1: overflow
    using tDI_ChangeIrqRE_Register =           tReg<tRegister, row(kDI_ChangeIrqRE_Register,           0x10, 32, kShadowedWriteOnly).sharesOffset(),
                                                    bits(1, 0, 31)>;         // rising edge of port line n is bit n
    using tDI_ChangeDetectLatchedDI_Register = tReg<tRegister, row(kDI_ChangeDetectLatchedDI_Register, 0x14, 32, kShadowedReadOnly).sharesOffset(),
                                                    bits(1, 0, 31)>;         // port line n is bit n
    using tDI_ChangeIrqFE_Register =           tReg<tRegister, row(kDI_ChangeIrqFE_Register,           0x14, 32, kShadowedWriteOnly).sharesOffset(),
                                                    bits(1, 0, 31)>;         // falling edge of port line n is bit n
    using tDI_ChangeDetectLatchedKOL_Register = tReg<tRegister, row(kDI_ChangeDetectLatchedKOL_Register, 0x18, 16, kShadowedReadOnly).sharesOffset(),
                                                    bits(1, 0, 15)>;         // KOL line n is bit n
    using tKOL_ChangeIrq_Register =            tReg<tRegister, row(kKOL_ChangeIrq_Register,            0x18, 32, kShadowedWriteOnly).sharesOffset(),
                                                    bits(1, 0, 15), bits(2, 16, 31)>;   // KOL line n: rising bit n, falling bit 16 + n
    // Bits 0-1 acknowledge sources 0 and 1; bits 4 and 6 disable them, bits 5 and 7 enable them.
    using tDI_ChangeDetectIRQ_Register =       tReg<tRegister, row(kDI_ChangeDetectIRQ_Register,       0x24, 32, kDirectWriteOnly),
                                                    bit(1, 0), bit(2, 1), noBits(3), bit(4, 4), bit(5, 5), bit(6, 6), bit(7, 7)>;
    using tDI_ChangeDetectSP_Register =        tReg<tRegister, row(kDI_ChangeDetectSP_Register,        0x28, 32, kShadowedWriteOnly),
                                                    bits(1, 0, 1), bits(2, 2, 3)>;
    using tDI_DMA_Select_Register =            tReg<tRegister, row(kDI_DMA_Select_Register,            0x00,  8, kShadowedWriteOnly).sharesOffset(),
                                                    bits(1, 0, 3), noBits(2), bit(3, 7)>;
    using tStatic_Digital_Input_Register =     tReg<tRegister, row(kStatic_Digital_Input_Register,     0x00, 32, kShadowedReadOnly).sharesOffset(),
                                                    bits(1, 0, 31)>;         // port line n is bit n
    using tDI_Personality_Register =           tReg<tRegister, row(kDI_Personality_Register,           0x01,  8, kShadowedWriteOnly).sharesOffset().resetTo(0),
                                                    noBits(1), bit(2, 7)>;
    using tDI_FIFO_St_Register =               tReg<tRegister, row(kDI_FIFO_St_Register,               0x04, 32, kShadowedReadOnly).sharesOffset(),
                                                    bits(1, 0, 15)>;
    using tDI_Mode_Register =                  tReg<tRegister, row(kDI_Mode_Register,                  0x04, 32, kShadowedWriteOnly).sharesOffset(),
                                                    noBits(1), bit(2, 11), bits(3, 12, 13), bits(4, 14, 15)>;
    using tDI_FIFO_Data_Register =             tReg<tRegister, row(kDI_FIFO_Data_Register,             0x08, 32, kShadowedReadOnly).sharesOffset(),
                                                    bits(1, 0, 31)>;
    using tDI_FIFO_Data_Register16 =           tReg<tRegister, row(kDI_FIFO_Data_Register16,           0x08, 16, kShadowedReadOnly).sharesOffset(),
                                                    bits(1, 0, 15)>;
    using tDI_FIFO_Data_Register8 =            tReg<tRegister, row(kDI_FIFO_Data_Register8,            0x08,  8, kShadowedReadOnly).sharesOffset(),
                                                    bits(1, 0, 7)>;
    using tDI_Mask_Enable_Register =           tReg<tRegister, row(kDI_Mask_Enable_Register,           0x08, 32, kShadowedWriteOnly).sharesOffset(),
                                                    bits(1, 0, 31)>;
    // Four lanes: A bits 0-7, B bits 8-15, C bits 16-23, D bits 24-31.
    using tDI_Trigger_Select_Register =        tReg<tRegister, row(kDI_Trigger_Select_Register,        0x0C, 32, kShadowedWriteOnly),
                                                    bits(1, 0, 5), bit(2, 6), bit(3, 7),
                                                    bits(4, 8, 13), bit(5, 14), bit(6, 15),
                                                    bits(7, 16, 21), noBits(8), bit(9, 23),
                                                    bits(10, 24, 29), noBits(11), bit(12, 31)>;
    using tDI_FilterRegisterLo =               tReg<tRegister, row(kDI_FilterRegisterLo,               0x1C, 32, kShadowedWriteOnly),
                                                    fieldRun(1, 16, 0, 2)>;   // field n: port line n - 1
    using tDI_FilterRegisterHi =               tReg<tRegister, row(kDI_FilterRegisterHi,               0x20, 32, kShadowedWriteOnly),
                                                    fieldRun(1, 16, 0, 2)>;   // field n: port line n + 15

    using tRegisters = tRegisterList<
        tDI_ChangeDetectStatusRegister, tDI_ChangeIrqRE_Register, tDI_ChangeDetectLatchedDI_Register,
        tDI_ChangeIrqFE_Register, tDI_ChangeDetectLatchedKOL_Register, tKOL_ChangeIrq_Register,
        tDI_ChangeDetectIRQ_Register, tDI_ChangeDetectSP_Register, tDI_DMA_Select_Register,
        tStatic_Digital_Input_Register, tDI_Personality_Register, tDI_FIFO_St_Register, tDI_Mode_Register,
        tDI_FIFO_Data_Register, tDI_FIFO_Data_Register16, tDI_FIFO_Data_Register8, tDI_Mask_Enable_Register,
        tDI_Trigger_Select_Register, tDI_FilterRegisterLo, tDI_FilterRegisterHi>;
};

extern template class tRegisterMap<tDITable>;

class tDI final : public tRegisterMap<tDITable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
