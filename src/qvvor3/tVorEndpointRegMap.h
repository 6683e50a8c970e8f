#pragma once
// Register map of one controller's endpoint block, through which the
// controller writes into host memory by itself: its message-interrupt
// registers (where in the bridge's pushed-status area it pushes its interrupt
// status record, and whether it does) and its status-push engine (the engine's
// capabilities, on and off, the bus address of the host table, 16 group
// control/status and 16 group count registers, and the 128-entry access table
// naming the controller registers each group copies).
//
// Group g's access-table entries start at g x entries-per-group, both counts
// coming from the engine's capabilities register. Callers that compute an
// element index reach it through elementAt (by group, or by group, entries
// per group and slot), which refuses an index beyond the array with -50003.

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

struct tVorEndpointRegMapTable {
    static constexpr tMapInfo kInfo{
        .source = "qvvor3/tVorEndpointRegMap", .blockSize = 0x2838, .registerArrays = true};
    using tRegister = tRegisterBase<kInfo>;

    enum tId : uint32_t {
        kMSI_CapabilitiesReg,
        kMSI_ControlStatusReg,
        kMSI_BaseAddressReg,
        kStatusPushCapabilitiesReg,
        kStatusPushControlStatusReg,
        kStatusPushTableAddressReg,
        kStatusPushTableUpperAddressReg,
        kStatusPushGroupControlStatus0 = 7,   // 16 elements, ids 7 to 22
        kStatusPushGroupCount0 = 23,          // 16 elements, ids 23 to 38
        kStatusPushAccessTable0 = 39,         // 128 elements, ids 39 to 166
    };

    // Every register keeps a soft copy; none is direct. Enable/disable and
    // start/stop are command bits: a flush writes them once and clears them
    // from the soft copy, so the next flush writes the register without them.
    //
    //                                        tId                                offset  width access
    using tMSI_CapabilitiesReg =           tReg<tRegister, row(kMSI_CapabilitiesReg,           0x2200, 32, kShadowedReadOnly),
                                                bits(1, 0, 7), bits(2, 8, 15)>;
    using tMSI_ControlStatusReg =          tReg<tRegister, row(kMSI_ControlStatusReg,          0x2204, 32, kShadowedReadWrite).clearsAfterWrite(0x3),
                                                bit(1, 0), bit(2, 1)>;   // enable, disable
    // Byte offset of the controller's slot in the pushed-status area (24 x controller).
    struct tMSI_BaseAddressReg final : tRegCore<tRegister, row(kMSI_BaseAddressReg, 0x2208, 32, kShadowedReadWrite),
                                                bits(1, 0, 7)> {
        // Keeps the value's low eight bits, without a range check.
        void setMSI_BaseAddress(uint32_t value, nQVTRAW100::tStatus2* status)
        {
            setFieldDroppingExcessBits<1>(value, status);
        }
    };
    using tStatusPushCapabilitiesReg =     tReg<tRegister, row(kStatusPushCapabilitiesReg,     0x2000, 32, kShadowedReadOnly),
                                                bits(1, 0, 7), bits(2, 8, 15)>;   // entries per group, groups
    using tStatusPushControlStatusReg =    tReg<tRegister, row(kStatusPushControlStatusReg,    0x2004, 32, kShadowedReadWrite).clearsAfterWrite(0x3),
                                                bit(1, 0), bit(2, 1)>;   // enable, disable
    using tStatusPushTableAddressReg =     tReg<tRegister, row(kStatusPushTableAddressReg,     0x2008, 32, kShadowedReadWrite),
                                                bits(1, 0, 31)>;   // low 32 bits of the table's bus address
    using tStatusPushTableUpperAddressReg = tReg<tRegister, row(kStatusPushTableUpperAddressReg, 0x200C, 32, kShadowedReadWrite),
                                                bits(1, 0, 31)>;   // high 32 bits
    // GroupStart (reads back 1 while the group is busy), GroupStop, bit 2.
    using tStatusPushGroupControlStatus =  tRegElement<tRegister, elementRow(32, kShadowedReadWrite).clearsAfterWrite(0x7),
                                                bit(1, 0), bit(2, 1), bit(3, 2)>;
    using tStatusPushGroupCount =          tRegElement<tRegister, elementRow(32, kShadowedReadOnly),
                                                bits(1, 0, 7)>;
    // Address of the register to copy within the controller's register space,
    // and its size code (3: 32 bits, 2: 16 bits; 0 with address 0 ends a group).
    using tStatusPushAccessTable =         tRegElement<tRegister, elementRow(32, kShadowedWriteOnly),
                                                bits(1, 0, 17), noBits(2), bits(3, 30, 31)>;

    using tRegisters = tRegisterList<
        tMSI_CapabilitiesReg, tMSI_ControlStatusReg, tMSI_BaseAddressReg, tStatusPushCapabilitiesReg,
        tStatusPushControlStatusReg, tStatusPushTableAddressReg, tStatusPushTableUpperAddressReg,
        //                                    first id                        count  base   stride group
        tRegArray<tStatusPushGroupControlStatus, arrayRow(kStatusPushGroupControlStatus0, 16, 0x2080, 4, 1)>,
        tRegArray<tStatusPushGroupCount,         arrayRow(kStatusPushGroupCount0,         16, 0x2100, 4, 2)>,
        tRegArray<tStatusPushAccessTable,        arrayRow(kStatusPushAccessTable0,       128, 0x2400, 4, 3)>>;
};

extern template class tRegisterMap<tVorEndpointRegMapTable>;

class tVorEndpointRegMap final : public tRegisterMap<tVorEndpointRegMapTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
