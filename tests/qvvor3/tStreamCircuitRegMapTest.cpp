// The stream circuit map: its register table and report lines, the group
// locks of its three peer arrays, the registers that share an offset (the
// transfer counts at 0x810 and the two peer views at 0x904 + 0x10·i), the
// read-only FIFO size the bus object seeds in simulated mode, and the two
// circuits of each controller on the simulated board.

#include "qvvor3/tStreamCircuitRegMap.h"

#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "platform/tStandInFixture.h"
#include "standIn/callLog.h"
#include "support/groupLockCalls.h"
#include "support/registerTableCheck.h"
#include "support/reportLineTable.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using tMap = tStreamCircuitRegMap;

// Checks the stream circuit register map two ways: over a recording accessor that logs every read
// and write with its offset and value, and on a simulated board where four maps, two per
// controller, each sit over their own block accessor. A table of 40 expected registers (28 single
// registers plus three four-element peer arrays) is checked against the map, and a parallel table
// gives the lines each refusal must report. The other tests drive soft copies, dirty flags,
// flushes, direct reads and writes, the peer-array group locks and the views that share offsets,
// comparing the bus log or board memory with exact sequences.
const uint32_t kWhole = 0xFFFFFFFF;
// Field 1 covers the low 16 bits and field 2 the high 16 bits; the transfer limit and several
// debug registers share this layout.
const std::vector<tFieldCase> kTwoHalves = {{1, 0xFFFF}, {2, 0xFFFF0000}};

