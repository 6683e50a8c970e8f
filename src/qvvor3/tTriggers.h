/*
 * Describes the trigger block as a table type that tRegisterMap turns into a map class.
 * tTriggersTable supplies the block's kInfo, the tId numbering, one type per register or array
 * element, and tRegisters, which places each type at its offset and lock group. It also supplies
 * kReportLines, keyed by id, with one entry for each of the 35 members of tRegisters. Every
 * register type is built on tRegister, which carries kInfo, and tTableOf maps that kInfo back to
 * tTriggersTable. The map template is instantiated only in tTriggers.cpp, and tTriggers adds
 * nothing to it but its inherited constructors.
 */
#pragma once
// Register map of one controller's trigger block (controller offset 0,
// registers at 0x88 to 0x106): the 16 function lines (KOL lines) with their
// output selects, direction, filters, static output and input and watchdog
// registers; the trigger-bus (JORV), CTSI and internal-trigger output selects
// and directions; the analog-trigger, frequency-output, clock, PLL and CYA
// registers. Every register is either written or read, never both; none is
// direct. Two offsets carry a write register and a read register: 0xDC (PLL
// control written as 32 bits, PLL status read as 16) and 0xE0 (function-line
// output written, function-line input read).
//
// The six arrays are served by group locks whose ids run against array order:
// the function-line output selects are group 1, the extended ones group 2.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

