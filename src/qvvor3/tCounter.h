/*
 * Describes the counter block's registers as compile-time rows and hands them to tRegisterMap,
 * whose code tCounter inherits unchanged. tCounterTable holds the map info, the id enum, one type
 * per register and the tRegisters list. Each register type is built from a row (id, offset, width,
 * access) plus its field layout. The list must run in id order, and kReportLines gives report
 * lines per id. The tTableOf specialization lets code holding only kInfo find this table again. A
 * new register needs a new id, a row type, a list entry at the same position and a kReportLines
 * entry.
 */
#pragma once
// Register map of one general-purpose counter block: command, mode, load and
// save, status, FIFO, DMA, sample-clock, auxiliary-counter, interrupt,
// status-push and encoder-select registers in a window of 0x40 bytes. Most
// write registers share their address with a read register; the counter
// interrupt dispatchers write the two interrupt registers directly.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

namespace nCounter {
// The DMA channel selected for the counter's FIFO; the map stores the value's
// low four bits and gives them no meaning.
enum tGi_DMA_Select_t : uint32_t {};
} // namespace nCounter

// Every row is 16 or 32 bits at an offset that is a multiple of its width. The furthest end is
// 0x3E + 2 = 0x40, exactly kInfo.blockSize, so a row placed past 0x3E, or widened at 0x3E, fails
// the block-fit check.
struct tCounterTable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tCounter", .blockSize = 0x40,
                                    .maskForAnswers32BitOnes = true,
                                    .lines = {.markDirty = 169}};
    using tRegister = tRegisterBase<kInfo>;
    // Writes of the direct 32-bit registers (FIFO data, automatic load) by address.
    using tReg32IODirect32 = tDirectIO<uint32_t>;

    // Ids 0 to 27 index both tRegisters and kReportLines. A read register and a write register
    // that share an address still get separate ids.
    enum tId : uint32_t {
        // Id 0 is a 16-bit write at 0x00. Its mask 0xE295 covers the bit of every field it defines
        // (bits 0, 2, 4, 7, 9, 13, 14 and 15), so every command bit is a strobe.
        kGi_Command_Register,
        // Id 1 is a write at 0x02. Fields 1-7 fill bits 0-11, and bitRun(8, 11, 12) puts fields
        // 8-11 on bits 12-15, using all sixteen bits.
        kGi_Mode_Register,
        // Id 2 is a 32-bit read at 0x04, the address of the load A write (id 3). Both rows say
        // sharesOffset, so the overlap check accepts them.
        kGi_HW_Save_Register,
        // Id 3 is write-only, so reading 0x04 goes through id 2.
        kGi_Load_A_Register,
        // Id 4 writes load B at 0x08 and comes before the save read (id 5) at the same address,
        // the reverse of the pair at 0x04.
        kGi_Load_B_Register,
        kGi_Save_Register,
        // Id 6 is a 16-bit write at 0x0C; bitRun(4, 6, 13) puts fields 4-6 on bits 13-15.
        kGi_Input_Select_Register,
        // Id 7 is a 32-bit read over 0x0C-0x0F, spanning input select and autoincrement. Its gaps
        // are declared with noBits so the field numbers stay continuous; for example, bitRun(21,
        // 28, 23) puts fields 21-28 on bits 23-30.
        kGi_Status_Register,
        kGi_Autoincrement_Register,
        // Id 9 is a 16-bit write at 0x10, inside the 32-bit FIFO status word's span.
        kGi_Counting_Mode_Register,
        kGi_FifoStatusRegister,
        // Id 11 is a 16-bit write at 0x12; fields 1, 3 and 4 use bit 0, bits 7-12 and bit 13.
        kGi_Second_Gate_Register,
        // Id 12 is a 16-bit write at 0x14; bitRun(7, 9, 12) puts fields 7-9 on bits 12-14.
        kGi_DMA_Config_Register,
        // Id 13 has one 24-bit field, bits 0-23; bits 24-31 of the word at 0x14 belong to no
        // field.
        kGi_SampleClockCountRegister,
        kGi_DMA_Select_Register,
        kGi_RdFifoRegister,
        // Id 16 is a direct write at 0x18, the FIFO read's address, sent by address through
        // tReg32IODirect32.
        kGi_WrFifoRegister,
        // Id 17 is a 16-bit write at 0x1C. Its mask 1u << 11 = 0x0800 covers field 5 alone, and
        // fields 1-4, 6 and 8 are left as written.
        kGi_SampleClockRegister,
        // Id 18 is a 16-bit write at 0x1E; its mask 1u << 8 = 0x0100 clears field 3 alone.
        kGi_AuxCtrRegister,
        kGi_AuxCtrLoadA_Register,
        kGi_AuxCtrLoadB_Register,
        // Id 21 is a direct write at 0x28, the second register tReg32IODirect32 serves.
        kGi_AutomaticLoadRegister,
        // Ids 22 and 23 (0x2C, 0x30) have identical field layouts, so one field number names the
        // same bit in the enable and disable words.
        kGi_Interrupt1_Register,
        kGi_Interrupt2_Register,
        // Id 24 is a 32-bit write at 0x34. fieldRun(2, 14, 6, 2) lays thirteen two-bit fields, 2
        // to 14, over bits 6-31, and field 1 has no bits.
        kGi_StatusPushingEnable_Register,
        // Id 25 is a 32-bit write at 0x38: three six-bit fields start at bits 0, 8 and 16, and
        // fields 2 and 4 mark the gaps.
        kGi_ABZ_Select_Register,
        // Id 26 is a 16-bit write at 0x3C; bitRun(1, 5, 0) gives five one-bit fields on bits 0-4.
        kGi_CYA_Register,
        // Id 27, the last, is a 16-bit write at 0x3E that ends exactly at the 0x40-byte block.
        kGi_Mode2_Register,
    };

    // Read and write registers share 0x04 (save / load A), 0x08 (load B / save)
    // and 0x18 (read / write FIFO); the 32-bit status, FIFO status and sample
    // clock count words at 0x0C, 0x10 and 0x14 each span two 16-bit write
    // registers. Every such row says .sharesOffset(), on purpose.
    //
    //                                             tId                            offset width access
    // Bits 0, 2, 4, 7, 9, 13, 14 and 15 are strobes: each goes out in one write.
    using tGi_Command_Register =          tReg<tRegister, row(kGi_Command_Register,          0x00, 16, kShadowedWriteOnly).clearsAfterWrite(0xE295),
                                               bit(1, 0), noBits(2), bit(3, 2), noBits(4), bit(5, 4), noBits(6), bit(7, 7), noBits(8),
                                               bit(9, 9), noBits(10), bit(11, 13), bit(12, 14), bit(13, 15)>;
    using tGi_Mode_Register =             tReg<tRegister, row(kGi_Mode_Register,             0x02, 16, kShadowedWriteOnly),
                                               bits(1, 0, 1), bit(2, 2), bits(3, 3, 4), bits(4, 5, 6), bit(5, 7), bits(6, 8, 9),
                                               bits(7, 10, 11), bitRun(8, 11, 12)>;
    using tGi_HW_Save_Register =          tReg<tRegister, row(kGi_HW_Save_Register,          0x04, 32, kShadowedReadOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tGi_Load_A_Register =           tReg<tRegister, row(kGi_Load_A_Register,           0x04, 32, kShadowedWriteOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tGi_Load_B_Register =           tReg<tRegister, row(kGi_Load_B_Register,           0x08, 32, kShadowedWriteOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tGi_Save_Register =             tReg<tRegister, row(kGi_Save_Register,             0x08, 32, kShadowedReadOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tGi_Input_Select_Register =     tReg<tRegister, row(kGi_Input_Select_Register,     0x0C, 16, kShadowedWriteOnly).sharesOffset(),
                                               bit(1, 0), bits(2, 1, 6), bits(3, 7, 12), bitRun(4, 6, 13)>;
    using tGi_Status_Register =           tReg<tRegister, row(kGi_Status_Register,           0x0C, 32, kShadowedReadOnly).sharesOffset(),
                                               bit(1, 0), noBits(2), bit(3, 2), noBits(4), bit(5, 4), noBits(6), bit(7, 8), noBits(8),
                                               bitRun(9, 11, 10), noBits(12), bitRun(13, 17, 14), noBits(18), bit(19, 20), noBits(20),
                                               bitRun(21, 28, 23)>;
    // This is a struct rather than an alias so it can add a setter. Field 1 takes bits 0-7 of a
    // 16-bit write at 0x0E, the upper half of the status word's span. The setter passes the status
    // pointer on, so a value of 0x0123 stores 0x23.
    struct tGi_Autoincrement_Register final
        : tRegCore<tRegister, row(kGi_Autoincrement_Register, 0x0E, 16, kShadowedWriteOnly).sharesOffset(),
                   bits(1, 0, 7)> {
        // Keeps the value's low eight bits, without a range check.
        void setGi_Autoincrement(uint16_t value, nQVTRAW100::tStatus2* status) { setFieldDroppingExcessBits<1>(value, status); }
    };
    using tGi_Counting_Mode_Register =    tReg<tRegister, row(kGi_Counting_Mode_Register,    0x10, 16, kShadowedWriteOnly).sharesOffset(),
                                               bits(1, 0, 2), bit(2, 3), bit(3, 4), bits(4, 5, 6), bit(5, 7), bits(6, 8, 13),
                                               bit(7, 14), bit(8, 15)>;
    using tGi_FifoStatusRegister =        tReg<tRegister, row(kGi_FifoStatusRegister,        0x10, 32, kShadowedReadOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tGi_Second_Gate_Register =      tReg<tRegister, row(kGi_Second_Gate_Register,      0x12, 16, kShadowedWriteOnly).sharesOffset(),
                                               bit(1, 0), noBits(2), bits(3, 7, 12), bit(4, 13)>;
    using tGi_DMA_Config_Register =       tReg<tRegister, row(kGi_DMA_Config_Register,       0x14, 16, kShadowedWriteOnly).sharesOffset(),
                                               bit(1, 0), bit(2, 1), noBits(3), bit(4, 3), noBits(5), bits(6, 10, 11), bitRun(7, 9, 12)>;
    using tGi_SampleClockCountRegister =  tReg<tRegister, row(kGi_SampleClockCountRegister,  0x14, 32, kShadowedReadOnly).sharesOffset(),
                                               bits(1, 0, 23)>;
    // Same pattern as autoincrement, for the four-bit field at 0x16. tGi_DMA_Select_t has no
    // enumerators, so any uint32_t can be cast to it and reach this setter.
    struct tGi_DMA_Select_Register final
        : tRegCore<tRegister, row(kGi_DMA_Select_Register, 0x16, 16, kShadowedWriteOnly).sharesOffset(),
                   bits(1, 0, 3)> {
        // Keeps the value's low four bits, without a range check.
        void setGi_DMA_Select(nCounter::tGi_DMA_Select_t value, nQVTRAW100::tStatus2* status)
        {
            // Field 1 spans bits 0-3, so a value of 0x13 keeps 0x3.
            setFieldDroppingExcessBits<1>(value, status);
        }
    };
    using tGi_RdFifoRegister =            tReg<tRegister, row(kGi_RdFifoRegister,            0x18, 32, kShadowedReadOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tGi_WrFifoRegister =            tReg<tRegister, row(kGi_WrFifoRegister,            0x18, 32, kDirectWriteOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    // Bit 11 (field 5) is a strobe.
    using tGi_SampleClockRegister =       tReg<tRegister, row(kGi_SampleClockRegister,       0x1C, 16, kShadowedWriteOnly).clearsAfterWrite(1u << 11),
                                               bits(1, 0, 5), bit(2, 6), bit(3, 7), bits(4, 8, 10), bit(5, 11), bit(6, 12), noBits(7),
                                               bit(8, 15)>;
    // Bit 8 (field 3) is a strobe.
    using tGi_AuxCtrRegister =            tReg<tRegister, row(kGi_AuxCtrRegister,            0x1E, 16, kShadowedWriteOnly).clearsAfterWrite(1u << 8),
                                               bits(1, 0, 2), noBits(2), bit(3, 8)>;
    using tGi_AuxCtrLoadA_Register =      tReg<tRegister, row(kGi_AuxCtrLoadA_Register,      0x20, 32, kShadowedWriteOnly),
                                               bits(1, 0, 31)>;
    using tGi_AuxCtrLoadB_Register =      tReg<tRegister, row(kGi_AuxCtrLoadB_Register,      0x24, 32, kShadowedWriteOnly),
                                               bits(1, 0, 31)>;
    using tGi_AutomaticLoadRegister =     tReg<tRegister, row(kGi_AutomaticLoadRegister,     0x28, 32, kDirectWriteOnly),
                                               bits(1, 0, 31)>;
    // Acknowledge and enable (Interrupt 1), disable (Interrupt 2): field f is bit f + 1.
    using tGi_Interrupt1_Register =       tReg<tRegister, row(kGi_Interrupt1_Register,       0x2C, 32, kDirectWriteOnly),
                                               noBits(1), bitRun(2, 14, 3), noBits(15), bitRun(16, 19, 19), noBits(20),
                                               bitRun(21, 28, 24)>;
    using tGi_Interrupt2_Register =       tReg<tRegister, row(kGi_Interrupt2_Register,       0x30, 32, kDirectWriteOnly),
                                               noBits(1), bitRun(2, 14, 3), noBits(15), bitRun(16, 19, 19), noBits(20),
                                               bitRun(21, 28, 24)>;
    using tGi_StatusPushingEnable_Register = tReg<tRegister, row(kGi_StatusPushingEnable_Register, 0x34, 32, kShadowedWriteOnly),
                                               noBits(1), fieldRun(2, 14, 6, 2)>;
    using tGi_ABZ_Select_Register =       tReg<tRegister, row(kGi_ABZ_Select_Register,       0x38, 32, kShadowedWriteOnly),
                                               bits(1, 0, 5), noBits(2), bits(3, 8, 13), noBits(4), bits(5, 16, 21)>;
    using tGi_CYA_Register =              tReg<tRegister, row(kGi_CYA_Register,              0x3C, 16, kShadowedWriteOnly),
                                               bitRun(1, 5, 0)>;
    using tGi_Mode2_Register =            tReg<tRegister, row(kGi_Mode2_Register,            0x3E, 16, kShadowedWriteOnly),
                                               bits(1, 0, 1), bit(2, 2), bit(3, 3), noBits(4), bit(5, 8), noBits(6), bits(7, 10, 11),
                                               bit(8, 12), noBits(9), bits(10, 14, 15)>;

    using tRegisters = tRegisterList<
        tGi_Command_Register, tGi_Mode_Register, tGi_HW_Save_Register, tGi_Load_A_Register, tGi_Load_B_Register,
        tGi_Save_Register, tGi_Input_Select_Register, tGi_Status_Register, tGi_Autoincrement_Register,
        tGi_Counting_Mode_Register, tGi_FifoStatusRegister, tGi_Second_Gate_Register, tGi_DMA_Config_Register,
        tGi_SampleClockCountRegister, tGi_DMA_Select_Register, tGi_RdFifoRegister, tGi_WrFifoRegister,
        tGi_SampleClockRegister, tGi_AuxCtrRegister, tGi_AuxCtrLoadA_Register, tGi_AuxCtrLoadB_Register,
        tGi_AutomaticLoadRegister, tGi_Interrupt1_Register, tGi_Interrupt2_Register, tGi_StatusPushingEnable_Register,
        tGi_ABZ_Select_Register, tGi_CYA_Register, tGi_Mode2_Register>;

    // The lines the refusals report at, by register id (an array: the id of
    // its first element).
    static constexpr tLinesOf kReportLines[] = {
        {kGi_Command_Register,             {.setFieldFirst = 461, .writeFieldFirst = 615, .getFieldUndefined = 599, .readFieldUndefined = 710, .maskFor = 606}},
        {kGi_Mode_Register,                {.setFieldFirst = 789, .writeFieldFirst = 987, .getFieldUndefined = 969, .readFieldUndefined = 1111, .maskFor = 1004}},
        {kGi_HW_Save_Register,             {.setFieldUndefined = 1177, .getFieldUndefined = 1199, .readFieldUndefined = 1218, .maskFor = 1086}},
        {kGi_Load_A_Register,              {.setFieldUndefined = 1275, .writeFieldUndefined = 1316, .getFieldUndefined = 1297, .readFieldUndefined = 1333, .maskFor = 1197}},
        {kGi_Load_B_Register,              {.setFieldUndefined = 1390, .writeFieldUndefined = 1431, .getFieldUndefined = 1412, .readFieldUndefined = 1448, .maskFor = 1308}},
        {kGi_Save_Register,                {.setFieldUndefined = 1494, .getFieldUndefined = 1516, .readFieldUndefined = 1535, .maskFor = 1390}},
        {kGi_Input_Select_Register,        {.setFieldFirst = 1590, .writeFieldFirst = 1718, .getFieldUndefined = 1700, .readFieldUndefined = 1797, .maskFor = 1653}},
        {kGi_Status_Register,              {.setFieldFirst = 1851, .getFieldUndefined = 2161, .readFieldUndefined = 2200, .maskFor = 2115}},
        {kGi_Autoincrement_Register,       {.setFieldFirst = 2309, .writeFieldFirst = 2367, .getFieldUndefined = 2349, .readFieldUndefined = 2401, .maskFor = 2243}},
        {kGi_Counting_Mode_Register,       {.setFieldFirst = 2456, .writeFieldFirst = 2612, .getFieldUndefined = 2594, .readFieldUndefined = 2709, .maskFor = 2560}},
        {kGi_FifoStatusRegister,           {.setFieldUndefined = 2769, .getFieldUndefined = 2791, .readFieldUndefined = 2810, .maskFor = 2642}},
        {kGi_Second_Gate_Register,         {.setFieldFirst = 2865, .writeFieldFirst = 2951, .getFieldUndefined = 2933, .readFieldUndefined = 3003, .maskFor = 2824}},
        {kGi_DMA_Config_Register,          {.setFieldFirst = 3064, .writeFieldFirst = 3206, .getFieldUndefined = 3188, .readFieldUndefined = 3294, .maskFor = 3114}},
        {kGi_SampleClockCountRegister,     {.setFieldFirst = 3354, .getFieldUndefined = 3384, .readFieldUndefined = 3403, .maskFor = 3196}},
        {kGi_DMA_Select_Register,          {.setFieldFirst = 3458, .writeFieldFirst = 3516, .getFieldUndefined = 3498, .readFieldUndefined = 3550, .maskFor = 3324}},
        {kGi_RdFifoRegister,               {.setFieldUndefined = 3596, .getFieldUndefined = 3618, .readFieldUndefined = 3637, .maskFor = 3406}},
        {kGi_WrFifoRegister,               {.writeFieldUndefined = 3686, .maskFor = 3472}},
        {kGi_SampleClockRegister,          {.setFieldFirst = 3741, .writeFieldFirst = 3883, .getFieldUndefined = 3865, .readFieldUndefined = 3971, .maskFor = 3762}},
        {kGi_AuxCtrRegister,               {.setFieldFirst = 4040, .writeFieldFirst = 4112, .getFieldUndefined = 4094, .readFieldUndefined = 4155, .maskFor = 3917}},
        {kGi_AuxCtrLoadA_Register,         {.setFieldUndefined = 4220, .writeFieldUndefined = 4263, .getFieldUndefined = 4242, .readFieldUndefined = 4282, .maskFor = 4045}},
        {kGi_AuxCtrLoadB_Register,         {.setFieldUndefined = 4343, .writeFieldUndefined = 4386, .getFieldUndefined = 4365, .readFieldUndefined = 4405, .maskFor = 4173}},
        {kGi_AutomaticLoadRegister,        {.writeFieldUndefined = 4448, .maskFor = 4227}},
        {kGi_Interrupt1_Register,          {.writeFieldFirst = 4489, .maskFor = 4377}},
        {kGi_Interrupt2_Register,          {.writeFieldFirst = 4788, .maskFor = 4635}},
        {kGi_StatusPushingEnable_Register, {.setFieldFirst = 5099, .writeFieldFirst = 5318, .getFieldUndefined = 5297, .readFieldUndefined = 5451, .maskFor = 5087}},
        {kGi_ABZ_Select_Register,          {.setFieldFirst = 5536, .writeFieldFirst = 5615, .getFieldUndefined = 5594, .readFieldUndefined = 5658, .maskFor = 5269}},
        {kGi_CYA_Register,                 {.setFieldFirst = 5721, .writeFieldFirst = 5835, .getFieldUndefined = 5817, .readFieldUndefined = 5905, .maskFor = 5505}},
        {kGi_Mode2_Register,               {.setFieldFirst = 5968, .writeFieldFirst = 6110, .getFieldUndefined = 6092, .readFieldUndefined = 6198, .maskFor = 5795}},
    };
};

// Maps the counter's kInfo back to tCounterTable, so code parameterised only on the map info, such
// as tRegisterBase<kInfo>, can name the full table. It must be visible before any use that would
// instantiate tTableOf for this kInfo.
template <>
struct tTableOf<tCounterTable::kInfo> {
    using type = tCounterTable;
};

// Stops every includer from instantiating the map itself; tCounter.cpp supplies the one
// instantiation.
extern template class tRegisterMap<tCounterTable>;

// Adds no members and inherits the map's constructors; final forbids further derivation.
class tCounter final : public tRegisterMap<tCounterTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
