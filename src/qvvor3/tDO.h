#pragma once
// Register map of one controller's digital-output block: the 32 port lines'
// static output, direction and watchdog registers, the FIFO, DMA, trigger and
// mode registers, and the output timing engine at block offset 0x34.

#include "qvvor3/tOutTimer.h"
#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

namespace nDO {
// The DMA channel selected for the output FIFO; the map stores the value's low
// four bits and gives them no meaning.
enum tDO_DMA_Select_t : uint32_t {};
} // namespace nDO

struct tDOTable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tDO", .blockSize = 0x84};
    using tRegister = tRegisterBase<kInfo>;
    using tEmbeddedTimer = tOutTimer;
    static constexpr uint32_t kEmbeddedTimerBase = 0x34;
    // Writes of the direct 32-bit registers by address.
    using tReg32IODirect32 = tDirectIO<uint32_t>;

    enum tId : uint32_t {
        kDO_FIFO_St_Register,
        kQOLT_DIO_Enable_Register,
        kCDO_DMA_Select_Register,
        kStatic_Digital_Output_Register,
        kDIO_Direction_Register,
        kCDO_FIFO_Data_Register,
        kDO_Mask_Enable_Register,
        kDO_Mode_Register,
        kDO_Trigger_Select_Register,
        kDO_DirectDataRegister,
        kDO_CVEB_DirectDataRegister,
        kDO_WDT_SafeStateRegister,
        kDO_WDT_ModeSelect1_Register,
        kDO_WDT_ModeSelect2_Register,
        kDO_ProgFIFO_Flag_Register,
    };

    // Offset 0x00 reads the FIFO status (32 bits) and takes 8-bit writes of
    // the enable register; the DMA select at 0x02 lies inside the status word.
    //
    //                                              tId                                offset width access
    using tDO_FIFO_St_Register =            tReg<tRegister, row(kDO_FIFO_St_Register,            0x00, 32, kShadowedReadOnly).sharesOffset(),
                                                 bits(1, 0, 15)>;
    using tQOLT_DIO_Enable_Register =       tReg<tRegister, row(kQOLT_DIO_Enable_Register,       0x00,  8, kShadowedWriteOnly).sharesOffset(),
                                                 bit(1, 0), bit(2, 1), bit(3, 2)>;
    struct tCDO_DMA_Select_Register final : tRegCore<tRegister, row(kCDO_DMA_Select_Register, 0x02, 8, kShadowedWriteOnly).sharesOffset(),
                                                 noBits(1), bits(2, 4, 7)> {
        // Keeps the value's low four bits, without a range check.
        void setCDO_DMA_Select(nDO::tDO_DMA_Select_t value, nQVTRAW100::tStatus2* status)
        {
            setFieldDroppingExcessBits<2>(value, status);
        }
    };
    using tStatic_Digital_Output_Register = tReg<tRegister, row(kStatic_Digital_Output_Register, 0x04, 32, kShadowedWriteOnly).resetTo(0),
                                                 bits(1, 0, 31)>;   // line n is bit n
    using tDIO_Direction_Register =         tReg<tRegister, row(kDIO_Direction_Register,         0x08, 32, kShadowedWriteOnly).resetTo(0),
                                                 bitRun(1, 32, 0)>;  // field n + 1 is line n
    using tCDO_FIFO_Data_Register =         tReg<tRegister, row(kCDO_FIFO_Data_Register,         0x0C, 32, kDirectWriteOnly),
                                                 bits(1, 0, 31)>;
    using tDO_Mask_Enable_Register =        tReg<tRegister, row(kDO_Mask_Enable_Register,        0x10, 32, kShadowedWriteOnly),
                                                 bits(1, 0, 31)>;
    using tDO_Mode_Register =               tReg<tRegister, row(kDO_Mode_Register,               0x14, 32, kShadowedWriteOnly),
                                                 bit(1, 0), bit(2, 1), noBits(3), bits(4, 12, 13), bits(5, 14, 15)>;
    // Three lanes: A bits 8-15, B bits 16-23, C bits 25-31.
    using tDO_Trigger_Select_Register =     tReg<tRegister, row(kDO_Trigger_Select_Register,     0x18, 32, kShadowedWriteOnly),
                                                 noBits(1), bit(2, 8), bit(3, 9), bits(4, 10, 15),
                                                 bit(5, 16), bit(6, 17), bits(7, 18, 23),
                                                 noBits(8), bit(9, 25), bits(10, 26, 31)>;
    using tDO_DirectDataRegister =          tReg<tRegister, row(kDO_DirectDataRegister,          0x1C, 32, kDirectWriteOnly),
                                                 bits(1, 0, 31)>;
    using tDO_CVEB_DirectDataRegister =     tReg<tRegister, row(kDO_CVEB_DirectDataRegister,     0x20, 32, kDirectWriteOnly),
                                                 bits(1, 0, 31)>;
    using tDO_WDT_SafeStateRegister =       tReg<tRegister, row(kDO_WDT_SafeStateRegister,       0x24, 32, kShadowedWriteOnly),
                                                 bits(1, 0, 31)>;   // line n is bit n
    using tDO_WDT_ModeSelect1_Register =    tReg<tRegister, row(kDO_WDT_ModeSelect1_Register,    0x28, 32, kShadowedWriteOnly),
                                                 fieldRun(1, 16, 0, 2)>;   // field n + 1: mode of line n
    using tDO_WDT_ModeSelect2_Register =    tReg<tRegister, row(kDO_WDT_ModeSelect2_Register,    0x2C, 32, kShadowedWriteOnly),
                                                 fieldRun(1, 16, 0, 2)>;   // field n + 1: mode of line 16 + n
    using tDO_ProgFIFO_Flag_Register =      tReg<tRegister, row(kDO_ProgFIFO_Flag_Register,      0x30, 16, kDirectWriteOnly),
                                                 bits(1, 0, 11)>;

    using tRegisters = tRegisterList<
        tDO_FIFO_St_Register, tQOLT_DIO_Enable_Register, tCDO_DMA_Select_Register, tStatic_Digital_Output_Register,
        tDIO_Direction_Register, tCDO_FIFO_Data_Register, tDO_Mask_Enable_Register, tDO_Mode_Register,
        tDO_Trigger_Select_Register, tDO_DirectDataRegister, tDO_CVEB_DirectDataRegister, tDO_WDT_SafeStateRegister,
        tDO_WDT_ModeSelect1_Register, tDO_WDT_ModeSelect2_Register, tDO_ProgFIFO_Flag_Register>;
};

extern template class tRegisterMap<tDOTable>;

class tDO final : public tRegisterMap<tDOTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
