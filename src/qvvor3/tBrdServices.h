/*
 * Describes the board-services block entirely at compile time. tBrdServicesTable gives each
 * register a tId, and each register type binds that id to an offset, a width, an access kind, an
 * optional reset value and a field layout. tRegisters lists each register type once, with the two
 * PWM arrays as tRegArray entries. kReportLines gives every register and array one entry, an array
 * under its first element's id. The tTableOf specialization leads from kInfo back to the table,
 * and tBrdServices is tRegisterMap instantiated over the table with its constructors unchanged.
 */
#pragma once
// Register map of one controller's board-services block: the LBug registers,
// the two general-interrupt registers, scratch pad, serial command and
// status, configuration options, signature, joint reset, time since
// power-up, write protect, the PWM generators (two arrays of seven) with the
// calibration PWM, power and clock control, the signal-conditioning serial
// bus (QOLT), user-mode address enable and the watchdog.
//
// The block starts at controller offset 0, where the bus-interface block
// also lies: its interrupt status words are read at 0x70, 0x74 and 0x7C,
// where this block's general-interrupt and write-protect registers are
// written.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

// Holds only static constants and type aliases, no instance data, and reaches the map only as
// tRegisterMap's template argument.
struct tBrdServicesTable {
    // The block size is the end of the highest register: the 8-bit write-protect register at 0x7C
    // ends at 0x7C + 1 = 0x7D. registerArrays is on here, as in the analog-output map, and both
    // maps list tRegArray entries. Unlike that map, this one leaves lockAllTakesSpareArgument
    // unset and adds a writeField report line.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tBrdServices",
                                    .blockSize = 0x7D,
                                    .registerArrays = true,
                                    .refreshAnswersValue = true,
                                    .maskForAnswers32BitOnes = true,
                                    .lines = {.markDirty = 249, .isDirty = 236, .markClean = 262, .writeField = 413}};
    using tRegister = tRegisterBase<kInfo>;
    // Writes of the direct 8- and 16-bit registers by address.
    using tReg8IODirect32 = tDirectIO<uint8_t>;
    using tReg16IODirect32 = tDirectIO<uint16_t>;

    // Ids count up from 0 in declaration order, and each array's + 7 skips the ids its elements
    // 1-6 take. The id after each array is therefore its first id + 7: kCal_Pwm_Register is 22 and
    // kPower_Clock_Configuration_2_Register is 30. kWatchDogControl ends the list at 47. An
    // inserted enumerator moves every later id.
    enum tId : uint32_t {
        // Id 0: a 32-bit read-write register at 0x3C, reset to 0, with one field over bits 0-31.
        kLBug_Data_Register,
        kLBug_DIO_Direction,
        // A 16-bit register at 0x44, reset to 0, ending at 0x45 just below the reset register at
        // 0x46.
        kLBug_KOL_Direction,
        // A 16-bit write-only register at 0x46, reset to 0, with one field across all 16 bits.
        kLBug_Reset_Register,
        // A 16-bit write-only register at 0x48, reset to 0. Field 1 is bits 0-2, field 2 has no
        // bits and field 3 is bits 8-12, so bits 3-7 and 13-15 belong to no field.
        kLBug_Command_Register,
        // A 32-bit direct write-only register at 0x70 with no reset value. Fields 1 and 2 are bits
        // 0 and 1, field 3 is empty, and fields 4 and 5 are bits 16 and 17.
        kGen_Interrupt1_Register,
        // Same layout as kGen_Interrupt1_Register, four bytes on at 0x74.
        kGen_Interrupt2_Register,
        // A 32-bit read-write register at 0x04 with no reset value. Like every one-field 32-bit
        // register here, its report entry uses setFieldUndefined where the others use
        // setFieldFirst.
        kScratchPadRegister,
        // An 8-bit write-only register at 0x0C. Fields 1, 2, 4, 5 and 6 are bits 0, 1, 3, 4 and 5,
        // and field 3 is empty, so bits 2, 6 and 7 belong to no field.
        kSerial_Command_Register,
        // The 8-bit read-only twin at 0x0C, with one field at bit 0; neither twin sets a reset
        // value.
        kStatus_Register,
        // A 16-bit write-only register at 0x0E, reset to 0, with one-bit fields at bits 0 and 1.
        kConfigOptionsRegister,
        // A 32-bit read-only register at 0x60 with one field over all 32 bits and no reset value.
        kSignature_Register,
        // A 16-bit direct write-only register at 0x64 with one field at bit 0; bits 1-15 belong to
        // no field.
        kJoint_Reset_Register,
        // A 32-bit read-only register at 0x64 with one field over bits 0-31.
        kTimeSincePowerUpRegister,
        // An 8-bit direct write-only register at 0x7C with one field over bits 0-7; its byte is
        // the block's last.
        kBrdServWriteProtectRegister,
        // Seven 8-bit write-only elements, stride 1 from 0x18, under group lock 2. Element i lies
        // at 0x18 + i, so element 6 is at 0x1E, below the calibration PWM at 0x20.
        kGenPwmPageSpec_i,   // elements 0-6: ids 15-21
        // A 32-bit write-only register at 0x20 with one full-width field, filling 0x20-0x23
        // between the two arrays.
        kCal_Pwm_Register = kGenPwmPageSpec_i + 7,
        // Seven 16-bit write-only elements, stride 2 from 0x24, each with one field over bits
        // 0-15. Element i lies at 0x24 + 2i, so element 6 is at 0x30 and ends at 0x31.
        kGen_PWM_i,          // elements 0-6: ids 23-29
        // A 32-bit write-only register at 0x50, reset to 0, with fields laid out by fieldRun(1, 4,
        // 0, 8), as configuration 1 at 0x58 is.
        kPower_Clock_Configuration_2_Register = kGen_PWM_i + 7,
        // A 16-bit write-only register at 0x54, reset to 0, with one field over bits 0-15.
        kPower_Clock_Softstart_Speed_2_Register,
        // An 8-bit write-only register at 0x56, reset to 0, with one field at bit 0.
        kPower_Clock_Mode_1_Register,
        // A 32-bit write-only register at 0x58, reset to 0, with the same layout as configuration
        // 2.
        kPower_Clock_Configuration_1_Register,
        // A 16-bit write-only register at 0x5C, reset to 0, with one field over bits 0-15.
        kPower_Clock_Softstart_Speed_1_Register,
        // An 8-bit write-only register at 0x5E, reset to 0, with one field at bit 0.
        kPower_Clock_Mode_2_Register,
        // An 8-bit write-only register at 0x60, reset to 0, with fields at bits 0 and 1; it shares
        // its offset with the 32-bit signature.
        kPower_Clock_Command_Register,
        // An 8-bit read-only register at 0x10 with one field over bits 0-7 and no reset value.
        kQOLT_Serial_Data_In_Register,
        // An 8-bit direct write-only register at 0x10 with one field over bits 0-7.
        kQOLT_Serial_Data_Out_Register,
        // An 8-bit read-write register at 0x12 with no reset value. clearsAfterWrite takes a bit
        // mask, here 1u << 6 = 0x40.
        kQOLT_Control_Register,
        // An 8-bit read-write register at 0x14 with no reset value. One-bit fields 1-3 are bits
        // 0-2, and field 4 spans bits 3-7.
        kQOLT_Output_Enable_Register,
        // An 8-bit read-only register at 0x16 with one field at bit 0.
        kQOLT_Status_Register,
        // An 8-bit write-only register at 0x16. Field 1 is bit 0, field 2 is empty, and fields 3
        // and 4 are bits 6 and 7, so bits 1-5 belong to no field.
        kQoltLegacyCompatibility_Register,
        // A 16-bit write-only register at 0x38 with no reset value. Nine one-bit fields, 1-9 over
        // bits 0-8, leave bits 9-15 outside any field.
        kUserModeAddressEnableRegister,
        // A 32-bit read-only register at 0x68. Field 1 is bits 0-2, field 2 is empty and field 3
        // is bits 8-15.
        kWatchDogStatusRegister,
        // The 32-bit write-only twin at 0x68, with one field across all 32 bits.
        kWatchDogTimeoutRegister,
        // A 16-bit write-only register at 0x6C. Field 1 is bits 0-2, field 2 is empty and fields
        // 3-5 are bits 7, 8 and 9.
        kWatchDogConfiguration,
        // A 16-bit direct write-only register at 0x6E with one field over bits 0-15. It ends at
        // 0x6F, just below the interrupt registers at 0x70.
        kWatchDogControl,
    };

    // Offsets read as one register and written as another: 0x0C (status /
    // serial command), 0x10 (QOLT serial data in / out), 0x16 (QOLT status /
    // legacy compatibility), 0x60 (signature, 32 bits / power and clock
    // command, 8 bits), 0x64 (time since power-up, 32 bits / joint reset, 16
    // bits) and 0x68 (watchdog status / timeout).
    //
    //                                                  tId                                       offset width access
    using tLBug_Data_Register =                   tReg<tRegister, row(kLBug_Data_Register,                   0x3C, 32, kShadowedReadWrite).resetTo(0),
                                                      bits(1, 0, 31)>;
    using tLBug_DIO_Direction =                   tReg<tRegister, row(kLBug_DIO_Direction,                   0x40, 32, kShadowedReadWrite).resetTo(0),
                                                      bitRun(1, 32, 0)>;   // field n + 1 is port line n
    using tLBug_KOL_Direction =                   tReg<tRegister, row(kLBug_KOL_Direction,                   0x44, 16, kShadowedReadWrite).resetTo(0),
                                                      bitRun(1, 16, 0)>;   // field n + 1 is function line n
    using tLBug_Reset_Register =                  tReg<tRegister, row(kLBug_Reset_Register,                  0x46, 16, kShadowedWriteOnly).resetTo(0),
                                                      bits(1, 0, 15)>;
    using tLBug_Command_Register =                tReg<tRegister, row(kLBug_Command_Register,                0x48, 16, kShadowedWriteOnly).resetTo(0),
                                                      bits(1, 0, 2), noBits(2), bits(3, 8, 12)>;
    using tGen_Interrupt1_Register =              tReg<tRegister, row(kGen_Interrupt1_Register,              0x70, 32, kDirectWriteOnly),
                                                      bit(1, 0), bit(2, 1), noBits(3), bit(4, 16), bit(5, 17)>;
    using tGen_Interrupt2_Register =              tReg<tRegister, row(kGen_Interrupt2_Register,              0x74, 32, kDirectWriteOnly),
                                                      bit(1, 0), bit(2, 1), noBits(3), bit(4, 16), bit(5, 17)>;
    using tScratchPadRegister =                   tReg<tRegister, row(kScratchPadRegister,                   0x04, 32, kShadowedReadWrite),
                                                      bits(1, 0, 31)>;
    using tSerial_Command_Register =              tReg<tRegister, row(kSerial_Command_Register,              0x0C,  8, kShadowedWriteOnly).sharesOffset(),
                                                      bit(1, 0), bit(2, 1), noBits(3), bit(4, 3), bit(5, 4), bit(6, 5)>;
    using tStatus_Register =                      tReg<tRegister, row(kStatus_Register,                      0x0C,  8, kShadowedReadOnly).sharesOffset(),
                                                      bit(1, 0)>;
    using tConfigOptionsRegister =                tReg<tRegister, row(kConfigOptionsRegister,                0x0E, 16, kShadowedWriteOnly).resetTo(0),
                                                      bit(1, 0), bit(2, 1)>;
    using tSignature_Register =                   tReg<tRegister, row(kSignature_Register,                   0x60, 32, kShadowedReadOnly).sharesOffset(),
                                                      bits(1, 0, 31)>;
    using tJoint_Reset_Register =                 tReg<tRegister, row(kJoint_Reset_Register,                 0x64, 16, kDirectWriteOnly).sharesOffset(),
                                                      bit(1, 0)>;
    using tTimeSincePowerUpRegister =             tReg<tRegister, row(kTimeSincePowerUpRegister,             0x64, 32, kShadowedReadOnly).sharesOffset(),
                                                      bits(1, 0, 31)>;
    using tBrdServWriteProtectRegister =          tReg<tRegister, row(kBrdServWriteProtectRegister,          0x7C,  8, kDirectWriteOnly),
                                                      bits(1, 0, 7)>;
    using tGenPwmPageSpec_i =                     tRegElement<tRegister, elementRow(8, kShadowedWriteOnly),
                                                      bits(1, 0, 7)>;
    using tCal_Pwm_Register =                     tReg<tRegister, row(kCal_Pwm_Register,                     0x20, 32, kShadowedWriteOnly),
                                                      bits(1, 0, 31)>;
    using tGen_PWM_i =                            tRegElement<tRegister, elementRow(16, kShadowedWriteOnly),
                                                      bits(1, 0, 15)>;
    // The numbers in the power and clock names do not follow the offsets.
    using tPower_Clock_Configuration_2_Register = tReg<tRegister, row(kPower_Clock_Configuration_2_Register, 0x50, 32, kShadowedWriteOnly).resetTo(0),
                                                      fieldRun(1, 4, 0, 8)>;
    using tPower_Clock_Softstart_Speed_2_Register = tReg<tRegister, row(kPower_Clock_Softstart_Speed_2_Register, 0x54, 16, kShadowedWriteOnly).resetTo(0),
                                                      bits(1, 0, 15)>;
    using tPower_Clock_Mode_1_Register =          tReg<tRegister, row(kPower_Clock_Mode_1_Register,          0x56,  8, kShadowedWriteOnly).resetTo(0),
                                                      bit(1, 0)>;
    using tPower_Clock_Configuration_1_Register = tReg<tRegister, row(kPower_Clock_Configuration_1_Register, 0x58, 32, kShadowedWriteOnly).resetTo(0),
                                                      fieldRun(1, 4, 0, 8)>;
    using tPower_Clock_Softstart_Speed_1_Register = tReg<tRegister, row(kPower_Clock_Softstart_Speed_1_Register, 0x5C, 16, kShadowedWriteOnly).resetTo(0),
                                                      bits(1, 0, 15)>;
    using tPower_Clock_Mode_2_Register =          tReg<tRegister, row(kPower_Clock_Mode_2_Register,          0x5E,  8, kShadowedWriteOnly).resetTo(0),
                                                      bit(1, 0)>;
    using tPower_Clock_Command_Register =         tReg<tRegister, row(kPower_Clock_Command_Register,         0x60,  8, kShadowedWriteOnly).sharesOffset().resetTo(0),
                                                      bit(1, 0), bit(2, 1)>;
    using tQOLT_Serial_Data_In_Register =         tReg<tRegister, row(kQOLT_Serial_Data_In_Register,         0x10,  8, kShadowedReadOnly).sharesOffset(),
                                                      bits(1, 0, 7)>;
    using tQOLT_Serial_Data_Out_Register =        tReg<tRegister, row(kQOLT_Serial_Data_Out_Register,        0x10,  8, kDirectWriteOnly).sharesOffset(),
                                                      bits(1, 0, 7)>;
    // Bit 6 (field 7) is a strobe: it reaches the hardware in one write. A
    // refresh takes the whole soft copy from the hardware, bit 6 included, so
    // a strobe the hardware reads back as 1 goes out again with the next write.
    using tQOLT_Control_Register =                tReg<tRegister, row(kQOLT_Control_Register,                0x12,  8, kShadowedReadWrite).clearsAfterWrite(1u << 6),
                                                      bitRun(1, 8, 0)>;
    using tQOLT_Output_Enable_Register =          tReg<tRegister, row(kQOLT_Output_Enable_Register,          0x14,  8, kShadowedReadWrite),
                                                      bit(1, 0), bit(2, 1), bit(3, 2), bits(4, 3, 7)>;
    using tQOLT_Status_Register =                 tReg<tRegister, row(kQOLT_Status_Register,                 0x16,  8, kShadowedReadOnly).sharesOffset(),
                                                      bit(1, 0)>;
    using tQoltLegacyCompatibility_Register =     tReg<tRegister, row(kQoltLegacyCompatibility_Register,     0x16,  8, kShadowedWriteOnly).sharesOffset(),
                                                      bit(1, 0), noBits(2), bit(3, 6), bit(4, 7)>;
    using tUserModeAddressEnableRegister =        tReg<tRegister, row(kUserModeAddressEnableRegister,        0x38, 16, kShadowedWriteOnly),
                                                      bitRun(1, 9, 0)>;
    // Field 1: the watchdog's state, which decides the next pet key.
    using tWatchDogStatusRegister =               tReg<tRegister, row(kWatchDogStatusRegister,               0x68, 32, kShadowedReadOnly).sharesOffset(),
                                                      bits(1, 0, 2), noBits(2), bits(3, 8, 15)>;
    using tWatchDogTimeoutRegister =              tReg<tRegister, row(kWatchDogTimeoutRegister,              0x68, 32, kShadowedWriteOnly).sharesOffset(),
                                                      bits(1, 0, 31)>;
    using tWatchDogConfiguration =                tReg<tRegister, row(kWatchDogConfiguration,                0x6C, 16, kShadowedWriteOnly),
                                                      bits(1, 0, 2), noBits(2), bit(3, 7), bit(4, 8), bit(5, 9)>;
    // Takes the watchdog's key words (watchdogKeys.h), written at once.
    using tWatchDogControl =                      tReg<tRegister, row(kWatchDogControl,                      0x6E, 16, kDirectWriteOnly),
                                                      bits(1, 0, 15)>;

    // Group lock 1 serves the PWM values, group lock 2 the page specs.
    using tRegisters = tRegisterList<
        tLBug_Data_Register, tLBug_DIO_Direction, tLBug_KOL_Direction, tLBug_Reset_Register, tLBug_Command_Register,
        tGen_Interrupt1_Register, tGen_Interrupt2_Register, tScratchPadRegister, tSerial_Command_Register,
        tStatus_Register, tConfigOptionsRegister, tSignature_Register, tJoint_Reset_Register,
        tTimeSincePowerUpRegister, tBrdServWriteProtectRegister,
        tRegArray<tGenPwmPageSpec_i, arrayRow(kGenPwmPageSpec_i, 7, 0x18, 1, 2)>,
        tCal_Pwm_Register,
        tRegArray<tGen_PWM_i, arrayRow(kGen_PWM_i, 7, 0x24, 2, 1)>,
        tPower_Clock_Configuration_2_Register, tPower_Clock_Softstart_Speed_2_Register, tPower_Clock_Mode_1_Register,
        tPower_Clock_Configuration_1_Register, tPower_Clock_Softstart_Speed_1_Register, tPower_Clock_Mode_2_Register,
        tPower_Clock_Command_Register, tQOLT_Serial_Data_In_Register, tQOLT_Serial_Data_Out_Register,
        tQOLT_Control_Register, tQOLT_Output_Enable_Register, tQOLT_Status_Register,
        tQoltLegacyCompatibility_Register, tUserModeAddressEnableRegister, tWatchDogStatusRegister,
        tWatchDogTimeoutRegister, tWatchDogConfiguration, tWatchDogControl>;

    // The lines the refusals report at, by register id (an array: the id of
    // its first element).
    static constexpr tLinesOf kReportLines[] = {
        {kGen_Interrupt1_Register,       {.writeFieldFirst = 2559, .maskFor = 2506}},
        {kGen_Interrupt2_Register,       {.writeFieldFirst = 2646, .maskFor = 2596}},
        {kScratchPadRegister,            {.setFieldUndefined = 2750, .writeFieldUndefined = 2793, .getFieldUndefined = 2772, .readFieldUndefined = 2812, .maskFor = 2731}},
        {kSerial_Command_Register,       {.setFieldFirst = 2867, .writeFieldFirst = 2981, .getFieldUndefined = 2963, .readFieldUndefined = 3051, .maskFor = 2967}},
        {kStatus_Register,               {.setFieldFirst = 3101, .getFieldUndefined = 3141, .readFieldUndefined = 3160, .maskFor = 3049}},
        {kConfigOptionsRegister,         {.setFieldFirst = 3215, .writeFieldFirst = 3287, .getFieldUndefined = 3269, .readFieldUndefined = 3330, .maskFor = 3204}},
        {kSignature_Register,            {.setFieldUndefined = 3378, .getFieldUndefined = 3400, .readFieldUndefined = 3419, .maskFor = 3286}},
        {kJoint_Reset_Register,          {.writeFieldFirst = 3465, .maskFor = 3352}},
        {kTimeSincePowerUpRegister,      {.setFieldUndefined = 3526, .getFieldUndefined = 3548, .readFieldUndefined = 3567, .maskFor = 3434}},
        {kBrdServWriteProtectRegister,   {.writeFieldFirst = 3613, .maskFor = 3500}},
        {kUserModeAddressEnableRegister, {.setFieldFirst = 6294, .writeFieldFirst = 6464, .getFieldUndefined = 6446, .readFieldUndefined = 6570, .maskFor = 6312}},
        {kWatchDogStatusRegister,        {.setFieldFirst = 6630, .getFieldUndefined = 6674, .readFieldUndefined = 6694, .maskFor = 6413}},
        {kWatchDogTimeoutRegister,       {.setFieldUndefined = 6759, .writeFieldUndefined = 6802, .getFieldUndefined = 6781, .readFieldUndefined = 6821, .maskFor = 6541}},
        {kWatchDogConfiguration,         {.setFieldFirst = 6876, .writeFieldFirst = 6976, .getFieldUndefined = 6958, .readFieldUndefined = 7037, .maskFor = 6750}},
        {kWatchDogControl,               {.writeFieldFirst = 7091, .maskFor = 6816}},
        {kLBug_Data_Register,            {.setFieldUndefined = 685, .writeFieldUndefined = 728, .getFieldUndefined = 707, .readFieldUndefined = 747, .maskFor = 575}},
        {kLBug_DIO_Direction,            {.setFieldFirst = 811, .writeFieldFirst = 1296, .getFieldUndefined = 1275, .readFieldUndefined = 1600, .maskFor = 1578}},
        {kLBug_KOL_Direction,            {.setFieldFirst = 1722, .writeFieldFirst = 1990, .getFieldUndefined = 1972, .readFieldUndefined = 2159, .maskFor = 2133}},
        {kLBug_Reset_Register,           {.setFieldFirst = 2244, .writeFieldFirst = 2302, .getFieldUndefined = 2284, .readFieldUndefined = 2336, .maskFor = 2261}},
        {kLBug_Command_Register,         {.setFieldFirst = 2391, .writeFieldFirst = 2463, .getFieldUndefined = 2445, .readFieldUndefined = 2506, .maskFor = 2416}},
        {kGenPwmPageSpec_i,              {.setFieldFirst = 3688, .writeFieldFirst = 3746, .getFieldUndefined = 3728, .readFieldUndefined = 3780, .maskFor = 3655}},
        {kCal_Pwm_Register,              {.setFieldUndefined = 3841, .writeFieldUndefined = 3884, .getFieldUndefined = 3863, .readFieldUndefined = 3903, .maskFor = 3783}},
        {kGen_PWM_i,                     {.setFieldFirst = 3959, .writeFieldFirst = 4015, .getFieldUndefined = 3999, .readFieldUndefined = 4047, .maskFor = 3921}},
        {kPower_Clock_Configuration_2_Register,   {.setFieldFirst = 4106, .writeFieldFirst = 4199, .getFieldUndefined = 4178, .readFieldUndefined = 4251, .maskFor = 4130}},
        {kPower_Clock_Softstart_Speed_2_Register, {.setFieldFirst = 4312, .writeFieldFirst = 4370, .getFieldUndefined = 4352, .readFieldUndefined = 4404, .maskFor = 4258}},
        {kPower_Clock_Mode_1_Register,            {.setFieldFirst = 4459, .writeFieldFirst = 4517, .getFieldUndefined = 4499, .readFieldUndefined = 4551, .maskFor = 4386}},
        {kPower_Clock_Configuration_1_Register,   {.setFieldFirst = 4610, .writeFieldFirst = 4703, .getFieldUndefined = 4682, .readFieldUndefined = 4755, .maskFor = 4595}},
        {kPower_Clock_Softstart_Speed_1_Register, {.setFieldFirst = 4816, .writeFieldFirst = 4874, .getFieldUndefined = 4856, .readFieldUndefined = 4908, .maskFor = 4723}},
        {kPower_Clock_Mode_2_Register,            {.setFieldFirst = 4963, .writeFieldFirst = 5021, .getFieldUndefined = 5003, .readFieldUndefined = 5055, .maskFor = 4851}},
        {kPower_Clock_Command_Register,           {.setFieldFirst = 5110, .writeFieldFirst = 5182, .getFieldUndefined = 5164, .readFieldUndefined = 5225, .maskFor = 5006}},
        {kQOLT_Serial_Data_In_Register,  {.setFieldFirst = 5267, .getFieldUndefined = 5307, .readFieldUndefined = 5326, .maskFor = 5088}},
        {kQOLT_Serial_Data_Out_Register, {.writeFieldFirst = 5372, .maskFor = 5154}},
        {kQOLT_Control_Register,         {.setFieldFirst = 5447, .writeFieldFirst = 5603, .getFieldUndefined = 5585, .readFieldUndefined = 5700, .maskFor = 5485}},
        {kQOLT_Output_Enable_Register,   {.setFieldFirst = 5774, .writeFieldFirst = 5874, .getFieldUndefined = 5856, .readFieldUndefined = 5935, .maskFor = 5704}},
        {kQOLT_Status_Register,          {.setFieldFirst = 5981, .getFieldUndefined = 6021, .readFieldUndefined = 6040, .maskFor = 5786}},
        {kQoltLegacyCompatibility_Register, {.setFieldFirst = 6095, .writeFieldFirst = 6181, .getFieldUndefined = 6163, .readFieldUndefined = 6233, .maskFor = 5968}},
    };
};

// Maps the table's kInfo to tBrdServicesTable, so code given only kInfo, as tRegisterBase is, can
// reach the table's types and constants.
template <>
struct tTableOf<tBrdServicesTable::kInfo> {
    using type = tBrdServicesTable;
};

// Keeps each file that includes this header from instantiating tRegisterMap<tBrdServicesTable>
// itself; tBrdServices.cpp holds the one explicit instantiation.
extern template class tRegisterMap<tBrdServicesTable>;

// Adds only a name to tRegisterMap<tBrdServicesTable>. final bars further derivation, and the
// using declaration inherits the base constructors.
class tBrdServices final : public tRegisterMap<tBrdServicesTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