// Rows are in id order: 0 to 27 are single registers, 28 to 31 the configuration elements, 32 to
// 35 the local-address elements and 36 to 39 the stream-number elements, for 40 rows in all. A
// field id absent from a row's list, such as 2, 4 and 6 of the quantum register (field-table size
// 8), has no bits, so the list can be shorter than the size.
std::vector<tRegisterCase> streamCircuitTable()
{
    // tId, register, offset, width, access, value after reset, field-table size, fields with bits.
    std::vector<tRegisterCase> t = {
        {0, "tStreamControlStatusReg", 0x800, 32, DRW, 0, 17, fieldsEach(1, 4, 0) + fieldsEach(6, 9, 8) + fieldsEach(11, 16, 13)},
        {1, "tStreamPeerReg", 0x808, 32, DRW, 0, 4, {{1, 0xFF}, {2, 0xFF00}, {3, 0xFF0000}}},
        {2, "tStreamAdditiveTransferCountReg", 0x810, 32, DWO, 0, 2, {{1, kWhole}}},
        {3, "tStreamTransferCountReg", 0x810, 32, DRO, 0, 2, {{1, kWhole}}},
        {4, "tStreamFifoSizeReg", 0x814, 32, SRO, 0, 2, {{1, kWhole}}},
        {5, "tStreamFifoDecreaseReg", 0x818, 32, SRW, 0, 2, {{1, kWhole}}},
        {6, "tStreamTransferLimitReg", 0x81C, 32, SRW, 0, 3, kTwoHalves},
        {7, "tStreamEvictionReg", 0x820, 32, SRW, 0, 5, {{1, 0x1FFFFFF}, {2, 0x3E000000}, {3, 0x40000000}, {4, 0x80000000}}},
        {8, "tStreamTransactionLimitReg", 0x824, 32, SRW, 0, 3, {{1, 0xFF}, {2, 0xFF00}}},
        {9, "tStreamQuantumReg", 0x828, 32, SRW, 0, 8, {{1, 0x3}, {3, 0x100}, {5, 0x30000000}, {7, 0x80000000}}},
        {10, "tStreamPriorityReg", 0x82C, 32, SRW, 0, 2, {{1, kWhole}}},
        {11, "tStreamGovernorReg", 0x830, 32, SRW, 0, 2, {{1, 0xFFFF}}},
        {12, "tStreamDiscardReg", 0x834, 32, DRW, 0, 4, {{1, 0xFFFFFF}, {2, 0x7F000000}, {3, 0x80000000}}},
        {13, "tStreamPacketAlignmentReg", 0x838, 32, DRW, 0, 4, {{1, 0xFFFF}, {3, 0x80000000}}},
        {14, "tOutputStreamPushingControlReg", 0x840, 32, SRW, 0, 4, {{1, 0x3}, {2, 0x4}, {3, 0x8}}},
        {15, "tOutputStreamPushingAddressReg", 0x844, 32, SRW, 0, 2, {{1, kWhole}}},
        {16, "tOutputStreamPushingUpperAddressReg", 0x848, 32, SRW, 0, 2, {{1, kWhole}}},
        {17, "tOutputStreamDebug", 0x880, 32, DRO, 0, 9,
         {{1, 0xF}, {2, 0xF0}, {3, 0x100}, {4, 0x200}, {5, 0x400}, {6, 0x800}, {8, 0xFFFF0000}}},
        {18, "tOutputStreamDebug2", 0x884, 32, DRO, 0, 5, {{2, 0xF00}, {3, 0xF000}, {4, 0xFFFF0000}}},
        {19, "tOutputStreamDebug3", 0x888, 32, DRO, 0, 8, {{1, 0x1}, {2, 0x2}, {3, 0x4}, {4, 0x8}, {5, 0xF0}, {7, 0xFFFF0000}}},
        {20, "tOutputStreamDebug4", 0x88C, 32, DRO, 0, 3, kTwoHalves},
        {21, "tOutputStreamDebug5", 0x890, 32, DRO, 0, 3, kTwoHalves},
        {22, "tOutputStreamDebug6", 0x894, 32, DRO, 0, 3, kTwoHalves},
        {23, "tInputStreamDebug", 0x8A0, 32, DRO, 0, 9,
         {{1, 0xF}, {2, 0xF0}, {3, 0x100}, {4, 0x200}, {5, 0x400}, {6, 0x800}, {7, 0xF000}, {8, 0xFFFF0000}}},
        {24, "tInputStreamDebug2", 0x8A4, 32, DRO, 0, 10, {{2, 0x2}, {3, 0x4}, {4, 0x8}, {5, 0xF0}, {7, 0x800}, {9, 0xFFFF0000}}},
        {25, "tInputStreamDebug3", 0x8A8, 32, DRO, 0, 3, kTwoHalves},
        {26, "tInputStreamDebug4", 0x8AC, 32, DRO, 0, 3, kTwoHalves},
        {27, "tInputStreamDebug5", 0x8B0, 32, DRO, 0, 2, {{1, 0xFFFF}}},
    };
    // Configuration element i sits at 0x900 + 0x10·i, so element 3 is at 0x930; only bit 0 belongs
    // to its field 1.
    for (uint32_t i = 0; i < 4; ++i) {
        t.push_back({28 + i, "tStreamPeerConfig element", 0x900 + 0x10 * i, 32, SRW, 0, 2, {{1, 0x1}}});
    }
    // The local-address elements split the word into a 28-bit field 1 and a 4-bit field 2 at the
    // top.
    for (uint32_t i = 0; i < 4; ++i) {
        t.push_back({32 + i, "tStreamPeerLocalAddress element", 0x904 + 0x10 * i, 32, SRW, 0, 3,
                     {{1, 0xFFFFFFF}, {2, 0xF0000000}}});
    }
    // Same offsets as the local-address elements: two views of one word, under different ids and
    // field layouts, with bits only in fields 2 (bits 12 to 21) and 4 (bits 28 to 31).
    for (uint32_t i = 0; i < 4; ++i) {
        t.push_back({36 + i, "tStreamPeerStreamNumber element", 0x904 + 0x10 * i, 32, SRW, 0, 5,
                     {{2, 0x3FF000}, {4, 0xF0000000}}});
    }
    return t;
}

