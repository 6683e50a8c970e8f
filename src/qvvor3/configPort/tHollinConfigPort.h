#pragma once
// Register map of the bridge's configuration-port block (bridge offset
// 0x400): the capabilities of the ports, the mode of each port, the port the
// parallel, FPGA and I2C engines serve, the I2C command and read-data
// registers, FPGA loading, flash control, general-purpose I/O and the two
// scratch registers. Building the map reads its read/write registers back
// from the hardware, so a flush writes back what was found. The
// configuration-port helper is its only user and holds the lock for it.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tHollinConfigPortTable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tHollinConfigPort", .blockSize = 0x1FF, .readBackReset = true,
                                    .lines = {.markDirty = 168}};
    using tRegister = tRegisterBase<kInfo>;

    enum tId : uint32_t {
        kPlain0,
        kPlain8,
        kFlashControlStatusRegister,
        kFPGALoadingControlRegister,
        kFPGALoadingModeRegister,
        kFPGALoadStatusRegister,
        kFPGALoadingBaseAddressRegister,
        kFPGALoadingByteCountRegister,
        kFPGAData,
        kGeneralPurposeInputOutputRegister,
        kGeneralPurposeOutputEnableRegister,
        kConfigurationPortsCapabilityRegister,
        kConfigurationActivePortRegister,
        kConfigurationPortsModeRegister,
        kPlain120,
        kSPIStatusRegister,
        kI2CCommandRegister,
        kI2CReadDataStatusRegister,
        kConfigStateMachineControlStatusRegister,
        kCommitScratchValuesRegister,
        kPortSpecificScratch0Register,
        kPortSpecificScratch1Register,
    };

    //                                                                    tId                                  offset width access
    // Two unnamed 64-bit registers that only the reset touches (0, dirty).
    using tPlain0 =                        tRegPlain<tRegister, row(kPlain0,                               0x000, 64, kShadowedWriteOnly).resetTo(0)>;
    using tPlain8 =                        tRegPlain<tRegister, row(kPlain8,                               0x008, 64, kShadowedWriteOnly).resetTo(0)>;
    using tFlashControlStatusRegister =    tReg<tRegister, row(kFlashControlStatusRegister,                0x010, 32, kShadowedReadOnly),
                                                bit(1, 0), noBits(2), bit(3, 16)>;
    // Writing 1 starts a load.
    using tFPGALoadingControlRegister =    tReg<tRegister, row(kFPGALoadingControlRegister,                0x040, 32, kDirectWriteOnly),
                                                bit(1, 0), bit(2, 1), bit(3, 2), bit(4, 3)>;
    struct tFPGALoadingModeRegister final : tRegCore<tRegister, row(kFPGALoadingModeRegister,          0x044, 32, kShadowedReadWrite),
                                                     bit(1, 0)> {
        // Bit 0 of the value selects a serial FPGA.
        void setSerialFPGA(uint32_t value, nQVTRAW100::tStatus2* status) { setFieldDroppingExcessBits<1>(value, status); }
    };
    // Bit 2 (inside field 1) reads 1 once a load has finished.
    using tFPGALoadStatusRegister =        tReg<tRegister, row(kFPGALoadStatusRegister,                    0x048, 32, kShadowedReadOnly),
                                                bits(1, 0, 7), bit(2, 8)>;
    using tFPGALoadingBaseAddressRegister = tReg<tRegister, row(kFPGALoadingBaseAddressRegister,           0x050, 32, kShadowedReadWrite),
                                                bits(1, 0, 31)>;
    using tFPGALoadingByteCountRegister =  tReg<tRegister, row(kFPGALoadingByteCountRegister,              0x058, 32, kShadowedReadWrite),
                                                bits(1, 0, 31)>;
    // Written only by the helper, 64 bits at once through the accessor.
    using tFPGAData =                      tRegPlain<tRegister, row(kFPGAData,                            0x060, 64, kShadowedWriteOnly), false>;
    using tGeneralPurposeInputOutputRegister = tReg<tRegister, row(kGeneralPurposeInputOutputRegister,     0x100, 32, kShadowedReadWrite),
                                                bits(1, 0, 31)>;
    using tGeneralPurposeOutputEnableRegister = tReg<tRegister, row(kGeneralPurposeOutputEnableRegister,   0x104, 32, kShadowedReadWrite),
                                                bits(1, 0, 31)>;
    // Field 6p + k is port p's support of parallel (k = 1), FPGA, SPI, I2C and
    // bit-banging (k = 5), at bit 8p + k - 1; multiples of 6 have no bits.
    using tConfigurationPortsCapabilityRegister = tReg<tRegister, row(kConfigurationPortsCapabilityRegister, 0x108, 64, kShadowedReadOnly).fieldZeroRefused(),
                                                bitRun(1, 5, 0), noBits(6), bitRun(7, 11, 8), noBits(12), bitRun(13, 17, 16), noBits(18),
                                                bitRun(19, 23, 24), noBits(24), bitRun(25, 29, 32), noBits(30), bitRun(31, 35, 40),
                                                noBits(36), bitRun(37, 41, 48), noBits(42), bitRun(43, 47, 56)>;
    // The port served by the parallel (field 1), FPGA (3) and I2C (5) engines.
    using tConfigurationActivePortRegister = tReg<tRegister, row(kConfigurationActivePortRegister,         0x110, 32, kShadowedReadWrite),
                                                bits(1, 0, 2), noBits(2), bits(3, 8, 10), noBits(4), bits(5, 16, 18)>;
    // Field p + 1 is the mode of port p: 0 parallel, 1 FPGA, 2 bit-banging, 3 I2C, 4 SPI.
    using tConfigurationPortsModeRegister = tReg<tRegister, row(kConfigurationPortsModeRegister,           0x114, 32, kShadowedReadWrite),
                                                fieldRun(1, 8, 0, 4)>;
    using tPlain120 =                      tRegPlain<tRegister, row(kPlain120,                            0x120, 64, kShadowedReadOnly)>;
    using tSPIStatusRegister =             tReg<tRegister, row(kSPIStatusRegister,                         0x128, 32, kShadowedReadOnly),
                                                bit(1, 0)>;
    // Data byte, send stop, acknowledge the byte being read, send start, write the data byte.
    struct tI2CCommandRegister final : tRegCore<tRegister, row(kI2CCommandRegister,                    0x130, 32, kShadowedWriteOnly),
                                                bits(1, 0, 7), bit(2, 8), bit(3, 9), bit(4, 10), bit(5, 11)> {
        // Bit 0 of the value goes into the field.
        void setSendStart(uint32_t value, nQVTRAW100::tStatus2* status) { setFieldDroppingExcessBits<4>(value, status); }
        void setSendStop(uint32_t value, nQVTRAW100::tStatus2* status) { setFieldDroppingExcessBits<2>(value, status); }
    };
    // Received byte, the device acknowledged the byte sent, busy (field 4).
    using tI2CReadDataStatusRegister =     tReg<tRegister, row(kI2CReadDataStatusRegister,                 0x134, 32, kShadowedReadOnly),
                                                bits(1, 0, 7), bit(2, 8), noBits(3), bit(4, 16)>;
    using tConfigStateMachineControlStatusRegister = tReg<tRegister, row(kConfigStateMachineControlStatusRegister, 0x138, 32, kShadowedReadWrite),
                                                bit(1, 0), bit(2, 1), noBits(3), bit(4, 3), bit(5, 4)>;
    using tCommitScratchValuesRegister =   tReg<tRegister, row(kCommitScratchValuesRegister,               0x13C, 32, kDirectWriteOnly),
                                                bits(1, 0, 7)>;
    // Field 1 is the low half, field 2 the high half; a flush writes all 64 bits.
    using tPortSpecificScratch0Register =  tReg<tRegister, row(kPortSpecificScratch0Register,              0x150, 64, kShadowedReadWrite).fieldZeroRefused(),
                                                bits(1, 0, 31), bits(2, 32, 63)>;
    using tPortSpecificScratch1Register =  tReg<tRegister, row(kPortSpecificScratch1Register,              0x158, 64, kShadowedReadWrite).fieldZeroRefused(),
                                                bits(1, 0, 31), bits(2, 32, 63)>;

    using tRegisters = tRegisterList<
        tPlain0, tPlain8, tFlashControlStatusRegister, tFPGALoadingControlRegister, tFPGALoadingModeRegister,
        tFPGALoadStatusRegister, tFPGALoadingBaseAddressRegister, tFPGALoadingByteCountRegister, tFPGAData,
        tGeneralPurposeInputOutputRegister, tGeneralPurposeOutputEnableRegister, tConfigurationPortsCapabilityRegister,
        tConfigurationActivePortRegister, tConfigurationPortsModeRegister, tPlain120, tSPIStatusRegister,
        tI2CCommandRegister, tI2CReadDataStatusRegister, tConfigStateMachineControlStatusRegister,
        tCommitScratchValuesRegister, tPortSpecificScratch0Register, tPortSpecificScratch1Register>;

    static constexpr tLinesOf kReportLines[] = {
        {kFlashControlStatusRegister,              {.setFieldFirst = 299, .getFieldUndefined = 343, .readFieldUndefined = 363, .maskFor = 646}},
        {kFPGALoadingControlRegister,              {.writeFieldFirst = 410, .maskFor = 712}},
        {kFPGALoadingModeRegister,                 {.setFieldFirst = 504, .writeFieldFirst = 553, .getFieldUndefined = 534, .readFieldUndefined = 576, .maskFor = 830}},
        {kFPGALoadStatusRegister,                  {.setFieldFirst = 620, .getFieldUndefined = 664, .readFieldUndefined = 684, .maskFor = 931}},
        {kFPGALoadingBaseAddressRegister,          {.setFieldUndefined = 748, .writeFieldUndefined = 789, .getFieldUndefined = 770, .readFieldUndefined = 806, .maskFor = 1049}},
        {kFPGALoadingByteCountRegister,            {.setFieldUndefined = 868, .writeFieldUndefined = 909, .getFieldUndefined = 890, .readFieldUndefined = 926, .maskFor = 1167}},
        {kGeneralPurposeInputOutputRegister,       {.setFieldUndefined = 988, .writeFieldUndefined = 1029, .getFieldUndefined = 1010, .readFieldUndefined = 1046, .maskFor = 1315}},
        {kGeneralPurposeOutputEnableRegister,      {.setFieldUndefined = 1108, .writeFieldUndefined = 1149, .getFieldUndefined = 1130, .readFieldUndefined = 1166, .maskFor = 1433}},
        {kConfigurationPortsCapabilityRegister,    {.setFieldFirst = 1206, .getFieldUndefined = 1778, .readFieldUndefined = 1835}},
        {kConfigurationActivePortRegister,         {.setFieldFirst = 1880, .writeFieldFirst = 1957, .getFieldUndefined = 1938, .readFieldUndefined = 1998, .maskFor = 2398}},
        {kConfigurationPortsModeRegister,          {.setFieldFirst = 2066, .writeFieldFirst = 2213, .getFieldUndefined = 2194, .readFieldUndefined = 2299, .maskFor = 2684}},
        {kSPIStatusRegister,                       {.setFieldFirst = 2357, .getFieldUndefined = 2387, .readFieldUndefined = 2406, .maskFor = 2824}},
        {kI2CCommandRegister,                      {.setFieldFirst = 2461, .writeFieldFirst = 2566, .getFieldUndefined = 2547, .readFieldUndefined = 2625, .maskFor = 3027}},
        {kI2CReadDataStatusRegister,               {.setFieldFirst = 2677, .getFieldUndefined = 2735, .readFieldUndefined = 2756, .maskFor = 3147}},
        {kConfigStateMachineControlStatusRegister, {.setFieldFirst = 2822, .writeFieldFirst = 2913, .getFieldUndefined = 2894, .readFieldUndefined = 2963, .maskFor = 3337}},
        {kCommitScratchValuesRegister,             {.writeFieldFirst = 3014, .maskFor = 3391}},
        {kPortSpecificScratch0Register,            {.setFieldUndefined = 3080, .writeFieldUndefined = 3120, .getFieldUndefined = 3102, .readFieldUndefined = 3137}},
        {kPortSpecificScratch1Register,            {.setFieldUndefined = 3184, .writeFieldUndefined = 3224, .getFieldUndefined = 3206, .readFieldUndefined = 3241}},
    };
};

template <>
struct tTableOf<tHollinConfigPortTable::kInfo> {
    using type = tHollinConfigPortTable;
};

extern template class tRegisterMap<tHollinConfigPortTable>;

class tHollinConfigPort final : public tRegisterMap<tHollinConfigPortTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
