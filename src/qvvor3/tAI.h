/*
 * Describes the analog-input block as constant table data that tRegisterMap is instantiated over.
 * tAITable gathers the map settings in kInfo, the register ids, one register type per hardware row
 * with its field list, an eight-element array of byte registers, the ordered register list and the
 * report lines keyed by id. Every register type takes kInfo through tRegister, so the map settings
 * apply to all of them. tTableOf ties kInfo back to tAITable, and tAI is the concrete map class,
 * instantiated once in the matching source file.
 */
#pragma once
// Register map of a controller's analog-input block: the configuration FIFO,
// polarity, data FIFO, the serial converter protocol and control registers,
// converter configuration, eight static-control bytes, data mode, trigger
// selects, end of convert, and the input timing engine at block offset 0x40.
// On these boards the static-control bytes and the converter configuration
// carry the ports' logic levels.

#include "qvvor3/tInTimer.h"
#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

// Has no data members, only type aliases, ids and constants.
struct tAITable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tAI", .blockSize = 0x90, .registerArrays = true,
                                    .lockAllTakesSpareArgument = true, .refreshAnswersValue = true, .maskForAnswers32BitOnes = true,
                                    .lines = {.markDirty = 249, .isDirty = 236, .markClean = 262}};
    using tRegister = tRegisterBase<kInfo>;
    using tEmbeddedTimer = tInTimer;
    // The registers listed here end at 0x37 (End of Convert is four bytes at 0x34), so 0x38 to
    // 0x3F belong to no row.
    static constexpr uint32_t kEmbeddedTimerBase = 0x40;

    // Ids count up from 0 in declaration order, so Config FIFO Data is 14. Inserting an id shifts
    // every later id, and with it the keys of the report-line table.
    enum tId : uint32_t {
        // Fields 1 to 23 are bits 0 to 22 and field 25 is bit 31. Bits 23 to 30 belong to no
        // field. With offsetFor left at kByRule, it reports at maskFor 1080 plus 12, which is
        // 1092.
        kAI_Config_FIFO_Bypass_Register,
        kAI_Config_FIFO_Status_Register,
        // Fields 2, 4, 6, 8, 11 and 13 have no bits and are refused with -50003. Bits 3, 7, 9 to
        // 11, 15, 16, 24 and 28 lie in no field.
        kAI_Config_Polarity_Register,
        kAI_Data_FIFO_Status_Register,
        // Direct read-only, so every read goes to the hardware at once. Its entry sets only two
        // lines, so the other lines report as 0, except offsetFor, which by rule is 1613 plus 12,
        // or 1625.
        kAI_FIFO_Data_Register,
        // Reads the low 16 bits at offset 0x08, alongside the 32-bit FIFO data read and the
        // written clock protocol.
        kAI_FIFO_Data_Register16,
        kAI_Serial_Clock_Protocol_Register,
        kAI_Serial_CS_Protocol_Register,
        kAI_Serial_Data_Input_Protocol_Register,
        // The 16-bit registers from 0x14 to 0x1E are packed two bytes apart. Here fields 2 to 8
        // are bits 1 to 7, field 9 is bits 8 to 12, and field 11 is bit 14.
        kAI_Serial_Control_Register,
        kAI_Serial_Conversion_Count_Register,
        // The reset value 0x0303 sets both byte fields to 3: bits 0 to 7 and bits 8 to 15.
        kAI_Serial_Clock_Counter_Register,
        // Traced through the fields, the reset value 0x000C gives field 2 (bits 1 to 3) the value
        // 6 and field 3 (bit 4) the value 0.
        kAI_ADC_Configuration_Register,
        // Direct write-only with no reset value, so writes go out at once. Its entry leaves
        // setFieldFirst at 0.
        kAI_ProgFIFO_Flag_Register,
        // Seven fields cover bits 0 to 14, and bit 15 has no field.
        kAI_Config_FIFO_Data_Register,
        // Element i has id 15 + i and, by its array row, address 0x20 + i. Element 7 is therefore
        // id 22 at 0x27, filling exactly the gap between 0x1F and Data Mode at 0x28. Its group
        // lock is 1, as it is the only array.
        kAI_Static_Control_0 = 15,   // 8 elements
        // 23 is 15 plus the array's eight elements. Changing the element count means changing this
        // value too.
        kAI_Data_Mode_Register = 23,
        // The selector of lane n is field 3n - 2, at bits 8(n - 1) to 8(n - 1) + 5. Fields 8 and
        // 11 have no bits, so lanes 3 and 4 have one flag each.
        kAI_Trigger_Select_Register,
        // Field 1 has no bits. Field 2 sits at bits 16 to 21, the same position as lane 3's
        // selector in the first register.
        kAI_Trigger_Select_Register2,
        // The last id is 26. Its single field spans all 32 bits, and its entry gives both
        // undefined-field lines explicitly instead of first check lines.
        kAI_End_of_Convert_Register,
    };

    // Offsets carrying more than one register: 0x00 (bypass written,
    // configuration-FIFO status read), 0x04 (polarity written, data-FIFO status
    // read) and 0x08 (serial clock protocol written, FIFO data read as 32 or 16 bits).
    //
    //                                               tId                                  offset width access
    using tAI_Config_FIFO_Bypass_Register = tReg<tRegister, row(kAI_Config_FIFO_Bypass_Register, 0x00, 32, kShadowedWriteOnly).sharesOffset(),
                                bitRun(1, 23, 0), noBits(24), bit(25, 31)>;
    using tAI_Config_FIFO_Status_Register = tReg<tRegister, row(kAI_Config_FIFO_Status_Register, 0x00, 32, kShadowedReadOnly).sharesOffset(),
                                bits(1, 0, 31)>;
    using tAI_Config_Polarity_Register = tReg<tRegister, row(kAI_Config_Polarity_Register,     0x04, 32, kShadowedWriteOnly).sharesOffset().resetTo(0),
                                bits(1, 0, 2), noBits(2), bits(3, 4, 6), noBits(4), bit(5, 8), noBits(6), bits(7, 12, 14),
                                noBits(8), bits(9, 17, 19), bits(10, 20, 23), noBits(11), bits(12, 25, 27), noBits(13),
                                bits(14, 29, 30)>;
    using tAI_Data_FIFO_Status_Register = tReg<tRegister, row(kAI_Data_FIFO_Status_Register,   0x04, 32, kShadowedReadOnly).sharesOffset(),
                                bits(1, 0, 31)>;
    using tAI_FIFO_Data_Register = tReg<tRegister, row(kAI_FIFO_Data_Register,                 0x08, 32, kDirectReadOnly).sharesOffset(),
                                bits(1, 0, 31)>;
    using tAI_FIFO_Data_Register16 = tReg<tRegister, row(kAI_FIFO_Data_Register16,             0x08, 16, kDirectReadOnly).sharesOffset(),
                                bits(1, 0, 15)>;
    using tAI_Serial_Clock_Protocol_Register = tReg<tRegister, row(kAI_Serial_Clock_Protocol_Register, 0x08, 32, kShadowedWriteOnly).sharesOffset().resetTo(0),
                                bits(1, 0, 28), noBits(2), bit(3, 30), bit(4, 31)>;
    using tAI_Serial_CS_Protocol_Register = tReg<tRegister, row(kAI_Serial_CS_Protocol_Register, 0x0C, 32, kShadowedWriteOnly).resetTo(0),
                                bits(1, 0, 28), bit(2, 29), bit(3, 30), bit(4, 31)>;
    using tAI_Serial_Data_Input_Protocol_Register = tReg<tRegister, row(kAI_Serial_Data_Input_Protocol_Register, 0x10, 32, kShadowedWriteOnly).resetTo(0),
                                bits(1, 0, 28)>;
    using tAI_Serial_Control_Register = tReg<tRegister, row(kAI_Serial_Control_Register,       0x14, 16, kShadowedWriteOnly).resetTo(0),
                                noBits(1), bitRun(2, 8, 1), bits(9, 8, 12), noBits(10), bit(11, 14)>;
    using tAI_Serial_Conversion_Count_Register = tReg<tRegister, row(kAI_Serial_Conversion_Count_Register, 0x16, 16, kShadowedWriteOnly).resetTo(0),
                                bits(1, 0, 15)>;
    using tAI_Serial_Clock_Counter_Register = tReg<tRegister, row(kAI_Serial_Clock_Counter_Register, 0x18, 16, kShadowedWriteOnly).resetTo(0x0303),
                                bits(1, 0, 7), bits(2, 8, 15)>;
    using tAI_ADC_Configuration_Register = tReg<tRegister, row(kAI_ADC_Configuration_Register, 0x1A, 16, kShadowedWriteOnly).resetTo(0x000C),
                                noBits(1), bits(2, 1, 3), bit(3, 4), bits(4, 5, 6), noBits(5), bit(6, 8), noBits(7), bit(8, 11),
                                bit(9, 12)>;
    using tAI_ProgFIFO_Flag_Register = tReg<tRegister, row(kAI_ProgFIFO_Flag_Register,          0x1C, 16, kDirectWriteOnly),
                                bits(1, 0, 11)>;
    using tAI_Config_FIFO_Data_Register = tReg<tRegister, row(kAI_Config_FIFO_Data_Register,    0x1E, 16, kShadowedWriteOnly),
                                bits(1, 0, 3), bits(2, 4, 5), bits(3, 6, 8), bits(4, 9, 11), bit(5, 12), bit(6, 13), bit(7, 14)>;
    // The static-control bytes, one per element (group 1).
    struct tAI_Static_Control_i_t final : tRegElementCore<tRegister, elementRow(8, kShadowedWriteOnly),
                                bit(1, 0)> {
        // Uses the value's bit 0 alone.
        void setAI_Static_Control_i_Bitfield(uint8_t value, nQVTRAW100::tStatus2* status)
        {
            // The element width is 8 bits, matching the uint8_t parameter. Field 1 is bit 0 of the
            // element's byte.
            setFieldDroppingExcessBits<1>(value, status);
        }
    };
    using tAI_Data_Mode_Register = tReg<tRegister, row(kAI_Data_Mode_Register,                  0x28, 32, kShadowedWriteOnly),
                                bits(1, 0, 3), noBits(2), bit(3, 7), bit(4, 8)>;
    // Four lanes, each a six-bit selector with its flags.
    using tAI_Trigger_Select_Register = tReg<tRegister, row(kAI_Trigger_Select_Register,        0x2C, 32, kShadowedWriteOnly),
                                bits(1, 0, 5), bit(2, 6), bit(3, 7), bits(4, 8, 13), bit(5, 14), bit(6, 15), bits(7, 16, 21),
                                noBits(8), bit(9, 23), bits(10, 24, 29), noBits(11), bit(12, 31)>;
    using tAI_Trigger_Select_Register2 = tReg<tRegister, row(kAI_Trigger_Select_Register2,      0x30, 32, kShadowedWriteOnly),
                                noBits(1), bits(2, 16, 21), bit(3, 22), bit(4, 23)>;
    using tAI_End_of_Convert_Register = tReg<tRegister, row(kAI_End_of_Convert_Register,        0x34, 32, kShadowedWriteOnly).resetTo(0),
                                bits(1, 0, 31)>;

    using tRegisters = tRegisterList<
        tAI_Config_FIFO_Bypass_Register, tAI_Config_FIFO_Status_Register, tAI_Config_Polarity_Register,
        tAI_Data_FIFO_Status_Register, tAI_FIFO_Data_Register, tAI_FIFO_Data_Register16, tAI_Serial_Clock_Protocol_Register,
        tAI_Serial_CS_Protocol_Register, tAI_Serial_Data_Input_Protocol_Register, tAI_Serial_Control_Register,
        tAI_Serial_Conversion_Count_Register, tAI_Serial_Clock_Counter_Register, tAI_ADC_Configuration_Register,
        tAI_ProgFIFO_Flag_Register, tAI_Config_FIFO_Data_Register,
        tRegArray<tAI_Static_Control_i_t, arrayRow(kAI_Static_Control_0, 8, 0x20, 1, 1)>,
        tAI_Data_Mode_Register, tAI_Trigger_Select_Register, tAI_Trigger_Select_Register2, tAI_End_of_Convert_Register>;

    // The lines the refusals report at, by register id (an array: the id of
    // its first element).
    static constexpr tLinesOf kReportLines[] = {
        {kAI_Config_FIFO_Bypass_Register,         {.setFieldFirst = 475, .writeFieldFirst = 846, .getFieldUndefined = 827, .readFieldUndefined = 1076, .maskFor = 1080}},
        {kAI_Config_FIFO_Status_Register,         {.setFieldUndefined = 1170, .getFieldUndefined = 1192, .readFieldUndefined = 1211, .maskFor = 1162}},
        {kAI_Config_Polarity_Register,            {.setFieldFirst = 1270, .writeFieldFirst = 1419, .getFieldUndefined = 1398, .readFieldUndefined = 1507, .maskFor = 1479}},
        {kAI_Data_FIFO_Status_Register,           {.setFieldUndefined = 1579, .getFieldUndefined = 1601, .readFieldUndefined = 1620, .maskFor = 1561}},
        {kAI_FIFO_Data_Register,                  {.readFieldUndefined = 1663, .maskFor = 1613}},
        {kAI_FIFO_Data_Register16,                {.readFieldUndefined = 1706, .maskFor = 1665}},
        {kAI_Serial_Clock_Protocol_Register,      {.setFieldFirst = 1765, .writeFieldFirst = 1844, .getFieldUndefined = 1823, .readFieldUndefined = 1887, .maskFor = 1847}},
        {kAI_Serial_CS_Protocol_Register,         {.setFieldFirst = 1952, .writeFieldFirst = 2045, .getFieldUndefined = 2024, .readFieldUndefined = 2097, .maskFor = 2056}},
        {kAI_Serial_Data_Input_Protocol_Register, {.setFieldFirst = 2162, .writeFieldFirst = 2213, .getFieldUndefined = 2192, .readFieldUndefined = 2238, .maskFor = 2184}},
        {kAI_Serial_Control_Register,             {.setFieldFirst = 2293, .writeFieldFirst = 2463, .getFieldUndefined = 2445, .readFieldUndefined = 2569, .maskFor = 2528}},
        {kAI_Serial_Conversion_Count_Register,    {.setFieldFirst = 2644, .writeFieldFirst = 2702, .getFieldUndefined = 2684, .readFieldUndefined = 2736, .maskFor = 2656}},
        {kAI_Serial_Clock_Counter_Register,       {.setFieldFirst = 2791, .writeFieldFirst = 2863, .getFieldUndefined = 2845, .readFieldUndefined = 2906, .maskFor = 2811}},
        {kAI_ADC_Configuration_Register,          {.setFieldFirst = 2963, .writeFieldFirst = 3091, .getFieldUndefined = 3073, .readFieldUndefined = 3170, .maskFor = 3074}},
        {kAI_ProgFIFO_Flag_Register,              {.writeFieldFirst = 3232, .maskFor = 3140}},
        {kAI_Config_FIFO_Data_Register,           {.setFieldFirst = 3302, .writeFieldFirst = 3444, .getFieldUndefined = 3426, .readFieldUndefined = 3532, .maskFor = 3430}},
        {kAI_Static_Control_0,                    {.setFieldFirst = 3604, .writeFieldFirst = 3662, .getFieldUndefined = 3644, .readFieldUndefined = 3696, .maskFor = 3585}},
        {kAI_Data_Mode_Register,                  {.setFieldFirst = 3755, .writeFieldFirst = 3834, .getFieldUndefined = 3813, .readFieldUndefined = 3877, .maskFor = 3767}},
        {kAI_Trigger_Select_Register,             {.setFieldFirst = 3942, .writeFieldFirst = 4119, .getFieldUndefined = 4098, .readFieldUndefined = 4225, .maskFor = 4138}},
        {kAI_Trigger_Select_Register2,            {.setFieldFirst = 4306, .writeFieldFirst = 4385, .getFieldUndefined = 4364, .readFieldUndefined = 4428, .maskFor = 4320}},
        {kAI_End_of_Convert_Register,             {.setFieldUndefined = 4495, .writeFieldUndefined = 4538, .getFieldUndefined = 4517, .readFieldUndefined = 4557, .maskFor = 4448}},
    };
};

// Maps this kInfo back to tAITable, so a lookup keyed by the settings yields the whole table.
template <>
struct tTableOf<tAITable::kInfo> {
    using type = tAITable;
};

// Stops other translation units that include this header from instantiating the map themselves.
// They use the single explicit instantiation in the source file.
extern template class tRegisterMap<tAITable>;

// Inherits every constructor of tRegisterMap unchanged and adds no members.
class tAI final : public tRegisterMap<tAITable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