// Rows pair with streamCircuitTable by id. The read-only debug registers (17 to 27) refuse both
// setField and writeField in the base and name only a read line; direct registers take kDefault
// for getField.
std::vector<tReportLineCase> streamCircuitLines()
{
    // tId, setField (-50005 run / -50003), writeField (the same), getField, readField, maskFor, offsetFor.
    std::vector<tReportLineCase> t = {
        {0, kRefusedByBase, run(624, 728, 14, 734), kDefault, 766, 659, 671},
        {1, kRefusedByBase, run(850, 866, 3, 872), kDefault, 893, 767, 779},
        {2, kRefusedByBase, undefinedOnly(940), kDefault, kDefault, 821, 833},
        {3, kRefusedByBase, kRefusedByBase, kDefault, 981, 873, 885},
        {4, undefinedOnly(1027), kRefusedByBase, 1049, 1068, 955, 967},
        {5, undefinedOnly(1134), undefinedOnly(1177), 1156, 1196, 1090, 1102},
        {6, run(1260, 1270, 2, 1278), run(1325, 1333, 2, 1339), 1304, 1359, 1253, 1265},
        {7, run(1425, 1455, 4, 1463), run(1518, 1542, 4, 1548), 1497, 1570, 1472, 1484},
        {8, run(1640, 1650, 2, 1658), run(1705, 1713, 2, 1719), 1684, 1739, 1635, 1647},
        {9, run(1805, 1835, 4, 1843), run(1898, 1922, 4, 1928), 1877, 1950, 1854, 1866},
        {10, undefinedOnly(2028), undefinedOnly(2071), 2050, 2090, 1989, 2001},
        {11, run(2154, 2154, 1, 2162), run(2205, 2205, 1, 2211), 2184, 2230, 2124, 2136},
        {12, kRefusedByBase, run(2284, 2300, 3, 2306), kDefault, 2327, 2232, 2244},
        {13, kRefusedByBase, run(2385, 2393, 2, 2399), kDefault, 2419, 2326, 2338},
        {14, run(2487, 2507, 3, 2515), run(2566, 2582, 3, 2588), 2545, 2609, 2517, 2529},
        {15, undefinedOnly(2679), undefinedOnly(2722), 2701, 2741, 2652, 2664},
        {16, undefinedOnly(2807), undefinedOnly(2850), 2829, 2869, 2787, 2799},
        {17, kRefusedByBase, kRefusedByBase, kDefault, 2918, 2875, 2887},
        {18, kRefusedByBase, kRefusedByBase, kDefault, 2977, 2939, 2951},
        {19, kRefusedByBase, kRefusedByBase, kDefault, 3031, 3021, 3033},
        {20, kRefusedByBase, kRefusedByBase, kDefault, 3087, 3079, 3091},
        {21, kRefusedByBase, kRefusedByBase, kDefault, 3133, 3137, 3149},
        {22, kRefusedByBase, kRefusedByBase, kDefault, 3179, 3195, 3207},
        {23, kRefusedByBase, kRefusedByBase, kDefault, 3231, 3289, 3301},
        {24, kRefusedByBase, kRefusedByBase, kDefault, 3293, 3371, 3383},
        {25, kRefusedByBase, kRefusedByBase, kDefault, 3353, 3429, 3441},
        {26, kRefusedByBase, kRefusedByBase, kDefault, 3399, 3487, 3499},
        {27, kRefusedByBase, kRefusedByBase, kDefault, 3444, 3539, 3551},
    };
    // Every element of an array reports the same lines, so each loop pushes rows that differ only
    // in the id.
    for (uint32_t i = 0; i < 4; ++i) {
        t.push_back({28 + i, run(3513, 3513, 1, 3521), run(3564, 3564, 1, 3570), 3543, 3589, 3701, 3713});
    }
    for (uint32_t i = 0; i < 4; ++i) {
        t.push_back({32 + i, run(3658, 3668, 2, 3676), run(3723, 3731, 2, 3737), 3702, 3757, 3891, 3903});
    }
    for (uint32_t i = 0; i < 4; ++i) {
        t.push_back({36 + i, run(3828, 3838, 2, 3846), run(3893, 3901, 2, 3907), 3872, 3927, 4081, 4093});
    }
    return t;
}

// The stream circuit's posting read goes to its command and status register.
class StreamCircuit : public tStandInFixture {
protected:
    // Logs every bus access in order; tests compare the whole log with an expected list.
    tRecordingBusAccessor bus{0x800};
    // A failed code here makes later calls skip the bus, so tests clear it after each refusal they
    // expect.
    tStatus2 status;
};

TEST_F(StreamCircuit, RegisterTable)
{
    // The map must hold exactly the 40 ids 0 to 39.
    checkRegisterTable<tMap>(streamCircuitTable(), 40);
}

