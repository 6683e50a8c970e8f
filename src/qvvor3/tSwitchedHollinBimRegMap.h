#pragma once
// Register map of the bridge's BIM block (0x600-0x77F of the bridge's own
// register space): capabilities and setup, sixteen 16-bit page entries, read
// flow control, route definition, the configuration registers through which a
// register at the far end of a route is written or read, and four read
// agents, each a mutex, an address and a data register.
//
// Offsets are those of the bridge's register space, so the accessor must have
// its window at the start of that space. Nothing in the module builds this
// map; the reboot sequence drives the same mutex, control and data registers
// itself (rebootHollin.h).
//
// A configuration access, as the reboot sequence makes it: read agent 0's
// mutex is read until MutexGranted answers 1; for a write the data word goes
// to ConfigData, then the control register takes the route fields,
// ConfigAddress and ConfigWrite; for a read ConfigRead instead, then ConfigDone
// is polled and ConfigData read; writing MutexRelease gives the mutex back.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tSwitchedHollinBimRegMapTable {
    static constexpr tMapInfo kInfo{
        .source = "qvvor3/tSwitchedHollinBimRegMap", .blockSize = 0x780, .registerArrays = true};
    using tRegister = tRegisterBase<kInfo>;

    enum tId : uint32_t {
        kReadFlowControlReg,
        kRouteDefineReg,
        kConfigControlReg,
        kConfigDataReg,
        kConfigReadReg,
        kConfigMaskReg,
        kConfigPollReg,
        kCapabilitiesReg,
        kSetupReg,
        kPageTable0 = 9,                  // 16 elements, ids 9 to 24
        kReadAgentCapabilitiesReg = 25,
        kReadAgentMutexReg0 = 26,         // 4 elements, ids 26 to 29
        kReadAgentAddressReg0 = 30,       // 4 elements, ids 30 to 33
        kReadAgentDataReg0 = 34,          // 4 elements, ids 34 to 37
    };

    // The configuration control register's operation bits and a mutex's
    // release bit are command bits: a flush writes them once and clears them
    // from the soft copy. ConfigDone and MutexGranted stay. The data register
    // keeps no soft copy: it is written and read at once.
    //
    //                                  tId                        offset width access
    using tReadFlowControlReg =  tReg<tRegister, row(kReadFlowControlReg,  0x644, 32, kShadowedReadWrite),
                                      bits(1, 0, 11),              // ReadFlowBits0To11
                                      noBits(2),
                                      bit(3, 16)>;                 // ReadFlowBit16
    using tRouteDefineReg =      tReg<tRegister, row(kRouteDefineReg,      0x680, 32, kShadowedWriteOnly),
                                      noBits(1),
                                      bits(2, 8, 10),              // RouteField0
                                      bits(3, 11, 13),             // RouteField1
                                      bits(4, 14, 16),             // RouteField2
                                      bits(5, 17, 19),             // RouteField3
                                      bits(6, 20, 23)>;            // RouteField4
    using tConfigControlReg =    tReg<tRegister, row(kConfigControlReg,    0x688, 32, kShadowedReadWrite).clearsAfterWrite(0x3),
                                      bit(1, 0),                   // ConfigWrite
                                      bit(2, 1),                   // ConfigRead
                                      bit(3, 2),                   // ConfigDone
                                      noBits(4),
                                      bits(5, 8, 10),              // RouteField0
                                      bits(6, 11, 13),             // RouteField1
                                      bits(7, 14, 16),             // RouteField2
                                      bits(8, 17, 19),             // RouteField3
                                      bits(9, 20, 23),             // RouteField4
                                      bits(10, 24, 31)>;           // ConfigAddress
    using tConfigDataReg =       tReg<tRegister, row(kConfigDataReg,       0x68C, 32, kDirectReadWrite),
                                      bits(1, 0, 31)>;             // ConfigData
    using tConfigReadReg =       tReg<tRegister, row(kConfigReadReg,       0x694, 32, kShadowedReadOnly),
                                      bits(1, 0, 31)>;             // ConfigReadValue
    using tConfigMaskReg =       tReg<tRegister, row(kConfigMaskReg,       0x698, 32, kShadowedReadWrite),
                                      bits(1, 0, 31)>;             // ConfigMask
    using tConfigPollReg =       tReg<tRegister, row(kConfigPollReg,       0x6A4, 32, kShadowedReadWrite),
                                      bits(1, 0, 31)>;             // ConfigPoll
    using tCapabilitiesReg =     tReg<tRegister, row(kCapabilitiesReg,     0x600, 32, kShadowedReadOnly),
                                      bits(1, 0, 7),               // CapabilityByte0
                                      bits(2, 8, 15),              // CapabilityByte1
                                      bits(3, 16, 23)>;            // CapabilityByte2
    using tSetupReg =            tReg<tRegister, row(kSetupReg,            0x604, 32, kShadowedReadWrite),
                                      noBits(1),
                                      bit(2, 1),                   // SetupBit1
                                      noBits(3),
                                      bits(4, 4, 7),               // SetupBits4To7
                                      bits(5, 8, 12)>;             // SetupBits8To12
    using tPageTable =           tRegElement<tRegister, elementRow(16, kShadowedReadWrite),
                                      bits(1, 0, 3),               // PageTableNibble0
                                      bits(2, 4, 7)>;              // PageTableNibble1
    using tReadAgentCapabilitiesReg = tReg<tRegister, row(kReadAgentCapabilitiesReg, 0x700, 32, kShadowedReadOnly),
                                      bits(1, 0, 2)>;              // ReadAgentCapabilityBits
    using tReadAgentMutexRegType = tRegElement<tRegister, elementRow(32, kShadowedReadWrite).clearsAfterWrite(0x2),
                                      bit(1, 0),                   // MutexGranted
                                      bit(2, 1)>;                  // MutexRelease
    using tReadAgentAddressRegType = tRegElement<tRegister, elementRow(32, kShadowedWriteOnly),
                                      bits(1, 0, 27),              // ReadAgentAddress
                                      bits(2, 28, 31)>;            // ReadAgentAddressTop
    using tReadAgentDataRegType = tRegElement<tRegister, elementRow(32, kShadowedReadOnly),
                                      bits(1, 0, 31)>;             // ReadAgentData

    // Read agent a occupies the 16 bytes at 0x740 + 0x10 x a. The group ids do
    // not follow the arrays' order: the page table's lock is the fourth.
    using tRegisters = tRegisterList<
        tReadFlowControlReg, tRouteDefineReg, tConfigControlReg, tConfigDataReg, tConfigReadReg, tConfigMaskReg,
        tConfigPollReg, tCapabilitiesReg, tSetupReg,
        //                                  first id               count base   stride group
        tRegArray<tPageTable,               arrayRow(kPageTable0,          16, 0x620, 2,    4)>,
        tReadAgentCapabilitiesReg,
        tRegArray<tReadAgentMutexRegType,   arrayRow(kReadAgentMutexReg0,   4, 0x740, 0x10, 1)>,
        tRegArray<tReadAgentAddressRegType, arrayRow(kReadAgentAddressReg0, 4, 0x744, 0x10, 2)>,
        tRegArray<tReadAgentDataRegType,    arrayRow(kReadAgentDataReg0,    4, 0x748, 0x10, 3)>>;
};

extern template class tRegisterMap<tSwitchedHollinBimRegMapTable>;

class tSwitchedHollinBimRegMap final : public tRegisterMap<tSwitchedHollinBimRegMapTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
