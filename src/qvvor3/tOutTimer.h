/*
 * Describes the output timing engine as a compile-time table. kInfo gives the map's name, its
 * 0x36-byte extent and its embeddable flag. tId numbers the registers 0 to 18. Each tReg alias
 * ties one id to its offset, width, access kind and field list. tRegisters gathers the aliases in
 * id order. The extern template declaration makes every includer use the one instantiation
 * compiled in tOutTimer.cpp. tOutTimer adds nothing to tRegisterMap beyond its constructors.
 */
#pragma once
// Register map of a controller's output timing engine. It has no block of its
// own: the digital-output and analog-output maps hold one as their first
// member and bind it at their block base, so every offset below is relative
// to that base.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tOutTimerTable {
    // groupCount stays 0, so these registers have no getLock. readBackReset stays false, so reset
    // keeps the soft copies rather than reading registers back. embeddable makes the map start
    // inert until an outer map binds it at its block base.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tOutTimer", .blockSize = 0x36,
                                    .embeddable = true};
    using tRegister = tRegisterBase<kInfo>;

    // The ids run 0 to 18 in declaration order, and tRegisters lists the register classes in that
    // same order.
    enum tId : uint32_t {
        // Command 1 is direct write-only, so it is written at once with no soft copy; it shares
        // offset 0x00 with the shadowed read-only Status 1.
        kCommand_1_Register,
        kStatus_1_Register,
        // The UI, UC and BC counters each have three registers: load A sharing an offset with a
        // save register (0x04, 0x0C, 0x14), and load B on the next word (0x08, 0x10, 0x18).
        kUI_Load_A_Register,
        kUI_Save_Register,
        kUI_Load_B_Register,
        kUC_Load_A_Register,
        kUC_Save_Register,
        kUC_Load_B_Register,
        kBC_Load_A_Register,
        kBC_Save_Register,
        kBC_Load_B_Register,
        kMode_1_Register,
        // clearsAfterWrite(1u << 18) makes 0x40000 the command mask: that bit is cleared from the
        // soft copy right after each flush's write, so a later flush does not strobe it again.
        kMode_2_Register,
        // Personal is 16 bits at 0x24 with resetTo(0). Reset stores 0 through setRegister and then
        // marks the register dirty, so the next flush writes it even when the soft copy was
        // already 0.
        kPersonal_Register,
        // Output Control takes the other 16 bits, 0x26 to 0x27, so it and Personal fill the word
        // at 0x24 without overlapping.
        kOutput_Control_Register,
        // Both interrupt registers are direct write-only with identical field lists, one at 0x28
        // and one at 0x2C.
        kInterrupt1_Register,
        kInterrupt2_Register,
        kStatusPushingEnable_Register,
        // Reset is 16 bits at 0x34, so it ends at 0x34 + 2 = 0x36, exactly the blockSize in kInfo.
        kReset_Register,
    };

    // Four offsets carry a read register and a write register: 0x00 (Status 1 /
    // Command 1), 0x04, 0x0C and 0x14 (a save register / load register A).
    //
    //                                         tId                            offset width access
    using tCommand_1_Register =         tReg<tRegister, row(kCommand_1_Register,         0x00, 32, kDirectWriteOnly).sharesOffset(),
                                             bit(1, 0), noBits(2), bitRun(3, 8, 4), noBits(9), bit(10, 12), noBits(11),
                                             bitRun(12, 14, 14), noBits(15), bitRun(16, 21, 21), noBits(22), bit(23, 29)>;
    using tStatus_1_Register =          tReg<tRegister, row(kStatus_1_Register,          0x00, 32, kShadowedReadOnly).sharesOffset(),
                                             bitRun(1, 16, 0), noBits(17), bit(18, 17), noBits(19), bitRun(20, 29, 21)>;
    using tUI_Load_A_Register =         tReg<tRegister, row(kUI_Load_A_Register,         0x04, 32, kShadowedWriteOnly).sharesOffset(),
                                             bits(1, 0, 31)>;
    using tUI_Save_Register =           tReg<tRegister, row(kUI_Save_Register,           0x04, 32, kShadowedReadOnly).sharesOffset(),
                                             bits(1, 0, 31)>;
    using tUI_Load_B_Register =         tReg<tRegister, row(kUI_Load_B_Register,         0x08, 32, kShadowedWriteOnly),
                                             bits(1, 0, 31)>;
    using tUC_Load_A_Register =         tReg<tRegister, row(kUC_Load_A_Register,         0x0C, 32, kShadowedWriteOnly).sharesOffset(),
                                             bits(1, 0, 31)>;
    using tUC_Save_Register =           tReg<tRegister, row(kUC_Save_Register,           0x0C, 32, kShadowedReadOnly).sharesOffset(),
                                             bits(1, 0, 31)>;
    using tUC_Load_B_Register =         tReg<tRegister, row(kUC_Load_B_Register,         0x10, 32, kShadowedWriteOnly),
                                             bits(1, 0, 31)>;
    using tBC_Load_A_Register =         tReg<tRegister, row(kBC_Load_A_Register,         0x14, 32, kShadowedWriteOnly).sharesOffset(),
                                             bits(1, 0, 31)>;
    using tBC_Save_Register =           tReg<tRegister, row(kBC_Save_Register,           0x14, 32, kShadowedReadOnly).sharesOffset(),
                                             bits(1, 0, 31)>;
    using tBC_Load_B_Register =         tReg<tRegister, row(kBC_Load_B_Register,         0x18, 32, kShadowedWriteOnly),
                                             bits(1, 0, 31)>;
    using tMode_1_Register =            tReg<tRegister, row(kMode_1_Register,            0x1C, 32, kShadowedWriteOnly),
                                             bitRun(1, 4, 0), bits(5, 4, 6), bit(6, 7), noBits(7), bitRun(8, 11, 10),
                                             bits(12, 14, 15), bit(13, 16), bit(14, 17), noBits(15), bit(16, 19), noBits(17),
                                             bits(18, 22, 26), bits(19, 27, 28)>;
    // Bit 18 (field 8) is a command: it reaches the hardware in one write.
    using tMode_2_Register =            tReg<tRegister, row(kMode_2_Register,            0x20, 32, kShadowedWriteOnly).clearsAfterWrite(1u << 18),
                                             noBits(1), bit(2, 2), bit(3, 3), noBits(4), bits(5, 7, 8), noBits(6),
                                             bitRun(7, 12, 17), noBits(13), bit(14, 26), bit(15, 27), noBits(16), bit(17, 29),
                                             bit(18, 30)>;
    using tPersonal_Register =          tReg<tRegister, row(kPersonal_Register,          0x24, 16, kShadowedWriteOnly).resetTo(0),
                                             noBits(1), bit(2, 5), noBits(3), bit(4, 10), noBits(5), bits(6, 12, 13), noBits(7),
                                             bit(8, 15)>;
    using tOutput_Control_Register =    tReg<tRegister, row(kOutput_Control_Register,    0x26, 16, kShadowedWriteOnly),
                                             bit(1, 0), noBits(2), bits(3, 8, 15)>;
    using tInterrupt1_Register =        tReg<tRegister, row(kInterrupt1_Register,        0x28, 32, kDirectWriteOnly),
                                             bitRun(1, 3, 0), noBits(4), bit(5, 5), bit(6, 6), noBits(7), bit(8, 8), bit(9, 9),
                                             noBits(10), bit(11, 16), noBits(12), bit(13, 19), bit(14, 20), noBits(15),
                                             bitRun(16, 19, 23), noBits(20), bit(21, 29)>;
    using tInterrupt2_Register =        tReg<tRegister, row(kInterrupt2_Register,        0x2C, 32, kDirectWriteOnly),
                                             bitRun(1, 3, 0), noBits(4), bit(5, 5), bit(6, 6), noBits(7), bit(8, 8), bit(9, 9),
                                             noBits(10), bit(11, 16), noBits(12), bit(13, 19), bit(14, 20), noBits(15),
                                             bitRun(16, 19, 23), noBits(20), bit(21, 29)>;
    using tStatusPushingEnable_Register = tReg<tRegister, row(kStatusPushingEnable_Register, 0x30, 32, kShadowedWriteOnly),
                                             fieldRun(1, 3, 0, 2), noBits(4), fieldRun(5, 6, 10, 2), noBits(7),
                                             fieldRun(8, 9, 16, 2)>;
    using tReset_Register =             tReg<tRegister, row(kReset_Register,             0x34, 16, kDirectWriteOnly),
                                             bitRun(1, 4, 0)>;

    using tRegisters = tRegisterList<
        tCommand_1_Register, tStatus_1_Register, tUI_Load_A_Register, tUI_Save_Register, tUI_Load_B_Register,
        tUC_Load_A_Register, tUC_Save_Register, tUC_Load_B_Register, tBC_Load_A_Register, tBC_Save_Register,
        tBC_Load_B_Register, tMode_1_Register, tMode_2_Register, tPersonal_Register, tOutput_Control_Register,
        tInterrupt1_Register, tInterrupt2_Register, tStatusPushingEnable_Register, tReset_Register>;
};

// Stops each includer from instantiating the map itself; the only instantiation is in
// tOutTimer.cpp.
extern template class tRegisterMap<tOutTimerTable>;

// Marked final and adds only the inherited constructors; all behaviour comes from tRegisterMap
// over tOutTimerTable.
class tOutTimer final : public tRegisterMap<tOutTimerTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