TEST_F(StreamCircuit, RefusalsReportTheLinesOfTheFailureTable)
{
    // Each row is checked with the source name every refusal must report.
    checkReportLines<tMap>(streamCircuitTable(), streamCircuitLines(), "qvvor3/tStreamCircuitRegMap");
}

TEST_F(StreamCircuit, DirtyFlagOperationsRefuseIdsAbove39)
{
    tMap map(&bus, &status);
    // Starts the governor clean so that the final markDirty has a change to make.
    map.markClean(tMap::kStreamGovernorReg, &status);
    // Id 40 is one past the last; each call refuses it with -50003 and its own line.
    const std::vector<tRefusalCase> cases = {
        {"markDirty", [&](tStatus2* s) { map.markDirty(40, s); }, -50003, 206},
        {"isDirty", [&](tStatus2* s) { map.isDirty(40, s); }, -50003, 193},
        {"markClean", [&](tStatus2* s) { map.markClean(40, s); }, -50003, 219},
    };
    expectRefusalsReported(cases, "qvvor3/tStreamCircuitRegMap");
    // None of the refused calls touched the governor's flag.
    EXPECT_FALSE(map.isDirty(tMap::kStreamGovernorReg, &status));
    map.markDirty((1u << 25) | tMap::kStreamGovernorReg, &status);   // bits above 24 are dropped first
    // (1 << 25) | governor id reduces to the governor id, so it is the governor that is now dirty.
    EXPECT_TRUE(map.isDirty(tMap::kStreamGovernorReg, &status));
    // The over-wide id is not refused: the status stays 0.
    EXPECT_EQ(status.code, 0);
}

TEST_F(StreamCircuit, ThreeGroupLocksOpenedInGroupOrderAndClosedInReverse)
{
    // Counts lock objects open before the map is built, so the check does not depend on other
    // objects.
    const long before = nStandIn::openLockObjects();
    nStandIn::startRecording();
    {
        tMap map(&bus, &status);
        ASSERT_EQ(status.code, 0);
        // One lock object for each of the three peer arrays.
        EXPECT_EQ(nStandIn::openLockObjects(), before + 3);
        // Group 1 serves the stream numbers, 2 the local addresses, 3 the configurations.
        EXPECT_EQ(map.element<tMap::tStreamPeerStreamNumber>(2).getLock(), &map.groupLock(1));
        EXPECT_EQ(map.element<tMap::tStreamPeerLocalAddress>(0).getLock(), &map.groupLock(2));
        EXPECT_EQ(map.element<tMap::tStreamPeerConfig>(3).getLock(), &map.groupLock(3));
        // Each lock records element 0 of its array as its first element.
        EXPECT_EQ(map.groupLock(1).firstElement, &map.element<tMap::tStreamPeerStreamNumber>(0));
        EXPECT_EQ(map.groupLock(2).firstElement, &map.element<tMap::tStreamPeerLocalAddress>(0));
        EXPECT_EQ(map.groupLock(3).firstElement, &map.element<tMap::tStreamPeerConfig>(0));
        for (uint32_t g = 1; g <= 3; ++g) EXPECT_EQ(map.groupLock(g).groupId, g);
        // Single registers, shadowed or direct, carry no lock.
        EXPECT_EQ(map.reg<tMap::tStreamGovernorReg>().getLock(), nullptr);
        EXPECT_EQ(map.reg<tMap::tStreamControlStatusReg>().getLock(), nullptr);

        // Nothing in the system takes them; a caller that does gets them all and gives them back.
        const tMap::tRegisterGroupSet all(1, 2, 3, 0);
        // Locking every group and then unlocking them must leave the status at 0.
        map.lockAll(all, &status);
        map.unlockAll(all, &status);
        EXPECT_EQ(status.code, 0);
    }
    nStandIn::stopRecording();
    // Leaving the scope destroys the map, which must close all three locks.
    EXPECT_EQ(nStandIn::openLockObjects(), before);
    // The recorded calls must show the locks opened in the order 1, 2, 3 and closed in the order
    // 3, 2, 1.
    EXPECT_TRUE(groupLocksOpenedThenClosedLastFirst(nStandIn::recordedCalls(), 3));
    // Neither construction nor locking touches the bus.
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(StreamCircuit, TheFirstFlushWritesEveryWritableShadowedRegisterAndElementOnce)
{
    tMap map(&bus, &status);
    // Construction writes nothing; only flushes write.
    EXPECT_TRUE(bus.accesses().empty());
    // Two passes: the second adds no writes, since the first left every writable shadowed register
    // clean.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t id = 0; id < 40; ++id) {
            tStatus2 refused;
            map.registerById[id]->flush(&refused, false);   // direct and read-only registers refuse
        }
    }
    // Only writable shadowed registers appear, in id order; the 0 values show that a new map's
    // soft copies start dirty at their reset value. The four offsets 0x904 to 0x934 appear twice
    // because the local-address views (32 to 35) and stream-number views (36 to 39) each write
    // them.
    EXPECT_EQ(bus.accesses(),
              (std::vector<tBusAccess>{W32(0x818, 0), W32(0x81C, 0), W32(0x820, 0), W32(0x824, 0), W32(0x828, 0),
                                       W32(0x82C, 0), W32(0x830, 0), W32(0x840, 0), W32(0x844, 0), W32(0x848, 0),
                                       W32(0x900, 0), W32(0x910, 0), W32(0x920, 0), W32(0x930, 0),
                                       W32(0x904, 0), W32(0x914, 0), W32(0x924, 0), W32(0x934, 0),
                                       W32(0x904, 0), W32(0x914, 0), W32(0x924, 0), W32(0x934, 0)}));
}

