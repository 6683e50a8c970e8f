/*
 * Describes the stream circuit as a table type that tRegisterMap turns into a working map. tId
 * numbers each register and each array element. Each tReg row gives offset, width, access and the
 * bit layout of its fields. tRegisters lists the rows in id order, and kReportLines gives each
 * register the report sites for its refusals. The three peer arrays expand through tRegArray into
 * four elements each. tTableOf ties kInfo back to this table, and the class at the end is the map
 * itself, built with the inherited constructors and instantiated once in the matching source file.
 */
#pragma once
// Register map of one DMA stream circuit: the block that moves one data stream
// between the controller and a DMA channel of the bridge (the stream's peer).
// Command and status, transfer counters, FIFO size and limits, eviction,
// quantum, priority and governor settings, discard and packet alignment, the
// output-stream pushing address, eleven read-only debug words and three
// four-element arrays of peer registers, all 32 bits wide, in a 0x1000-byte
// window whose posting read goes to the command and status register (0x800).

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {

// The table holds only types and constants, no state. Every offset lies inside blockSize: the
// highest is the last stream-number element at 0x904 + 0x10·3 = 0x934, whose 32 bits end at 0x937,
// far below 0x1000.
struct tStreamCircuitRegMapTable {
    // registerArrays is set because tRegisters ends with three tRegArray entries. source is the
    // name refusals are reported under. The three .lines values are report sites like those in
    // kReportLines, not register offsets.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tStreamCircuitRegMap", .blockSize = 0x1000,
                                    .registerArrays = true,
                                    .lines = {.markDirty = 206, .isDirty = 193, .markClean = 219}};
    using tRegister = tRegisterBase<kInfo>;
    // Reads of the direct 32-bit registers by address.
    using tReg32IODirect32 = tDirectIO<uint32_t>;

    // Ids count up from 0 in the order of tRegisters, and kReportLines is keyed by them. An array
    // takes one id per element, and its first element's id stands for the whole array. Inserting a
    // register shifts every id after it, so the report table has to move in step.
    enum tId : uint32_t {
        // Id 0, at 0x800. bitRun numbers one-bit fields from a starting bit: bitRun(1, 4, 0) puts
        // fields 1 to 4 on bits 0 to 3, bitRun(6, 9, 8) puts fields 6 to 9 on bits 8 to 11, and
        // bitRun(11, 16, 13) puts fields 11 to 16 on bits 13 to 18. Fields 5 and 10 have no bits.
        kStreamControlStatusReg,
        // Id 1, at 0x808, the only other direct read-write row before the discard register.
        kStreamPeerReg,
        // Ids 2 and 3 both sit at 0x810, one write-only and one read-only. Adding to the count
        // goes through id 2 and reading the count goes through id 3, since neither view offers the
        // other access.
        kStreamAdditiveTransferCountReg,
        kStreamTransferCountReg,
        // Id 4, at 0x814, followed by the FIFO decrease register, id 5 at 0x818, which is shadowed
        // read-write.
        kStreamFifoSizeReg,
        kStreamFifoDecreaseReg,
        // Transfer limit, eviction, transaction limit and priority (ids 6, 7, 8 and 10) are the
        // only rows in this table with resetTo(0).
        kStreamTransferLimitReg,
        // Id 7: field 1 on bits 0 to 24, field 2 on bits 25 to 29, and fields 3 and 4 on bits 30
        // and 31, so every bit of the word belongs to a field.
        kStreamEvictionReg,
        kStreamTransactionLimitReg,
        // Id 9: fields 2, 4 and 6 have no bits. The rest use bits 0 to 1, 8, 28 to 29 and 31.
        kStreamQuantumReg,
        kStreamPriorityReg,
        // Id 11, defined below as a struct instead of a tReg alias so that it can carry a named
        // setter.
        kStreamGovernorReg,
        // Ids 12 and 13, at 0x834 and 0x838, are direct read-write, between shadowed neighbours.
        kStreamDiscardReg,
        kStreamPacketAlignmentReg,
        // Ids 14 to 16 take the consecutive words 0x840, 0x844 and 0x848, all shadowed read-write.
        kOutputStreamPushingControlReg,
        kOutputStreamPushingAddressReg,
        kOutputStreamPushingUpperAddressReg,
        // Ids 17 to 22: six output debug words, 0x880 to 0x894, four bytes apart.
        kOutputStreamDebug,
        kOutputStreamDebug2,
        kOutputStreamDebug3,
        kOutputStreamDebug4,
        kOutputStreamDebug5,
        kOutputStreamDebug6,
        // Ids 23 to 27: five input debug words, 0x8A0 to 0x8B0. With the six output words, these
        // make the eleven direct read-only debug words.
        kInputStreamDebug,
        kInputStreamDebug2,
        kInputStreamDebug3,
        kInputStreamDebug4,
        kInputStreamDebug5,
        // Equals 28. Configuration element i has id 28 + i, for i from 0 to 3.
        kStreamPeerConfig0,
        // 32 = 28 + 4: the configuration elements take ids 28 to 31, so the local-address elements
        // take 32 to 35. The step of 4 matches the arrays' element count of 4 and has to change
        // with it.
        kStreamPeerLocalAddress0 = kStreamPeerConfig0 + 4,
        // 36, after the local-address elements. The stream-number elements take 36 to 39, the last
        // ids of the map.
        kStreamPeerStreamNumber0 = kStreamPeerLocalAddress0 + 4,
    };

    // 0x810 is written as the additive transfer count (a write adds to the
    // stream's count) and read as the transfer count: two rows, on purpose.
    //
    //                                           tId                                offset width access
    using tStreamControlStatusReg =         tReg<tRegister, row(kStreamControlStatusReg,         0x800, 32, kDirectReadWrite),
                                                 bitRun(1, 4, 0), noBits(5), bitRun(6, 9, 8), noBits(10), bitRun(11, 16, 13)>;
    using tStreamPeerReg =                  tReg<tRegister, row(kStreamPeerReg,                  0x808, 32, kDirectReadWrite),
                                                 fieldRun(1, 3, 0, 8)>;
    using tStreamAdditiveTransferCountReg = tReg<tRegister, row(kStreamAdditiveTransferCountReg, 0x810, 32, kDirectWriteOnly).sharesOffset(),
                                                 bits(1, 0, 31)>;
    using tStreamTransferCountReg =         tReg<tRegister, row(kStreamTransferCountReg,         0x810, 32, kDirectReadOnly).sharesOffset(),
                                                 bits(1, 0, 31)>;
    // Read-only, yet shadowed: setField only replaces the soft copy.
    using tStreamFifoSizeReg =              tReg<tRegister, row(kStreamFifoSizeReg,              0x814, 32, kShadowedReadOnly),
                                                 bits(1, 0, 31)>;
    using tStreamFifoDecreaseReg =          tReg<tRegister, row(kStreamFifoDecreaseReg,          0x818, 32, kShadowedReadWrite),
                                                 bits(1, 0, 31)>;
    using tStreamTransferLimitReg =         tReg<tRegister, row(kStreamTransferLimitReg,         0x81C, 32, kShadowedReadWrite).resetTo(0),
                                                 fieldRun(1, 2, 0, 16)>;
    using tStreamEvictionReg =              tReg<tRegister, row(kStreamEvictionReg,              0x820, 32, kShadowedReadWrite).resetTo(0),
                                                 bits(1, 0, 24), bits(2, 25, 29), bit(3, 30), bit(4, 31)>;
    using tStreamTransactionLimitReg =      tReg<tRegister, row(kStreamTransactionLimitReg,      0x824, 32, kShadowedReadWrite).resetTo(0),
                                                 fieldRun(1, 2, 0, 8)>;
    using tStreamQuantumReg =               tReg<tRegister, row(kStreamQuantumReg,               0x828, 32, kShadowedReadWrite),
                                                 bits(1, 0, 1), noBits(2), bit(3, 8), noBits(4), bits(5, 28, 29), noBits(6), bit(7, 31)>;
    using tStreamPriorityReg =              tReg<tRegister, row(kStreamPriorityReg,              0x82C, 32, kShadowedReadWrite).resetTo(0),
                                                 bits(1, 0, 31)>;
    // A struct rather than an alias, so that it can carry a named setter. For example,
    // setGovernorInterval(0x12345) writes 0x2345 into field 1, dropping everything above bit 15.
    struct tStreamGovernorReg final
        : tRegCore<tRegister, row(kStreamGovernorReg, 0x830, 32, kShadowedReadWrite),
                   bits(1, 0, 15)> {
        // Keeps the value's low sixteen bits, without a range check.
        void setGovernorInterval(uint32_t value, nQVTRAW100::tStatus2* status) { setFieldDroppingExcessBits<1>(value, status); }
    };
    using tStreamDiscardReg =               tReg<tRegister, row(kStreamDiscardReg,               0x834, 32, kDirectReadWrite),
                                                 bits(1, 0, 23), bits(2, 24, 30), bit(3, 31)>;
    using tStreamPacketAlignmentReg =       tReg<tRegister, row(kStreamPacketAlignmentReg,       0x838, 32, kDirectReadWrite),
                                                 bits(1, 0, 15), noBits(2), bit(3, 31)>;
    using tOutputStreamPushingControlReg =  tReg<tRegister, row(kOutputStreamPushingControlReg,  0x840, 32, kShadowedReadWrite),
                                                 bits(1, 0, 1), bit(2, 2), bit(3, 3)>;
    using tOutputStreamPushingAddressReg =  tReg<tRegister, row(kOutputStreamPushingAddressReg,  0x844, 32, kShadowedReadWrite),
                                                 bits(1, 0, 31)>;
    using tOutputStreamPushingUpperAddressReg = tReg<tRegister, row(kOutputStreamPushingUpperAddressReg, 0x848, 32, kShadowedReadWrite),
                                                 bits(1, 0, 31)>;
    using tOutputStreamDebug =              tReg<tRegister, row(kOutputStreamDebug,              0x880, 32, kDirectReadOnly),
                                                 fieldRun(1, 2, 0, 4), bitRun(3, 6, 8), noBits(7), bits(8, 16, 31)>;
    using tOutputStreamDebug2 =             tReg<tRegister, row(kOutputStreamDebug2,             0x884, 32, kDirectReadOnly),
                                                 noBits(1), fieldRun(2, 3, 8, 4), bits(4, 16, 31)>;
    using tOutputStreamDebug3 =             tReg<tRegister, row(kOutputStreamDebug3,             0x888, 32, kDirectReadOnly),
                                                 bitRun(1, 4, 0), bits(5, 4, 7), noBits(6), bits(7, 16, 31)>;
    using tOutputStreamDebug4 =             tReg<tRegister, row(kOutputStreamDebug4,             0x88C, 32, kDirectReadOnly),
                                                 fieldRun(1, 2, 0, 16)>;
    using tOutputStreamDebug5 =             tReg<tRegister, row(kOutputStreamDebug5,             0x890, 32, kDirectReadOnly),
                                                 fieldRun(1, 2, 0, 16)>;
    using tOutputStreamDebug6 =             tReg<tRegister, row(kOutputStreamDebug6,             0x894, 32, kDirectReadOnly),
                                                 fieldRun(1, 2, 0, 16)>;
    using tInputStreamDebug =               tReg<tRegister, row(kInputStreamDebug,               0x8A0, 32, kDirectReadOnly),
                                                 fieldRun(1, 2, 0, 4), bitRun(3, 6, 8), bits(7, 12, 15), bits(8, 16, 31)>;
    using tInputStreamDebug2 =              tReg<tRegister, row(kInputStreamDebug2,              0x8A4, 32, kDirectReadOnly),
                                                 noBits(1), bitRun(2, 4, 1), bits(5, 4, 7), noBits(6), bit(7, 11), noBits(8),
                                                 bits(9, 16, 31)>;
    using tInputStreamDebug3 =              tReg<tRegister, row(kInputStreamDebug3,              0x8A8, 32, kDirectReadOnly),
                                                 fieldRun(1, 2, 0, 16)>;
    using tInputStreamDebug4 =              tReg<tRegister, row(kInputStreamDebug4,              0x8AC, 32, kDirectReadOnly),
                                                 fieldRun(1, 2, 0, 16)>;
    using tInputStreamDebug5 =              tReg<tRegister, row(kInputStreamDebug5,              0x8B0, 32, kDirectReadOnly),
                                                 bits(1, 0, 15)>;

    // The peer arrays, element i at 0x900 + 0x10·i (configuration) and
    // 0x904 + 0x10·i. That second offset has two views: the local address and
    // the stream number, each with its own soft copy and dirty flag and each
    // writing its whole soft copy when flushed, so the view flushed last is
    // what the hardware holds. The group ids run against the arrays' order.
    struct tStreamPeerConfig final
        : tRegElementCore<tRegister, elementRow(32, kShadowedReadWrite),
                          bit(1, 0)> {
        // Keeps the value's bit 0, without a range check.
        void setPeerMemorySpace(uint32_t value, nQVTRAW100::tStatus2* status) { setFieldDroppingExcessBits<1>(value, status); }
    };
    using tStreamPeerLocalAddress =         tRegElement<tRegister, elementRow(32, kShadowedReadWrite),
                                                 bits(1, 0, 27), bits(2, 28, 31)>;
    using tStreamPeerStreamNumber =         tRegElement<tRegister, elementRow(32, kShadowedReadWrite),
                                                 noBits(1), bits(2, 12, 21), noBits(3), bits(4, 28, 31)>;

    using tRegisters = tRegisterList<
        tStreamControlStatusReg, tStreamPeerReg, tStreamAdditiveTransferCountReg, tStreamTransferCountReg,
        tStreamFifoSizeReg, tStreamFifoDecreaseReg, tStreamTransferLimitReg, tStreamEvictionReg,
        tStreamTransactionLimitReg, tStreamQuantumReg, tStreamPriorityReg, tStreamGovernorReg, tStreamDiscardReg,
        tStreamPacketAlignmentReg, tOutputStreamPushingControlReg, tOutputStreamPushingAddressReg,
        tOutputStreamPushingUpperAddressReg, tOutputStreamDebug, tOutputStreamDebug2, tOutputStreamDebug3,
        tOutputStreamDebug4, tOutputStreamDebug5, tOutputStreamDebug6, tInputStreamDebug, tInputStreamDebug2,
        tInputStreamDebug3, tInputStreamDebug4, tInputStreamDebug5,
        //                                first id                  count base   stride group
        tRegArray<tStreamPeerConfig,       arrayRow(kStreamPeerConfig0,       4, 0x900, 0x10, 3)>,
        tRegArray<tStreamPeerLocalAddress, arrayRow(kStreamPeerLocalAddress0, 4, 0x904, 0x10, 2).sharesOffset()>,
        tRegArray<tStreamPeerStreamNumber, arrayRow(kStreamPeerStreamNumber0, 4, 0x904, 0x10, 1).sharesOffset()>>;

    // The lines the refusals report at, by register id (an array: the id of
    // its first element).
    static constexpr tLinesOf kReportLines[] = {
        {kStreamControlStatusReg,             {.writeFieldFirst = 624, .readFieldUndefined = 766, .maskFor = 659}},
        {kStreamPeerReg,                      {.writeFieldFirst = 850, .readFieldUndefined = 893, .maskFor = 767}},
        {kStreamAdditiveTransferCountReg,     {.writeFieldUndefined = 940, .maskFor = 821}},
        {kStreamTransferCountReg,             {.readFieldUndefined = 981, .maskFor = 873}},
        {kStreamFifoSizeReg,                  {.setFieldUndefined = 1027, .getFieldUndefined = 1049, .readFieldUndefined = 1068, .maskFor = 955}},
        {kStreamFifoDecreaseReg,              {.setFieldUndefined = 1134, .writeFieldUndefined = 1177, .getFieldUndefined = 1156, .readFieldUndefined = 1196, .maskFor = 1090}},
        {kStreamTransferLimitReg,             {.setFieldFirst = 1260, .writeFieldFirst = 1325, .getFieldUndefined = 1304, .readFieldUndefined = 1359, .maskFor = 1253}},
        {kStreamEvictionReg,                  {.setFieldFirst = 1425, .writeFieldFirst = 1518, .getFieldUndefined = 1497, .readFieldUndefined = 1570, .maskFor = 1472}},
        {kStreamTransactionLimitReg,          {.setFieldFirst = 1640, .writeFieldFirst = 1705, .getFieldUndefined = 1684, .readFieldUndefined = 1739, .maskFor = 1635}},
        {kStreamQuantumReg,                   {.setFieldFirst = 1805, .writeFieldFirst = 1898, .getFieldUndefined = 1877, .readFieldUndefined = 1950, .maskFor = 1854}},
        {kStreamPriorityReg,                  {.setFieldUndefined = 2028, .writeFieldUndefined = 2071, .getFieldUndefined = 2050, .readFieldUndefined = 2090, .maskFor = 1989}},
        {kStreamGovernorReg,                  {.setFieldFirst = 2154, .writeFieldFirst = 2205, .getFieldUndefined = 2184, .readFieldUndefined = 2230, .maskFor = 2124}},
        {kStreamDiscardReg,                   {.writeFieldFirst = 2284, .readFieldUndefined = 2327, .maskFor = 2232}},
        {kStreamPacketAlignmentReg,           {.writeFieldFirst = 2385, .readFieldUndefined = 2419, .maskFor = 2326}},
        {kOutputStreamPushingControlReg,      {.setFieldFirst = 2487, .writeFieldFirst = 2566, .getFieldUndefined = 2545, .readFieldUndefined = 2609, .maskFor = 2517}},
        {kOutputStreamPushingAddressReg,      {.setFieldUndefined = 2679, .writeFieldUndefined = 2722, .getFieldUndefined = 2701, .readFieldUndefined = 2741, .maskFor = 2652}},
        {kOutputStreamPushingUpperAddressReg, {.setFieldUndefined = 2807, .writeFieldUndefined = 2850, .getFieldUndefined = 2829, .readFieldUndefined = 2869, .maskFor = 2787}},
        {kOutputStreamDebug,                  {.readFieldUndefined = 2918, .maskFor = 2875}},
        {kOutputStreamDebug2,                 {.readFieldUndefined = 2977, .maskFor = 2939}},
        {kOutputStreamDebug3,                 {.readFieldUndefined = 3031, .maskFor = 3021}},
        {kOutputStreamDebug4,                 {.readFieldUndefined = 3087, .maskFor = 3079}},
        {kOutputStreamDebug5,                 {.readFieldUndefined = 3133, .maskFor = 3137}},
        {kOutputStreamDebug6,                 {.readFieldUndefined = 3179, .maskFor = 3195}},
        {kInputStreamDebug,                   {.readFieldUndefined = 3231, .maskFor = 3289}},
        {kInputStreamDebug2,                  {.readFieldUndefined = 3293, .maskFor = 3371}},
        {kInputStreamDebug3,                  {.readFieldUndefined = 3353, .maskFor = 3429}},
        {kInputStreamDebug4,                  {.readFieldUndefined = 3399, .maskFor = 3487}},
        {kInputStreamDebug5,                  {.readFieldUndefined = 3444, .maskFor = 3539}},
        {kStreamPeerConfig0,                  {.setFieldFirst = 3513, .writeFieldFirst = 3564, .getFieldUndefined = 3543, .readFieldUndefined = 3589, .maskFor = 3701}},
        {kStreamPeerLocalAddress0,            {.setFieldFirst = 3658, .writeFieldFirst = 3723, .getFieldUndefined = 3702, .readFieldUndefined = 3757, .maskFor = 3891}},
        {kStreamPeerStreamNumber0,            {.setFieldFirst = 3828, .writeFieldFirst = 3893, .getFieldUndefined = 3872, .readFieldUndefined = 3927, .maskFor = 4081}},
    };
};

// Lets code that holds only kInfo, such as a register's tRegisterBase<kInfo> parameter, reach this
// table as tTableOf<kInfo>::type.
template <>
struct tTableOf<tStreamCircuitRegMapTable::kInfo> {
    using type = tStreamCircuitRegMapTable;
};

// Tells every unit that includes this header that the instantiation exists elsewhere, so none of
// them instantiates it. The explicit instantiation in the matching source file supplies it, and
// without that file the link fails.
extern template class tRegisterMap<tStreamCircuitRegMapTable>;

// The map a stream circuit is driven through. It is final, has no members of its own, and takes
// every constructor of tRegisterMap unchanged.
class tStreamCircuitRegMap final : public tRegisterMap<tStreamCircuitRegMapTable> {
public:
    using tRegisterMap::tRegisterMap;
};

} // namespace nQVVOR3100