// Holds only types and constants; the map object itself is a tRegisterMap built over this table,
// so changing an offset, width or group here changes every map of this block.
struct tTriggersTable {
    // blockSize 0x107 is one past the highest byte any register touches, the 8-bit Sync100 count
    // at 0x106. registerArrays is set because six arrays appear in tRegisters.
    // lockAllTakesSpareArgument is set here but not in the BIM table. The lines values are passed
    // through as they stand.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tTriggers",
                                    .blockSize = 0x107,
                                    .registerArrays = true,
                                    .lockAllTakesSpareArgument = true,
                                    .lines = {.markDirty = 249, .isDirty = 236, .markClean = 262, .addressFor = 180,
                                              .setField = 401, .writeField = 413}};
    using tRegister = tRegisterBase<kInfo>;

    // Ids 0 to 100 follow ascending offset and name the registers in the same order as tRegisters.
    // Each array takes one consecutive id per element. The two pairs that share an offset take
    // adjacent ids: 71 and 72 at 0xDC, 73 and 74 at 0xE0.
    enum tId : uint32_t {
        // Twenty-four one-byte elements at 0x88 with stride 1 fill 0x88 to 0x9F, so element 10 is
        // at 0x92. Each holds a 4-bit field in bits 0-3 and one flag in bit 7, and resets to 0.
        kExtendedKOL_OutputSelectRegister0 = 0,   // to 23
        // A 16-bit register at 0xA0 that resets to 0. It holds a 3-bit field (bits 0-2), bit 5 and
        // a 2-bit field (bits 8-9); bits 3-4, 6-7 and 10-15 belong to no field.
        kAnalogTrigControlRegister = 24,
        // A 16-bit register at 0xA2 holding a 4-bit field in bits 0-3 and single bits 12, 14 and
        // 15. Unlike the analog-trigger control, it declares no reset value.
        kFOUT_Register = 25,
        kKOL_Direction_Register = 26,
        kJORV_Trig_Direction_Register = 27,
        // Eight one-byte elements at 0xA8 with stride 1 fill 0xA8 to 0xAF. Each carries a 7-bit
        // select (bits 0-6), resets to 0 and uses group lock 6. ofArray gives this element type
        // its array's first id, so it stays a distinct type from the CTSI and bus-A types of
        // identical shape.
        kJORV_OutputSelectRegister0 = 28,          // to 35
        // Four 16-bit filter registers at 0xB0, 0xB2, 0xB4 and 0xB6. Each holds four 3-bit fields
        // at bits 0-2, 4-6, 8-10 and 12-14, the same layout as the four internal-trigger filter
        // registers.
        kKOL_Filter_Register_0 = 36,
        // Same layout as filter register 0, two bytes above it at 0xB2.
        kKOL_Filter_Register_1 = 37,
        // Same layout again, at 0xB4.
        kKOL_Filter_Register_2 = 38,
        // The last KOL filter register, at 0xB6; the STAR register follows at 0xB8.
        kKOL_Filter_Register_3 = 39,
        // A 16-bit register at 0xB8 holding a 4-bit field in bits 0-3 and one bit at 15; bits 4-14
        // belong to no field.
        kSTAR_Trig_Register = 40,
        kKOL_OutputSelectRegister0 = 41,           // to 56; element i serves KOL line i
        // A 16-bit register at 0xCA holding a 4-bit field (bits 0-3), a 2-bit field (bits 12-13)
        // and single bits 14 and 15.
        kDStarC_Trig_Register = 57,
        // A 16-bit register at 0xCC with sixteen one-bit fields starting at field 1; it declares
        // no reset value.
        kCTSI_Mode_Register = 58,
        // An 8-bit register at 0xCE, so the CTSI output-select array can start at the odd offset
        // 0xCF right after it.
        kCTSI_Direction_Register = 59,
        // Eight one-byte elements at 0xCF fill 0xCF to 0xD6, each a 7-bit select that resets to 0,
        // under group lock 3.
        kCTSI_OutputSelectRegister0 = 60,          // to 67
        // An 8-bit register at 0xD7 that resets to 0, filling the byte between the CTSI array and
        // the CYA register at 0xD8.
        kCTSI_PinEnableRegister = 68,
        // A 16-bit register at 0xD8; it is the only register in this table whose reset value is
        // not 0. Its field numbers run 1 to 12, with 4 and 7 empty.
        kCYA_Register = 69,
        // A 16-bit register at 0xDA holding a 5-bit field (bits 0-4) and bit 6; bit 5 and bits
        // 7-15 belong to no field.
        kClock_And_Fout2_Register = 70,
        // Its five fields are 6, 7, 7, 3 and 1 bits wide, at bits 8-13, 14-20, 21-27, 28-30 and
        // 31, so field 3 holds at most 127.
        kPLL_Control_Register = 71,
        // Read as 16 bits at 0xDC with two one-bit fields at bits 0 and 1. Its report-lines entry
        // has no writeFieldFirst, as KOL_DI's does not, since it is only read.
        kPLL_Status_Register = 72,
        // The read side of 0xE0: sixteen one-bit fields, one per KOL line.
        kKOL_DI_Register = 73,
        kKOL_DO_Register = 74,
        // A 16-bit register at 0xE2 with the same single-field shape as the static output, but it
        // declares no reset value.
        kKOL_WDT_SafeStateRegister = 75,
        // A 32-bit register at 0xE4 to 0xE7 holding one mode field per KOL line, sixteen in all.
        kKOL_WDT_ModeSelect_Register = 76,
        // Eight one-byte elements at 0xE8 fill 0xE8 to 0xEF, each a 7-bit select that resets to 0,
        // under group lock 4.
        kIntTriggerA_OutputSelectRegister0 = 77,   // to 84
        // Eight one-byte elements at 0xF0 fill 0xF0 to 0xF7 under group lock 5. Each 5-bit select
        // holds at most 31, against 127 for bus A, and bits 5-7 belong to no field.
        kIntTriggerB_OutputSelectRegister0 = 85,   // to 92
        // The internal-trigger filter registers fill 0xF8 to 0xFF in the same four-field layout as
        // the KOL filters.
        kIntTrigA_Filter_Register_Lo = 93,
        // Bus A's second filter register, at 0xFA.
        kIntTrigA_Filter_Register_Hi = 94,
        // Bus B's first filter register, at 0xFC.
        kIntTrigB_Filter_Register_Lo = 95,
        // Bus B's second filter register, at 0xFE, the last one before the settings registers at
        // 0x100.
        kIntTrigB_Filter_Register_Hi = 96,
        // A 16-bit register at 0x100 holding a 9-bit field (bits 0-8), a 2-bit field (bits 10-11)
        // and a 3-bit field (bits 13-15); bits 9 and 12 belong to no field.
        kTrig_Filter_Settings1_Register = 97,
        // Shares the first two fields of settings 1 at 0x102 but has no field 5, leaving bits
        // 12-15 unused.
        kTrig_Filter_Settings2_Register = 98,
        // A single 16-bit field at 0x104, holding at most 65535.
        kCYA_LockCount_Register = 99,
        // The highest id and the highest offset: 0x106, 8 bits wide, whose last byte sets
        // blockSize to 0x107.
        kSync100_Repeat_Count_Register = 100,
    };

    // --- function lines ---
    using tExtendedKOL_OutputSelectRegister_t = tRegElement<tRegister, elementRow(8, kShadowedWriteOnly).resetTo(0),
                                                    bits(1, 0, 3), noBits(2), bit(3, 7)>;
    using tKOL_Direction_Register = tReg<tRegister, row(kKOL_Direction_Register, 0xA4, 16, kShadowedWriteOnly).resetTo(0),
                                        bitRun(1, 16, 0)>;   // field n + 1 is KOL line n
    using tKOL_Filter_Register_0 = tReg<tRegister, row(kKOL_Filter_Register_0, 0xB0, 16, kShadowedWriteOnly),
                                       bits(1, 0, 2), noBits(2), bits(3, 4, 6), noBits(4), bits(5, 8, 10), noBits(6),
                                       bits(7, 12, 14)>;
    using tKOL_Filter_Register_1 = tReg<tRegister, row(kKOL_Filter_Register_1, 0xB2, 16, kShadowedWriteOnly),
                                       bits(1, 0, 2), noBits(2), bits(3, 4, 6), noBits(4), bits(5, 8, 10), noBits(6),
                                       bits(7, 12, 14)>;
    using tKOL_Filter_Register_2 = tReg<tRegister, row(kKOL_Filter_Register_2, 0xB4, 16, kShadowedWriteOnly),
                                       bits(1, 0, 2), noBits(2), bits(3, 4, 6), noBits(4), bits(5, 8, 10), noBits(6),
                                       bits(7, 12, 14)>;
    using tKOL_Filter_Register_3 = tReg<tRegister, row(kKOL_Filter_Register_3, 0xB6, 16, kShadowedWriteOnly),
                                       bits(1, 0, 2), noBits(2), bits(3, 4, 6), noBits(4), bits(5, 8, 10), noBits(6),
                                       bits(7, 12, 14)>;
    using tKOL_OutputSelectRegister_t = tRegElement<tRegister, elementRow(8, kShadowedWriteOnly).resetTo(0),
                                            bits(1, 0, 6), bit(2, 7)>;   // field 1: the line's output select
    // Read at 0xE0; the static output below is written there.
    using tKOL_DI_Register = tReg<tRegister, row(kKOL_DI_Register, 0xE0, 16, kShadowedReadOnly).sharesOffset(),
                                 bitRun(1, 16, 0)>;   // field n + 1 is KOL line n
    using tKOL_DO_Register = tReg<tRegister, row(kKOL_DO_Register, 0xE0, 16, kShadowedWriteOnly).sharesOffset().resetTo(0),
                                 bits(1, 0, 15)>;   // KOL line n is bit n
    using tKOL_WDT_SafeStateRegister = tReg<tRegister, row(kKOL_WDT_SafeStateRegister, 0xE2, 16, kShadowedWriteOnly),
                                           bits(1, 0, 15)>;   // KOL line n is bit n
    using tKOL_WDT_ModeSelect_Register = tReg<tRegister, row(kKOL_WDT_ModeSelect_Register, 0xE4, 32, kShadowedWriteOnly),
                                             fieldRun(1, 16, 0, 2)>;   // field n + 1: mode of KOL line n

    // --- trigger bus (JORV), CTSI, internal triggers, STAR, DStarC, Sync100 ---
    // Bits 0-7 of the trigger-bus direction belong to no field.
    using tJORV_Trig_Direction_Register = tReg<tRegister, row(kJORV_Trig_Direction_Register, 0xA6, 16, kShadowedWriteOnly),
                                              noBits(1), bitRun(2, 9, 8)>;   // field n + 2 is trigger-bus line n
    // The output-select arrays of the trigger bus, the CTSI lines and internal
    // trigger bus A have the same shape but report at lines of their own.
    using tJORV_OutputSelectRegister_t = tRegElement<tRegister, elementRow(8, kShadowedWriteOnly).resetTo(0)
                                                                    .ofArray(kJORV_OutputSelectRegister0),
                                             bits(1, 0, 6)>;
    using tSTAR_Trig_Register = tReg<tRegister, row(kSTAR_Trig_Register, 0xB8, 16, kShadowedWriteOnly),
                                    bits(1, 0, 3), noBits(2), bit(3, 15)>;
    using tDStarC_Trig_Register = tReg<tRegister, row(kDStarC_Trig_Register, 0xCA, 16, kShadowedWriteOnly),
                                      bits(1, 0, 3), noBits(2), bits(3, 12, 13), bit(4, 14), bit(5, 15)>;
    using tCTSI_Mode_Register = tReg<tRegister, row(kCTSI_Mode_Register, 0xCC, 16, kShadowedWriteOnly),
                                    bitRun(1, 16, 0)>;
    using tCTSI_Direction_Register = tReg<tRegister, row(kCTSI_Direction_Register, 0xCE, 8, kShadowedWriteOnly),
                                         bitRun(1, 8, 0)>;   // field n + 1 is CTSI line n
    using tCTSI_OutputSelectRegister_t = tRegElement<tRegister, elementRow(8, kShadowedWriteOnly).resetTo(0)
                                                                    .ofArray(kCTSI_OutputSelectRegister0),
                                             bits(1, 0, 6)>;
    using tCTSI_PinEnableRegister = tReg<tRegister, row(kCTSI_PinEnableRegister, 0xD7, 8, kShadowedWriteOnly).resetTo(0),
                                        bitRun(1, 8, 0)>;
    using tIntTriggerA_OutputSelectRegister_t = tRegElement<tRegister, elementRow(8, kShadowedWriteOnly).resetTo(0)
                                                                           .ofArray(kIntTriggerA_OutputSelectRegister0),
                                                    bits(1, 0, 6)>;
    // Bus B selects from fewer sources than bus A: five bits.
    using tIntTriggerB_OutputSelectRegister_t = tRegElement<tRegister, elementRow(8, kShadowedWriteOnly).resetTo(0),
                                                    bits(1, 0, 4)>;
    // Bit 3 of every nibble of the four filter registers belongs to no field.
    using tIntTrigA_Filter_Register_Lo = tReg<tRegister, row(kIntTrigA_Filter_Register_Lo, 0xF8, 16, kShadowedWriteOnly),
                                             bits(1, 0, 2), noBits(2), bits(3, 4, 6), noBits(4), bits(5, 8, 10), noBits(6),
                                             bits(7, 12, 14)>;
    using tIntTrigA_Filter_Register_Hi = tReg<tRegister, row(kIntTrigA_Filter_Register_Hi, 0xFA, 16, kShadowedWriteOnly),
                                             bits(1, 0, 2), noBits(2), bits(3, 4, 6), noBits(4), bits(5, 8, 10), noBits(6),
                                             bits(7, 12, 14)>;
    using tIntTrigB_Filter_Register_Lo = tReg<tRegister, row(kIntTrigB_Filter_Register_Lo, 0xFC, 16, kShadowedWriteOnly),
                                             bits(1, 0, 2), noBits(2), bits(3, 4, 6), noBits(4), bits(5, 8, 10), noBits(6),
                                             bits(7, 12, 14)>;
    using tIntTrigB_Filter_Register_Hi = tReg<tRegister, row(kIntTrigB_Filter_Register_Hi, 0xFE, 16, kShadowedWriteOnly),
                                             bits(1, 0, 2), noBits(2), bits(3, 4, 6), noBits(4), bits(5, 8, 10), noBits(6),
                                             bits(7, 12, 14)>;
    // Field 5 is the one the triggers routable refuses while the filter lock is set.
    using tTrig_Filter_Settings1_Register = tReg<tRegister, row(kTrig_Filter_Settings1_Register, 0x100, 16, kShadowedWriteOnly),
                                                bits(1, 0, 8), noBits(2), bits(3, 10, 11), noBits(4), bits(5, 13, 15)>;
    using tTrig_Filter_Settings2_Register = tReg<tRegister, row(kTrig_Filter_Settings2_Register, 0x102, 16, kShadowedWriteOnly),
                                                bits(1, 0, 8), noBits(2), bits(3, 10, 11)>;
    using tSync100_Repeat_Count_Register = tReg<tRegister, row(kSync100_Repeat_Count_Register, 0x106, 8, kShadowedWriteOnly),
                                               bits(1, 0, 7)>;

    // --- analog trigger, frequency outputs, clock, PLL, CYA ---
    using tAnalogTrigControlRegister = tReg<tRegister, row(kAnalogTrigControlRegister, 0xA0, 16, kShadowedWriteOnly).resetTo(0),
                                           bits(1, 0, 2), noBits(2), bit(3, 5), noBits(4), bits(5, 8, 9)>;
    using tFOUT_Register = tReg<tRegister, row(kFOUT_Register, 0xA2, 16, kShadowedWriteOnly),
                               bits(1, 0, 3), noBits(2), bit(3, 12), noBits(4), bit(5, 14), bit(6, 15)>;
    // 0x0D10 after reset: fields 5, 8, 9 and 10 at 1. Bits 3, 7 and 15 belong to no field.
    using tCYA_Register = tReg<tRegister, row(kCYA_Register, 0xD8, 16, kShadowedWriteOnly).resetTo(0x0D10),
                              bit(1, 0), bit(2, 1), bit(3, 2), noBits(4), bits(5, 4, 5), bit(6, 6), noBits(7),
                              bits(8, 8, 9), bit(9, 10), bits(10, 11, 12), bit(11, 13), bit(12, 14)>;
    using tClock_And_Fout2_Register = tReg<tRegister, row(kClock_And_Fout2_Register, 0xDA, 16, kShadowedWriteOnly),
                                          bits(1, 0, 4), noBits(2), bit(3, 6)>;
    // Written as 32 bits at 0xDC; the PLL status is read there as 16. Bits
    // 0-7 of the control belong to no field.
    using tPLL_Control_Register = tReg<tRegister, row(kPLL_Control_Register, 0xDC, 32, kShadowedWriteOnly).sharesOffset(),
                                      noBits(1), bits(2, 8, 13), bits(3, 14, 20), bits(4, 21, 27), bits(5, 28, 30),
                                      bit(6, 31)>;
    using tPLL_Status_Register = tReg<tRegister, row(kPLL_Status_Register, 0xDC, 16, kShadowedReadOnly).sharesOffset(),
                                     bit(1, 0), bit(2, 1)>;
    using tCYA_LockCount_Register = tReg<tRegister, row(kCYA_LockCount_Register, 0x104, 16, kShadowedWriteOnly),
                                        bits(1, 0, 15)>;

    //                                                                    first id  count  base  stride  group
    using tRegisters = tRegisterList<
        tRegArray<tExtendedKOL_OutputSelectRegister_t, arrayRow(kExtendedKOL_OutputSelectRegister0, 24, 0x88, 1, 2)>,
        tAnalogTrigControlRegister, tFOUT_Register, tKOL_Direction_Register, tJORV_Trig_Direction_Register,
        tRegArray<tJORV_OutputSelectRegister_t, arrayRow(kJORV_OutputSelectRegister0, 8, 0xA8, 1, 6)>,
        tKOL_Filter_Register_0, tKOL_Filter_Register_1, tKOL_Filter_Register_2, tKOL_Filter_Register_3,
        tSTAR_Trig_Register,
        tRegArray<tKOL_OutputSelectRegister_t, arrayRow(kKOL_OutputSelectRegister0, 16, 0xBA, 1, 1)>,
        tDStarC_Trig_Register, tCTSI_Mode_Register, tCTSI_Direction_Register,
        tRegArray<tCTSI_OutputSelectRegister_t, arrayRow(kCTSI_OutputSelectRegister0, 8, 0xCF, 1, 3)>,
        tCTSI_PinEnableRegister, tCYA_Register, tClock_And_Fout2_Register, tPLL_Control_Register,
        tPLL_Status_Register, tKOL_DI_Register, tKOL_DO_Register, tKOL_WDT_SafeStateRegister,
        tKOL_WDT_ModeSelect_Register,
        tRegArray<tIntTriggerA_OutputSelectRegister_t, arrayRow(kIntTriggerA_OutputSelectRegister0, 8, 0xE8, 1, 4)>,
        tRegArray<tIntTriggerB_OutputSelectRegister_t, arrayRow(kIntTriggerB_OutputSelectRegister0, 8, 0xF0, 1, 5)>,
        tIntTrigA_Filter_Register_Lo, tIntTrigA_Filter_Register_Hi, tIntTrigB_Filter_Register_Lo,
        tIntTrigB_Filter_Register_Hi, tTrig_Filter_Settings1_Register, tTrig_Filter_Settings2_Register,
        tCYA_LockCount_Register, tSync100_Repeat_Count_Register>;

    // The lines the refusals report at, by register id (an array: the id of
    // its first element).
    static constexpr tLinesOf kReportLines[] = {
        {kExtendedKOL_OutputSelectRegister0, {.setFieldFirst = 1091, .writeFieldFirst = 1163, .getFieldUndefined = 1145, .readFieldUndefined = 1206, .maskFor = 622}},
        {kKOL_Direction_Register,            {.setFieldFirst = 1692, .writeFieldFirst = 1960, .getFieldUndefined = 1942, .readFieldUndefined = 2129, .maskFor = 1546}},
        {kKOL_Filter_Register_0,             {.setFieldFirst = 2690, .writeFieldFirst = 2790, .getFieldUndefined = 2772, .readFieldUndefined = 2851, .maskFor = 2227}},
        {kKOL_Filter_Register_1,             {.setFieldFirst = 2918, .writeFieldFirst = 3018, .getFieldUndefined = 3000, .readFieldUndefined = 3079, .maskFor = 2436}},
        {kKOL_Filter_Register_2,             {.setFieldFirst = 3146, .writeFieldFirst = 3246, .getFieldUndefined = 3228, .readFieldUndefined = 3307, .maskFor = 2645}},
        {kKOL_Filter_Register_3,             {.setFieldFirst = 3374, .writeFieldFirst = 3474, .getFieldUndefined = 3456, .readFieldUndefined = 3535, .maskFor = 2854}},
        {kKOL_OutputSelectRegister0,         {.setFieldFirst = 3781, .writeFieldFirst = 3853, .getFieldUndefined = 3835, .readFieldUndefined = 3896, .maskFor = 3191}},
        {kKOL_DI_Register,                   {.setFieldFirst = 6383, .getFieldUndefined = 6633, .readFieldUndefined = 6667, .maskFor = 5952}},
        {kKOL_DO_Register,                   {.setFieldFirst = 6748, .writeFieldFirst = 6804, .getFieldUndefined = 6788, .readFieldUndefined = 6836, .maskFor = 6063}},
        {kKOL_WDT_SafeStateRegister,         {.setFieldFirst = 6891, .writeFieldFirst = 6949, .getFieldUndefined = 6931, .readFieldUndefined = 6983, .maskFor = 6214}},
        {kKOL_WDT_ModeSelect_Register,       {.setFieldFirst = 7042, .writeFieldFirst = 7303, .getFieldUndefined = 7282, .readFieldUndefined = 7463, .maskFor = 6747}},
        {kAnalogTrigControlRegister,         {.setFieldFirst = 1265, .writeFieldFirst = 1351, .getFieldUndefined = 1333, .readFieldUndefined = 1403, .maskFor = 804}},
        {kFOUT_Register,                     {.setFieldFirst = 1466, .writeFieldFirst = 1566, .getFieldUndefined = 1548, .readFieldUndefined = 1627, .maskFor = 1013}},
        {kJORV_Trig_Direction_Register,      {.setFieldFirst = 2214, .writeFieldFirst = 2370, .getFieldUndefined = 2352, .readFieldUndefined = 2467, .maskFor = 1863}},
        {kJORV_OutputSelectRegister0,        {.setFieldFirst = 2543, .writeFieldFirst = 2601, .getFieldUndefined = 2583, .readFieldUndefined = 2635, .maskFor = 2018}},
        {kSTAR_Trig_Register,                {.setFieldFirst = 3602, .writeFieldFirst = 3674, .getFieldUndefined = 3656, .readFieldUndefined = 3717, .maskFor = 3009}},
        {kDStarC_Trig_Register,              {.setFieldFirst = 3953, .writeFieldFirst = 4053, .getFieldUndefined = 4035, .readFieldUndefined = 4114, .maskFor = 3400}},
        {kCTSI_Mode_Register,                {.setFieldFirst = 4177, .writeFieldFirst = 4445, .getFieldUndefined = 4427, .readFieldUndefined = 4614, .maskFor = 3933}},
        {kCTSI_Direction_Register,           {.setFieldFirst = 4699, .writeFieldFirst = 4855, .getFieldUndefined = 4837, .readFieldUndefined = 4952, .maskFor = 4250}},
        {kCTSI_OutputSelectRegister0,        {.setFieldFirst = 5026, .writeFieldFirst = 5084, .getFieldUndefined = 5066, .readFieldUndefined = 5118, .maskFor = 4405}},
        {kCTSI_PinEnableRegister,            {.setFieldFirst = 5173, .writeFieldFirst = 5329, .getFieldUndefined = 5311, .readFieldUndefined = 5426, .maskFor = 4722}},
        {kCYA_Register,                      {.setFieldFirst = 5495, .writeFieldFirst = 5679, .getFieldUndefined = 5661, .readFieldUndefined = 5794, .maskFor = 5093}},
        {kClock_And_Fout2_Register,          {.setFieldFirst = 5871, .writeFieldFirst = 5943, .getFieldUndefined = 5925, .readFieldUndefined = 5986, .maskFor = 5248}},
        {kPLL_Control_Register,              {.setFieldFirst = 6049, .writeFieldFirst = 6156, .getFieldUndefined = 6135, .readFieldUndefined = 6217, .maskFor = 5484}},
        {kPLL_Status_Register,               {.setFieldFirst = 6267, .getFieldUndefined = 6321, .readFieldUndefined = 6341, .maskFor = 5585}},
        {kIntTriggerA_OutputSelectRegister0, {.setFieldFirst = 7553, .writeFieldFirst = 7611, .getFieldUndefined = 7593, .readFieldUndefined = 7645, .maskFor = 6902}},
        {kIntTriggerB_OutputSelectRegister0, {.setFieldFirst = 7705, .writeFieldFirst = 7763, .getFieldUndefined = 7745, .readFieldUndefined = 7797, .maskFor = 7057}},
        {kIntTrigA_Filter_Register_Lo,       {.setFieldFirst = 7852, .writeFieldFirst = 7952, .getFieldUndefined = 7934, .readFieldUndefined = 8013, .maskFor = 7266}},
        {kIntTrigA_Filter_Register_Hi,       {.setFieldFirst = 8080, .writeFieldFirst = 8180, .getFieldUndefined = 8162, .readFieldUndefined = 8241, .maskFor = 7475}},
        {kIntTrigB_Filter_Register_Lo,       {.setFieldFirst = 8308, .writeFieldFirst = 8408, .getFieldUndefined = 8390, .readFieldUndefined = 8469, .maskFor = 7684}},
        {kIntTrigB_Filter_Register_Hi,       {.setFieldFirst = 8536, .writeFieldFirst = 8636, .getFieldUndefined = 8618, .readFieldUndefined = 8697, .maskFor = 7893}},
        {kTrig_Filter_Settings1_Register,    {.setFieldFirst = 8764, .writeFieldFirst = 8850, .getFieldUndefined = 8832, .readFieldUndefined = 8902, .maskFor = 8075}},
        {kTrig_Filter_Settings2_Register,    {.setFieldFirst = 8965, .writeFieldFirst = 9037, .getFieldUndefined = 9019, .readFieldUndefined = 9080, .maskFor = 8230}},
        {kCYA_LockCount_Register,            {.setFieldFirst = 9139, .writeFieldFirst = 9197, .getFieldUndefined = 9179, .readFieldUndefined = 9231, .maskFor = 8358}},
        {kSync100_Repeat_Count_Register,     {.setFieldFirst = 9286, .writeFieldFirst = 9344, .getFieldUndefined = 9326, .readFieldUndefined = 9378, .maskFor = 8486}},
    };
};

// Maps kInfo back to tTriggersTable, so code that knows only kInfo, as every register type built
// on tRegister does, can name this table and its kReportLines. The BIM table declares no such
// specialization.
template <>
struct tTableOf<tTriggersTable::kInfo> {
    using type = tTriggersTable;
};

// Keeps each includer from instantiating the map template itself; the one instantiation lives in
// tTriggers.cpp.
extern template class tRegisterMap<tTriggersTable>;

// Adds no members; it only inherits the map template's constructors.
class tTriggers final : public tRegisterMap<tTriggersTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