TEST_F(StreamCircuit, ControlAndStatusIsWrittenAndReadAtOnce)
{
    tMap map(&bus, &status);
    auto& control = map.reg<tMap::tStreamControlStatusReg>();
    // A direct write goes to the bus at once: value 1 in field 3 becomes W32(0x800, 0x4) with no
    // flush.
    control.writeField(3, 1, &status, false);
    // Value 2 does not fit the one-bit field 3, so it is refused with -50005 before any access.
    control.writeField(3, 2, &status, false);
    EXPECT_EQ(status.code, -50005);
    EXPECT_EQ(reportedLine(status), 640u);
    // Fields 5 and 10 fall in the gaps of the field table and are refused with -50003.
    for (uint32_t field : {5u, 10u}) {
        tStatus2 s;
        control.writeField(field, 1, &s, false);
        EXPECT_EQ(s.code, -50003);
        EXPECT_EQ(reportedLine(s), 734u);
    }
    // Only the first write reached the bus.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x800, 0x4)}));

    bus.clear();
    status.clear();
    // With bit 10 set, field 8 reads as 1.
    bus.setReadValue(0x800, 0x00000400);
    EXPECT_EQ(control.readField(8, &status), 1u);
    EXPECT_EQ(control.readField(8, &status), 1u);   // every call reads
    // A direct register has no soft copy: getField refuses with -50009 and returns 0xDEADBEEF.
    EXPECT_EQ(control.getField(8, &status), 0xDEADBEEFu);
    EXPECT_EQ(status.code, -50009);
    // Both reads went to the bus; the refused getField added no access.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x800, 0x400), R32(0x800, 0x400)}));
}

TEST_F(StreamCircuit, DirectRegistersByRegisterAndByAddress)
{
    tMap map(&bus, &status);
    bus.setReadValue(0x800, 0x11);
    bus.setReadValue(0x8A0, 0x22);
    bus.setReadValue(0x888, 0x33);
    // Each writeRegister on a direct register is one immediate write of the whole word.
    map.reg<tMap::tStreamControlStatusReg>().writeRegister(0x80000001, &status);
    map.reg<tMap::tStreamPeerReg>().writeRegister(0x00030201, &status);
    map.reg<tMap::tStreamDiscardReg>().writeRegister(0x81000010, &status);
    EXPECT_EQ(map.reg<tMap::tStreamControlStatusReg>().readRegister(&status), 0x11u);
    EXPECT_EQ(map.reg<tMap::tInputStreamDebug>().readRegister(&status), 0x22u);
    // Reads by offset through the direct type, with no register object involved.
    EXPECT_EQ(tMap::tReg32IODirect32::read(map.getBusAccessor(), 0x888, &status), 0x33u);

    // Under an already failed status every call below returns all ones and touches nothing.
    tStatus2 failed;
    failed.code = -1;
    map.reg<tMap::tStreamControlStatusReg>().writeRegister(0, &failed);
    EXPECT_EQ(map.reg<tMap::tStreamControlStatusReg>().readRegister(&failed), 0xFFFFFFFFu);
    // Field 0 of the transfer count gives all ones as well.
    EXPECT_EQ(map.reg<tMap::tStreamTransferCountReg>().readField(0, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(tMap::tReg32IODirect32::read(map.getBusAccessor(), 0x888, &failed), 0xFFFFFFFFu);
    // Only the six accesses made under the clean status are logged.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x800, 0x80000001), W32(0x808, 0x00030201),
                                                       W32(0x834, 0x81000010), R32(0x800, 0x11), R32(0x8A0, 0x22),
                                                       R32(0x888, 0x33)}));
    // The failures used their own status object, so the shared one stays 0.
    EXPECT_EQ(status.code, 0);
}

