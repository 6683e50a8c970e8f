#pragma once
// Register map of a controller's analog-output block: the converter shadow
// words and direct data words, the channel-order FIFO, trigger select, the
// configuration bank, the serial converter interface, the output FIFO, DMA
// select, calibration, converter configuration and polarity, and the output
// timing engine at block offset 0x70.

#include "qvvor3/tOutTimer.h"
#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

namespace nAO {
// The DMA channel selected for the output FIFO; the map stores the value's low
// four bits and gives them no meaning.
enum tAO_DMA_Select_t : uint32_t {};
} // namespace nAO

struct tAOTable {
    // The block's own registers end at 0x6F; the timing engine's end the block.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tAO", .blockSize = 0x70 + 0x36,
                                    .registerArrays = true, .lockAllTakesSpareArgument = true, .refreshAnswersValue = true, .maskForAnswers32BitOnes = true,
                                    .lines = {.markDirty = 249, .isDirty = 236, .markClean = 262}};
    using tRegister = tRegisterBase<kInfo>;
    using tEmbeddedTimer = tOutTimer;
    static constexpr uint32_t kEmbeddedTimerBase = 0x70;
    // Writes of the direct 32-bit registers by address.
    using tReg32IODirect32 = tDirectIO<uint32_t>;

    enum tId : uint32_t {
        kAO_DacShadow_0 = 0,        // 8 elements
        kAO_Direct_Data_0 = 8,      // 16 elements
        kAO_Order_Config_Data_Register = 24,
        kAO_Config_Control_Register,
        kAO_Trigger_Select_Register,
        kAO_Config_Bank_0 = 27,     // 8 elements
        kAO_Serial_Control_Register = 35,
        kAO_Serial_Clock_Counter_Register,
        kAO_FIFO_Data_Register,
        kAO_FIFO_Status_Register,
        kAO_Serial_Data_Structure_0_Register,
        kAO_Serial_Data_Structure_1_Register,
        kAO_Serial_Data_Structure_2_Register,
        kAO_DMA_Select_Register,
        kAO_Serial_Status_Register,
        kAO_Calibration_Register,
        kAO_DAC_Config_Register,
        kAO_Polarity_Config_Register,
        kAO_ProgFIFO_Flag_Register,
    };

    // Offsets written by one register and read by another: 0x00-0x1C (direct
    // data element i written, converter shadow element i read), 0x58 (FIFO
    // data / FIFO status) and 0x68 (DMA select / serial status).
    //
    // Array elements: converter shadows (group 1), direct data (group 2),
    // configuration bank (group 3).
    using tAO_DacShadow_t = tRegElement<tRegister, elementRow(32, kShadowedReadOnly).sharesOffset(),
                                bits(1, 0, 31)>;
    using tAO_Direct_Data_t = tRegElement<tRegister, elementRow(32, kDirectWriteOnly).sharesOffset(),
                                bits(1, 0, 31)>;
    using tAO_Config_Bank_t = tRegElement<tRegister, elementRow(8, kShadowedWriteOnly),
                                bitRun(1, 8, 0)>;

    //                                               tId                                    offset width access
    using tAO_Order_Config_Data_Register = tReg<tRegister, row(kAO_Order_Config_Data_Register, 0x40, 32, kDirectWriteOnly),
                                bits(1, 0, 3)>;
    using tAO_Config_Control_Register = tReg<tRegister, row(kAO_Config_Control_Register,    0x44, 32, kDirectWriteOnly),
                                bit(1, 0)>;
    // Three lanes: A bits 8-15, B bits 16-23, C bits 25-31.
    using tAO_Trigger_Select_Register = tReg<tRegister, row(kAO_Trigger_Select_Register,    0x48, 32, kShadowedWriteOnly),
                                noBits(1), bit(2, 8), bit(3, 9), bits(4, 10, 15), bit(5, 16), bit(6, 17), bits(7, 18, 23),
                                noBits(8), bit(9, 25), bits(10, 26, 31)>;
    using tAO_Serial_Control_Register = tReg<tRegister, row(kAO_Serial_Control_Register,    0x54, 16, kShadowedWriteOnly).resetTo(0),
                                bit(1, 0), bit(2, 1), noBits(3), bit(4, 3), noBits(5), bit(6, 6), bit(7, 7), bits(8, 8, 12),
                                noBits(9), bit(10, 14)>;
    using tAO_Serial_Clock_Counter_Register = tReg<tRegister, row(kAO_Serial_Clock_Counter_Register, 0x56, 16, kShadowedWriteOnly).resetTo(0),
                                bits(1, 0, 7), bits(2, 8, 15)>;
    using tAO_FIFO_Data_Register = tReg<tRegister, row(kAO_FIFO_Data_Register,              0x58, 32, kDirectWriteOnly).sharesOffset(),
                                bits(1, 0, 31)>;
    using tAO_FIFO_Status_Register = tReg<tRegister, row(kAO_FIFO_Status_Register,          0x58, 32, kShadowedReadOnly).sharesOffset(),
                                bits(1, 0, 31)>;
    // The three serial data-structure registers share one table: eight
    // four-bit lanes, each a three-bit field and a one-bit field.
    template <tRegisterRow kRow>
    using tSerialDataStructure = tReg<tRegister, kRow,
                                bits(1, 0, 2), bit(2, 3), bits(3, 4, 6), bit(4, 7), bits(5, 8, 10), bit(6, 11),
                                bits(7, 12, 14), bit(8, 15), bits(9, 16, 18), bit(10, 19), bits(11, 20, 22), bit(12, 23),
                                bits(13, 24, 26), bit(14, 27), bits(15, 28, 30), bit(16, 31)>;
    using tAO_Serial_Data_Structure_0_Register = tSerialDataStructure<row(kAO_Serial_Data_Structure_0_Register, 0x5C, 32, kShadowedWriteOnly).resetTo(0)>;
    using tAO_Serial_Data_Structure_1_Register = tSerialDataStructure<row(kAO_Serial_Data_Structure_1_Register, 0x60, 32, kShadowedWriteOnly).resetTo(0)>;
    using tAO_Serial_Data_Structure_2_Register = tSerialDataStructure<row(kAO_Serial_Data_Structure_2_Register, 0x64, 32, kShadowedWriteOnly).resetTo(0)>;
    struct tAO_DMA_Select_Register final : tRegCore<tRegister, row(kAO_DMA_Select_Register, 0x68, 8, kShadowedWriteOnly).sharesOffset(),
                                noBits(1), bits(2, 4, 7)> {
        // Keeps the value's low four bits, without a range check.
        void setAO_DMA_Select(nAO::tAO_DMA_Select_t value, nQVTRAW100::tStatus2* status)
        {
            setFieldDroppingExcessBits<2>(value, status);
        }
    };
    using tAO_Serial_Status_Register = tReg<tRegister, row(kAO_Serial_Status_Register,      0x68,  8, kShadowedReadOnly).sharesOffset(),
                                bitRun(1, 8, 0)>;
    struct tAO_Calibration_Register final : tRegCore<tRegister, row(kAO_Calibration_Register, 0x69, 8, kShadowedWriteOnly),
                                bit(1, 0)> {
        // Uses the value's bit 0 alone.
        void setAO_RefGround(uint8_t value, nQVTRAW100::tStatus2* status) { setFieldDroppingExcessBits<1>(value, status); }
    };
    using tAO_DAC_Config_Register = tReg<tRegister, row(kAO_DAC_Config_Register,            0x6A, 16, kShadowedWriteOnly).resetTo(0x0100),
                                noBits(1), bits(2, 1, 3), noBits(3), bits(4, 5, 7), bits(5, 8, 10), bit(6, 11), bit(7, 12),
                                bits(8, 13, 14)>;
    using tAO_Polarity_Config_Register = tReg<tRegister, row(kAO_Polarity_Config_Register,  0x6C, 16, kShadowedWriteOnly).resetTo(0x1000),
                                bitRun(1, 4, 0), noBits(5), bit(6, 12)>;
    using tAO_ProgFIFO_Flag_Register = tReg<tRegister, row(kAO_ProgFIFO_Flag_Register,      0x6E, 16, kDirectWriteOnly),
                                bits(1, 0, 11)>;

    using tRegisters = tRegisterList<
        tRegArray<tAO_DacShadow_t, arrayRow(kAO_DacShadow_0, 8, 0x00, 4, 1)>,
        tRegArray<tAO_Direct_Data_t, arrayRow(kAO_Direct_Data_0, 16, 0x00, 4, 2)>,
        tAO_Order_Config_Data_Register, tAO_Config_Control_Register, tAO_Trigger_Select_Register,
        tRegArray<tAO_Config_Bank_t, arrayRow(kAO_Config_Bank_0, 8, 0x4C, 1, 3)>,
        tAO_Serial_Control_Register, tAO_Serial_Clock_Counter_Register, tAO_FIFO_Data_Register, tAO_FIFO_Status_Register,
        tAO_Serial_Data_Structure_0_Register, tAO_Serial_Data_Structure_1_Register, tAO_Serial_Data_Structure_2_Register,
        tAO_DMA_Select_Register, tAO_Serial_Status_Register, tAO_Calibration_Register, tAO_DAC_Config_Register,
        tAO_Polarity_Config_Register, tAO_ProgFIFO_Flag_Register>;

    // The lines the refusals report at, by register id (an array: the id of
    // its first element).
    static constexpr tLinesOf kReportLines[] = {
        {kAO_DacShadow_0,                      {.setFieldUndefined = 591, .getFieldUndefined = 613, .readFieldUndefined = 632, .maskFor = 549}},
        {kAO_Direct_Data_0,                    {.writeFieldUndefined = 680, .maskFor = 629}},
        {kAO_Config_Bank_0,                    {.setFieldFirst = 1162, .writeFieldFirst = 1318, .getFieldUndefined = 1300, .readFieldUndefined = 1415, .maskFor = 1422}},
        {kAO_Order_Config_Data_Register,       {.writeFieldFirst = 727, .maskFor = 695}},
        {kAO_Config_Control_Register,          {.writeFieldFirst = 782, .maskFor = 761}},
        {kAO_Trigger_Select_Register,          {.setFieldFirst = 847, .writeFieldFirst = 996, .getFieldUndefined = 975, .readFieldUndefined = 1084, .maskFor = 1078}},
        {kAO_Serial_Control_Register,          {.setFieldFirst = 1484, .writeFieldFirst = 1626, .getFieldUndefined = 1608, .readFieldUndefined = 1714, .maskFor = 1712}},
        {kAO_Serial_Clock_Counter_Register,    {.setFieldFirst = 1787, .writeFieldFirst = 1859, .getFieldUndefined = 1841, .readFieldUndefined = 1902, .maskFor = 1867}},
        {kAO_FIFO_Data_Register,               {.writeFieldUndefined = 1953, .maskFor = 1933}},
        {kAO_FIFO_Status_Register,             {.setFieldUndefined = 1999, .getFieldUndefined = 2021, .readFieldUndefined = 2040, .maskFor = 2015}},
        {kAO_Serial_Data_Structure_0_Register, {.setFieldFirst = 2099, .writeFieldFirst = 2360, .getFieldUndefined = 2339, .readFieldUndefined = 2520, .maskFor = 2548}},
        {kAO_Serial_Data_Structure_1_Register, {.setFieldFirst = 2609, .writeFieldFirst = 2870, .getFieldUndefined = 2849, .readFieldUndefined = 3030, .maskFor = 3081}},
        {kAO_Serial_Data_Structure_2_Register, {.setFieldFirst = 3119, .writeFieldFirst = 3380, .getFieldUndefined = 3359, .readFieldUndefined = 3540, .maskFor = 3614}},
        {kAO_DMA_Select_Register,              {.setFieldFirst = 3625, .writeFieldFirst = 3683, .getFieldUndefined = 3665, .readFieldUndefined = 3717, .maskFor = 3742}},
        {kAO_Serial_Status_Register,           {.setFieldFirst = 3759, .getFieldUndefined = 3897, .readFieldUndefined = 3923, .maskFor = 3957}},
        {kAO_Calibration_Register,             {.setFieldFirst = 3992, .writeFieldFirst = 4050, .getFieldUndefined = 4032, .readFieldUndefined = 4084, .maskFor = 4085}},
        {kAO_DAC_Config_Register,              {.setFieldFirst = 4139, .writeFieldFirst = 4267, .getFieldUndefined = 4249, .readFieldUndefined = 4346, .maskFor = 4348}},
        {kAO_Polarity_Config_Register,         {.setFieldFirst = 4415, .writeFieldFirst = 4529, .getFieldUndefined = 4511, .readFieldUndefined = 4599, .maskFor = 4584}},
        {kAO_ProgFIFO_Flag_Register,           {.writeFieldFirst = 4655, .maskFor = 4650}},
    };
};

template <>
struct tTableOf<tAOTable::kInfo> {
    using type = tAOTable;
};

extern template class tRegisterMap<tAOTable>;

class tAO final : public tRegisterMap<tAOTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
