#pragma once
// Register map of one controller's bus-interface block: the eleven interrupt
// status words the controller also pushes into host memory (analog input,
// analog output, counters 0-3, digital input, digital output, the two input
// timing engines, general, in that order), their global summary, and the
// global interrupt enable register that turns each word on and off.
//
// The dispatchers serve the pushed copies of the status words, not these
// registers; the board driver writes the enable register directly.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tBusInterfaceTable {
    static constexpr tMapInfo kInfo{
        .source = "qvvor3/tBusInterface", .blockSize = 0x88, .registerArrays = true};
    using tRegister = tRegisterBase<kInfo>;

    enum tId : uint32_t {
        kGlobalInterruptStatus_Register,
        kAI_Interrupt_Status_Register,
        kAO_Interrupt_Status_Register,
        kTIO_Interrupt_Status_Register_t0,   // four counter words, ids 3 to 6
        kGlobalInterruptEnable_Register = 7,
        kDI_Interrupt_Status_Register,
        kDO_Interrupt_Status_Register,
        kIT0_Interrupt_Status_Register,
        kIT1_Interrupt_Status_Register,
        kGen_Interrupt_Status_Register,
    };

    // The 32-bit enable register at 0x78 lies over the second and third
    // counter words (0x78, 0x7A): reads there return status, writes set
    // enables. Two register objects on purpose.
    //
    // Enable register: bits 0-10 turn status word n on, bits 16-26 turn it off
    // (0x440 turns on digital input and general; 0x7FF0000 turns all off).
    //
    //                                        tId                               offset width access
    using tGlobalInterruptStatus_Register = tReg<tRegister, row(kGlobalInterruptStatus_Register, 0x70, 16, kShadowedReadOnly),
                                                bitRun(1, 11, 0)>;   // field f is bit f - 1
    using tAI_Interrupt_Status_Register =  tReg<tRegister, row(kAI_Interrupt_Status_Register,  0x72, 16, kShadowedReadOnly),
                                                noBits(1), bitRun(2, 11, 6)>;
    using tAO_Interrupt_Status_Register =  tReg<tRegister, row(kAO_Interrupt_Status_Register,  0x74, 16, kShadowedReadOnly),
                                                noBits(1), bitRun(2, 8, 9)>;
    using tTIO_Interrupt_Status_Register_t = tRegElement<tRegister, elementRow(16, kShadowedReadOnly),
                                                bitRun(1, 13, 0)>;   // field f is bit f - 1
    using tGlobalInterruptEnable_Register = tReg<tRegister, row(kGlobalInterruptEnable_Register, 0x78, 32, kDirectWriteOnly).sharesOffset(),
                                                bitRun(1, 11, 0), noBits(12), bitRun(13, 23, 16)>;
    using tDI_Interrupt_Status_Register =  tReg<tRegister, row(kDI_Interrupt_Status_Register,  0x7E, 16, kShadowedReadOnly),
                                                bit(1, 0), bit(2, 1), noBits(3), bitRun(4, 13, 6)>;
    using tDO_Interrupt_Status_Register =  tReg<tRegister, row(kDO_Interrupt_Status_Register,  0x80, 16, kShadowedReadOnly),
                                                noBits(1), bitRun(2, 8, 9)>;
    using tIT0_Interrupt_Status_Register = tReg<tRegister, row(kIT0_Interrupt_Status_Register, 0x82, 16, kShadowedReadOnly),
                                                noBits(1), bit(2, 6), bit(3, 7), noBits(4), bitRun(5, 8, 9), noBits(9),
                                                bit(10, 14)>;
    using tIT1_Interrupt_Status_Register = tReg<tRegister, row(kIT1_Interrupt_Status_Register, 0x84, 16, kShadowedReadOnly),
                                                noBits(1), bit(2, 6), bit(3, 7), noBits(4), bitRun(5, 8, 9), noBits(9),
                                                bit(10, 14)>;
    using tGen_Interrupt_Status_Register = tReg<tRegister, row(kGen_Interrupt_Status_Register, 0x86, 16, kShadowedReadOnly),
                                                bit(1, 0), bit(2, 1)>;

    using tRegisters = tRegisterList<
        tGlobalInterruptStatus_Register, tAI_Interrupt_Status_Register, tAO_Interrupt_Status_Register,
        //                                 first id                              count base  stride group
        tRegArray<tTIO_Interrupt_Status_Register_t, arrayRow(kTIO_Interrupt_Status_Register_t0, 4, 0x76, 2, 1).sharesOffset()>,
        tGlobalInterruptEnable_Register, tDI_Interrupt_Status_Register, tDO_Interrupt_Status_Register,
        tIT0_Interrupt_Status_Register, tIT1_Interrupt_Status_Register, tGen_Interrupt_Status_Register>;
};

extern template class tRegisterMap<tBusInterfaceTable>;

class tBusInterface final : public tRegisterMap<tBusInterfaceTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