TEST_F(StreamCircuit, TransferCountsShareAnOffsetWithoutSoftCopies)
{
    tMap map(&bus, &status);
    auto& additive = map.reg<tMap::tStreamAdditiveTransferCountReg>();
    auto& count = map.reg<tMap::tStreamTransferCountReg>();
    // The count view reads this value; the writes to the same offset below do not change it.
    bus.setReadValue(0x810, 0x1000);
    // Field 0 and field 1 both cover the whole word, so both calls write 0x40.
    additive.writeField(0, 0x40, &status, false);
    additive.writeField(1, 0x40, &status, false);   // the same value again: written again, it adds
    // The count view reads the offset afresh; nothing the additive view wrote is kept anywhere.
    EXPECT_EQ(count.readField(1, &status), 0x1000u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x810, 0x40), W32(0x810, 0x40), R32(0x810, 0x1000)}));
    EXPECT_EQ(status.code, 0);

    // Each is one direction only.
    additive.readField(0, &status);
    EXPECT_EQ(status.code, -50009);
    EXPECT_EQ(reportedLine(status), 53u);
    status.clear();
    // Writing the read-only view refuses with -50012, even with true.
    count.writeField(0, 1, &status, true);
    EXPECT_EQ(status.code, -50012);
    EXPECT_EQ(reportedLine(status), 40u);
    // Neither refusal added a bus access.
    EXPECT_EQ(bus.accesses().size(), 3u);
}

TEST_F(StreamCircuit, TheTwoPeerViewsEachWriteTheirWholeSoftCopy)
{
    tMap map(&bus, &status);
    auto& number = map.element<tMap::tStreamPeerStreamNumber>(0);
    auto& local = map.element<tMap::tStreamPeerLocalAddress>(0);
    // Flushing both views clears their initial dirty flags; clearing the log drops those writes.
    number.flush(&status, false);
    local.flush(&status, false);
    bus.clear();

    // 0xABCDEF0 fits the 28-bit field 1 of the local address.
    local.setField(1, 0xABCDEF0, &status);
    // 5 in field 2 (bits 12 to 21) gives 0x5000.
    number.setField(2, 5, &status);
    // Each view writes its own whole soft copy: first 0x5000, then 0x0ABCDEF0.
    number.flush(&status, false);
    local.flush(&status, false);
    // Then the stream number again: the local address written in between does not reach its soft copy.
    number.setField(4, 0x3, &status);
    // 0x3 in bits 28 to 31 plus the 0x5000 already held gives 0x30005000.
    number.flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x904, 0x5000), W32(0x904, 0x0ABCDEF0),
                                                       W32(0x904, 0x30005000)}));
    // Both views are clean after their flushes.
    EXPECT_FALSE(map.isDirty(tMap::kStreamPeerStreamNumber0, &status));
    EXPECT_FALSE(map.isDirty(tMap::kStreamPeerLocalAddress0, &status));
    EXPECT_EQ(status.code, 0);
}

