/*
 * Declares the input timing engine's register table and the map class built on it. Each register
 * row gives its id, byte offset, width in bits and access kind, followed by field descriptors
 * numbered from 1. The rows are collected into tRegisters, and tRegisterMap instantiated on the
 * table supplies the accessors. Fourteen rows, spanning offsets 0x00-0x18, are marked
 * sharesOffset, and four rows are direct write-only: the command, both interrupt and the reset
 * registers.
 */
#pragma once
// Register map of a controller's input timing engine. It has no block of its
// own: the digital-input, generic timing-engine and analog-input maps hold one
// as their first member and bind it at their block base (0x30, 0x10, 0x40),
// so every offset below is relative to that base.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

// Reading the helpers as the Status 1 comment does: bitRun(a, b, c) puts fields a through b on
// consecutive bits starting at bit c, bit(n, b) puts field n on bit b, bits(n, lo, hi) gives field
// n bits lo through hi, and noBits(n) leaves field n empty.
struct tInTimerTable {
    // blockSize 0x3A is the end of the last row, Reset at 0x38, which is 16 bits wide and so ends
    // at 0x3A.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tInTimer", .blockSize = 0x3A,
                                    .embeddable = true};
    using tRegister = tRegisterBase<kInfo>;

    // Ids follow the tRegisters order, not offset order: Command (id 0) and Status 1 (id 1) share
    // 0x00, and Mode 1 (id 2) sits at 0x04. A new register needs an id, a row and a list entry,
    // all kept in step.
    enum tId : uint32_t {
        // Command field layout: fields 1-4 are bits 0-3, fields 6-14 are bits 5-13, fields 16-18
        // are bits 16-18, field 20 is bit 20, fields 22-24 are bits 23-25 and fields 26-28 are
        // bits 29-31; fields 5, 15, 19, 21 and 25 are empty.
        kCommand_Register,
        kStatus_1_Register,
        // Mode 1: field 5 spans bits 4-6 and field 20 spans bits 22-26, the ranges
        // tInTimerConfiguration names; field 15 is bit 16 and field 18 is bit 20.
        kMode_1_Register,
        kStatus_2_Register,
        // Mode 2: fields 9-11 are bits 17-19, field 12 spans bits 20-21 and field 16 is bit 27,
        // matching the Mode 2 settings in tInTimerConfiguration.
        kMode_2_Register,
        kSI_Save_Register,
        kSC_Save_Register,
        kSI_Load_A_Register,
        kSI2_Save_Register,
        kSI_Load_B_Register,
        kDIV_Save_Register,
        kSC_Load_A_Register,
        kSC_Load_B_Register,
        kSC_PreWaitCntRegister,
        kSI2_Load_A_Register,
        kSI2_Load_B_Register,
        kDIV_Load_A_Register,
        // Personal is the only row with resetTo(0). It is 16 bits at 0x26, directly after the
        // 16-bit DIV Load A at 0x24, so the two fill 0x24-0x27; its field 6 spans bits 9-10 and
        // field 8 spans bits 14-15.
        kPersonal_Register,
        kInterrupt1_Register,
        kInterrupt2_Register,
        // Its single fieldRun declares fields 1-10 starting at bit 0, with a last argument of 2
        // where the other helpers take none.
        kStatusPushingEnable_Register,
        // Reset is 16 bits at 0x38, with fields 1-5 on bits 0-4.
        kReset_Register,
    };

    // Seven offsets carry a read register and a write register: 0x00 (Status 1 /
    // Command), 0x04 (Status 2 / Mode 1), 0x08 (SI Save / Mode 2), 0x0C (SC Save /
    // SI Load A), 0x10 (SI2 Save / SI Load B), 0x14 (DIV Save, 16 bits / SC Load A,
    // 32 bits) and 0x18 (SC pre-wait count / SC Load B). 0x28-0x2B is not used.
    //
    //                                          tId                             offset width access
    using tCommand_Register =             tReg<tRegister, row(kCommand_Register,             0x00, 32, kDirectWriteOnly).sharesOffset(),
                                               bitRun(1, 4, 0), noBits(5), bitRun(6, 14, 5), noBits(15), bitRun(16, 18, 16),
                                               noBits(19), bit(20, 20), noBits(21), bitRun(22, 24, 23), noBits(25),
                                               bitRun(26, 28, 29)>;
    // Field n is bit n - 1 (field 17, Status_1_Bit16, is what arming polls).
    using tStatus_1_Register =            tReg<tRegister, row(kStatus_1_Register,            0x00, 32, kShadowedReadOnly).sharesOffset(),
                                               noBits(1), bit(2, 1), noBits(3), bitRun(4, 17, 3), noBits(18), bitRun(19, 31, 18)>;
    using tMode_1_Register =              tReg<tRegister, row(kMode_1_Register,              0x04, 32, kShadowedWriteOnly).sharesOffset(),
                                               bitRun(1, 3, 0), noBits(4), bits(5, 4, 6), bitRun(6, 9, 7), noBits(10),
                                               bitRun(11, 13, 12), noBits(14), bit(15, 16), bit(16, 17), noBits(17), bit(18, 20),
                                               noBits(19), bits(20, 22, 26), noBits(21), bit(22, 31)>;
    using tStatus_2_Register =            tReg<tRegister, row(kStatus_2_Register,            0x04, 32, kShadowedReadOnly).sharesOffset(),
                                               bit(1, 0), noBits(2), bits(3, 2, 4), noBits(4), bits(5, 8, 9), noBits(6),
                                               bits(7, 12, 13), noBits(8), bit(9, 15)>;
    using tMode_2_Register =              tReg<tRegister, row(kMode_2_Register,              0x08, 32, kShadowedWriteOnly).sharesOffset(),
                                               noBits(1), bit(2, 5), noBits(3), bit(4, 7), noBits(5), bit(6, 9), bit(7, 10),
                                               noBits(8), bitRun(9, 11, 17), bits(12, 20, 21), bits(13, 22, 23), bit(14, 24),
                                               noBits(15), bit(16, 27), noBits(17), bit(18, 29), bit(19, 30)>;
    using tSI_Save_Register =             tReg<tRegister, row(kSI_Save_Register,             0x08, 32, kShadowedReadOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tSC_Save_Register =             tReg<tRegister, row(kSC_Save_Register,             0x0C, 32, kShadowedReadOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tSI_Load_A_Register =           tReg<tRegister, row(kSI_Load_A_Register,           0x0C, 32, kShadowedWriteOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tSI2_Save_Register =            tReg<tRegister, row(kSI2_Save_Register,            0x10, 32, kShadowedReadOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tSI_Load_B_Register =           tReg<tRegister, row(kSI_Load_B_Register,           0x10, 32, kShadowedWriteOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tDIV_Save_Register =            tReg<tRegister, row(kDIV_Save_Register,            0x14, 16, kShadowedReadOnly).sharesOffset(),
                                               bits(1, 0, 15)>;
    using tSC_Load_A_Register =           tReg<tRegister, row(kSC_Load_A_Register,           0x14, 32, kShadowedWriteOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tSC_Load_B_Register =           tReg<tRegister, row(kSC_Load_B_Register,           0x18, 32, kShadowedWriteOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tSC_PreWaitCntRegister =        tReg<tRegister, row(kSC_PreWaitCntRegister,        0x18, 32, kShadowedReadOnly).sharesOffset(),
                                               bits(1, 0, 31)>;
    using tSI2_Load_A_Register =          tReg<tRegister, row(kSI2_Load_A_Register,          0x1C, 32, kShadowedWriteOnly),
                                               bits(1, 0, 31)>;
    using tSI2_Load_B_Register =          tReg<tRegister, row(kSI2_Load_B_Register,          0x20, 32, kShadowedWriteOnly),
                                               bits(1, 0, 31)>;
    using tDIV_Load_A_Register =          tReg<tRegister, row(kDIV_Load_A_Register,          0x24, 16, kShadowedWriteOnly),
                                               bits(1, 0, 15)>;
    using tPersonal_Register =            tReg<tRegister, row(kPersonal_Register,            0x26, 16, kShadowedWriteOnly).resetTo(0),
                                               bit(1, 0), noBits(2), bit(3, 5), noBits(4), bit(5, 8), bits(6, 9, 10), noBits(7),
                                               bits(8, 14, 15)>;
    // Interrupt 1: bits 0-9 enable, bits 22-31 acknowledge; an enable bit
    // written to Interrupt 2 disables that source.
    using tInterrupt1_Register =          tReg<tRegister, row(kInterrupt1_Register,          0x2C, 32, kDirectWriteOnly),
                                               bitRun(1, 10, 0), noBits(11), bitRun(12, 21, 22)>;
    using tInterrupt2_Register =          tReg<tRegister, row(kInterrupt2_Register,          0x30, 32, kDirectWriteOnly),
                                               bitRun(1, 10, 0), noBits(11), bitRun(12, 21, 22)>;
    using tStatusPushingEnable_Register = tReg<tRegister, row(kStatusPushingEnable_Register, 0x34, 32, kShadowedWriteOnly),
                                               fieldRun(1, 10, 0, 2)>;
    using tReset_Register =               tReg<tRegister, row(kReset_Register,               0x38, 16, kDirectWriteOnly),
                                               bitRun(1, 5, 0)>;

    using tRegisters = tRegisterList<
        tCommand_Register, tStatus_1_Register, tMode_1_Register, tStatus_2_Register, tMode_2_Register, tSI_Save_Register,
        tSC_Save_Register, tSI_Load_A_Register, tSI2_Save_Register, tSI_Load_B_Register, tDIV_Save_Register,
        tSC_Load_A_Register, tSC_Load_B_Register, tSC_PreWaitCntRegister, tSI2_Load_A_Register, tSI2_Load_B_Register,
        tDIV_Load_A_Register, tPersonal_Register, tInterrupt1_Register, tInterrupt2_Register,
        tStatusPushingEnable_Register, tReset_Register>;
};

// Stops every includer from instantiating the map itself; the one instantiation lives in
// tInTimer.cpp.
extern template class tRegisterMap<tInTimerTable>;

// Adds no members: it is final and inherits all of tRegisterMap's constructors, so it is bound at
// a block base like any map built on this table.
class tInTimer final : public tRegisterMap<tInTimerTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