TEST_F(StreamCircuit, FifoSizeIsReadOnlyButItsSoftCopyTakesAValue)
{
    tMap map(&bus, &status);
    auto& size = map.reg<tMap::tStreamFifoSizeReg>();
    // setField on a read-only register changes its soft copy but does not mark it dirty.
    size.setField(0, 100, &status);
    EXPECT_EQ(size.getField(0, &status), 100u);
    EXPECT_FALSE(map.isDirty(tMap::kStreamFifoSizeReg, &status));
    EXPECT_TRUE(bus.accesses().empty());

    bus.setReadValue(0x814, 8190);
    // readField goes to the bus, not the soft copy: it gives 8190, not 100.
    EXPECT_EQ(size.readField(1, &status), 8190u);
    EXPECT_EQ(status.code, 0);
    // A read-only register refuses flush with -50012.
    size.flush(&status, true);
    EXPECT_EQ(status.code, -50012);
    status.clear();
    size.writeField(0, 1, &status, true);
    EXPECT_EQ(status.code, -50012);
    // The only access is the read; the refused flush and write reached nothing.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x814, 8190)}));
}

TEST_F(StreamCircuit, TypedSettersKeepOnlyTheirFieldsBits)
{
    tMap map(&bus, &status);
    auto& governor = map.reg<tMap::tStreamGovernorReg>();
    auto& config = map.element<tMap::tStreamPeerConfig>(2);
    // Starts with the upper half set and the flag clean.
    governor.setRegister(0xFFFF0000, &status);
    map.markClean(tMap::kStreamGovernorReg, &status);
    // 0x12345 is wider than the 16-bit field; the typed setter keeps 0x2345 and leaves the upper
    // half alone.
    governor.setGovernorInterval(0x12345, &status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(governor.getRegister(), 0xFFFF2345u);
    // The change in the low half marked the register dirty.
    EXPECT_TRUE(map.isDirty(tMap::kStreamGovernorReg, &status));
    map.markClean(tMap::kStreamGovernorReg, &status);
    governor.setGovernorInterval(0x2345, &status);   // no change: stays clean
    EXPECT_FALSE(map.isDirty(tMap::kStreamGovernorReg, &status));
    // writeField does not trim: the same value is refused with -50005 and the soft copy keeps
    // 0xFFFF2345.
    governor.writeField(1, 0x12345, &status, false);
    EXPECT_EQ(status.code, -50005);
    EXPECT_EQ(reportedLine(status), 2205u);
    EXPECT_EQ(governor.getRegister(), 0xFFFF2345u);
    status.clear();

    // 0xF0 sets bits outside field 1; setPeerMemorySpace(0x3) then keeps only bit 0 of its value,
    // giving 0xF1.
    config.setRegister(0xF0, &status);
    map.markClean(tMap::kStreamPeerConfig0 + 2, &status);
    config.setPeerMemorySpace(0x3, &status);
    EXPECT_EQ(config.getRegister(), 0xF1u);
    EXPECT_TRUE(map.isDirty(tMap::kStreamPeerConfig0 + 2, &status));
    // Element 2 flushes to 0x900 + 0x20 = 0x920.
    config.flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x920, 0xF1)}));
    EXPECT_EQ(status.code, 0);
}

// On the simulated board: the two stream circuits of each controller, each
// map over its own block accessor, as the bus object builds them.
class StreamCircuitOnTheBoard : public tStandInFixture {
protected:
    static constexpr uint64_t kControllers = 0x20000;   // start of the controllers' space in the window
    // Controller chip c starts kChipStride·c after kControllers.
    static constexpr uint64_t kChipStride = 0x20000;
    static constexpr uint64_t kFirstCircuit = 0xE000;
    static constexpr uint64_t kCircuitStride = 0x2000;

    // Offset of a circuit in the board window; chip 1, circuit 1 gives 0x20000 + 0x20000 + 0xE000
    // + 0x2000 = 0x50000.
    static uint64_t circuitBase(uint32_t chip, uint32_t circuit)
    {
        return kControllers + chip * kChipStride + kFirstCircuit + circuit * kCircuitStride;
    }

    void SetUp() override
    {
        tStandInFixture::SetUp();
        // Maps are built chip 0 circuit 0, chip 0 circuit 1, chip 1 circuit 0, chip 1 circuit 1,
        // so a map's index is chip·2 + circuit, as map() expects.
        for (uint32_t chip = 0; chip < 2; ++chip) {
            for (uint32_t circuit = 0; circuit < 2; ++circuit) {
                // Each accessor starts at its circuit's address in the board window, so map
                // offsets such as 0x914 land inside that circuit's block.
                const uint64_t at = reinterpret_cast<uint64_t>(board_.window()) + circuitBase(chip, circuit);
                auto accessor = std::make_unique<tHollinVOR3BusAccessor>(at, 0x1000, 0x800, status_);
                // The map keeps the accessor's raw pointer; moving the unique_ptr into accessors_
                // afterwards leaves the object where it is.
                maps_.push_back(std::make_unique<tMap>(accessor.get(), &status_));
                accessors_.push_back(std::move(accessor));
            }
        }
        ASSERT_EQ(status_.code, 0);
    }
    void TearDown() override
    {
        // Maps go first, before the accessors they point to.
        maps_.clear();
        accessors_.clear();
        tStandInFixture::TearDown();
    }

    tMap& map(uint32_t chip, uint32_t circuit) { return *maps_[chip * 2 + circuit]; }

    nSim::tSimulatedBoard board_;
    tStatus2 status_;
    std::vector<std::unique_ptr<tHollinVOR3BusAccessor>> accessors_;
    std::vector<std::unique_ptr<tMap>> maps_;
};

TEST_F(StreamCircuitOnTheBoard, ThePeerViewFlushedLastIsWhatTheHardwareHolds)
{
    tMap& circuit = map(0, 0);
    auto& number = circuit.element<tMap::tStreamPeerStreamNumber>(1);
    auto& local = circuit.element<tMap::tStreamPeerLocalAddress>(1);
    // Both peer views of element 1 share this word in circuit (0, 0).
    const uint64_t peer1 = circuitBase(0, 0) + 0x914;

    // 0x3FF in bits 12 to 21 gives 0x3FF000.
    number.setField(2, 0x3FF, &status_);
    local.setField(1, 0x0000123, &status_);
    number.flush(&status_, false);
    local.flush(&status_, false);
    // The local address was flushed last, so the word holds its 0x123.
    EXPECT_EQ(board_.readView(peer1, 32), 0x00000123u);

    // With true the flush writes although the view is already clean, putting 0x3FF000 back.
    number.flush(&status_, true);
    EXPECT_EQ(board_.readView(peer1, 32), 0x003FF000u);

    // A refresh of the view flushed first reads what the other one left there.
    local.refresh(&status_);
    // refresh replaces the whole soft copy, so the local view now holds the stream number's word
    // and field 1 shows 0x003FF000.
    EXPECT_EQ(local.getRegister(), 0x003FF000u);
    EXPECT_EQ(local.getField(1, &status_), 0x003FF000u);
    // The stream-number view still holds its own copy, which happens to equal the word.
    EXPECT_EQ(number.getRegister(), 0x003FF000u);

    // The neighbouring elements and the other circuits were not written.
    EXPECT_FALSE(board_.wasWritten(circuitBase(0, 0) + 0x904));
    // The same offset in circuit (0, 1) and in chip 1's first circuit was never written.
    EXPECT_FALSE(board_.wasWritten(circuitBase(0, 1) + 0x914));
    EXPECT_FALSE(board_.wasWritten(circuitBase(1, 0) + 0x914));
    EXPECT_EQ(status_.code, 0);
}

TEST_F(StreamCircuitOnTheBoard, FifoSizesSeededThroughEachMapsAccessorReadBackPerCircuit)
{
    // What the bus object writes in simulated mode, in stream-circuit order.
    const uint32_t sizes[4] = {8190, 1020, 1020, 1020};
    // Offset 0x814 is relative to each map's own accessor, so each write lands in a different
    // circuit.
    for (uint32_t i = 0; i < 4; ++i) maps_[i]->getBusAccessor()->write32(0x814, sizes[i], &status_);
    // Map 0 is chip 0 circuit 0 and map 3 is chip 1 circuit 1.
    EXPECT_EQ(board_.readView(circuitBase(0, 0) + 0x814, 32), 8190u);
    EXPECT_EQ(board_.readView(circuitBase(1, 1) + 0x814, 32), 1020u);
    for (uint32_t i = 0; i < 4; ++i) {
        // The read-only size register reads its own circuit's block, giving back the value written
        // there.
        EXPECT_EQ(maps_[i]->reg<tMap::tStreamFifoSizeReg>().readField(1, &status_), sizes[i]) << i;
    }
    EXPECT_EQ(status_.code, 0);
}

} // namespace
