// The endpoint map: its register table with the three arrays and their group
// locks, the command bits of the control registers, the typed base-address
// setter, the access table's write-only elements, computed element indexes
// refused beyond the arrays, and the writes its users make, over a recording
// accessor and over the simulated board.

#include "qvvor3/tVorEndpointRegMap.h"

#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "platform/tStandInFixture.h"
#include "support/groupLockCalls.h"
#include "support/registerTableCheck.h"
#include "support/simulatedBlockAccessor.h"
#include "support/tRecordingBusAccessor.h"
#include "tControllerModel.h"
#include "tEndpointModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using tMap = tVorEndpointRegMap;
using tGroupControl = tMap::tStatusPushGroupControlStatus;
using tGroupCount = tMap::tStatusPushGroupCount;
using tAccessEntry = tMap::tStatusPushAccessTable;

// Every bit set: the single field of each of the two table-address registers covers the whole
// register.
const uint32_t kWhole = 0xFFFFFFFF;

// An array's rows: ids from firstId, offsets base + stride x index.
void appendArray(std::vector<tRegisterCase>& table, const char* name, uint32_t firstId, uint32_t count, uint32_t base,
                 uint32_t stride, tKind kind, uint32_t fieldCount, const std::vector<tFieldCase>& fields)
{
    // A deque keeps earlier strings in place as more are appended, so the c_str pointers stored in
    // the cases stay valid. The names accumulate across calls.
    static std::deque<std::string> names;   // the cases keep pointers to them
    for (uint32_t i = 0; i < count; ++i) {
        names.push_back(std::string(name) + "[" + std::to_string(i) + "]");
        // Every element resets to 0, and element i sits at base + stride x i; for example, access
        // entry 127 is at 0x2400 + 4 x 127 = 0x25FC.
        table.push_back({firstId + i, names.back().c_str(), base + stride * i, 32, kind, 0, fieldCount, fields});
    }
}

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
std::vector<tRegisterCase> endpointTable()
{
    // The seven single registers take ids 0 to 6. The arrays follow: group controls 7 to 22, group
    // counts 23 to 38 and access entries 39 to 166, 167 ids in all.
    std::vector<tRegisterCase> table = {
        {0, "tMSI_CapabilitiesReg", 0x2200, 32, SRO, 0, 3, {{1, 0xFF}, {2, 0xFF00}}},
        {1, "tMSI_ControlStatusReg", 0x2204, 32, SRW, 0, 3, {{1, 0x1}, {2, 0x2}}},
        {2, "tMSI_BaseAddressReg", 0x2208, 32, SRW, 0, 2, {{1, 0xFF}}},
        {3, "tStatusPushCapabilitiesReg", 0x2000, 32, SRO, 0, 3, {{1, 0xFF}, {2, 0xFF00}}},
        {4, "tStatusPushControlStatusReg", 0x2004, 32, SRW, 0, 3, {{1, 0x1}, {2, 0x2}}},
        {5, "tStatusPushTableAddressReg", 0x2008, 32, SRW, 0, 2, {{1, kWhole}}},
        {6, "tStatusPushTableUpperAddressReg", 0x200C, 32, SRW, 0, 2, {{1, kWhole}}},
    };
    appendArray(table, "tStatusPushGroupControlStatus", 7, 16, 0x2080, 4, SRW, 4, {{1, 0x1}, {2, 0x2}, {3, 0x4}});
    appendArray(table, "tStatusPushGroupCount", 23, 16, 0x2100, 4, SRO, 2, {{1, 0xFF}});
    // Access entries have an 18-bit field 1 (0x3FFFF) and a 2-bit field 3 (0xC0000000); field 2 is
    // given no bits.
    appendArray(table, "tStatusPushAccessTable", 39, 128, 0x2400, 4, SWO, 4, {{1, 0x3FFFF}, {3, 0xC0000000}});
    return table;
}

// The endpoint block's posting read is at 0x2200.
class Endpoint : public tStandInFixture {
protected:
    tRecordingBusAccessor bus{0x2200};
    tStatus2 status;
};

TEST_F(Endpoint, RegisterTable)
{
    // Checks each row against the map, with 167 as the register count.
    checkRegisterTable<tMap>(endpointTable(), 167);
}

TEST_F(Endpoint, BuildingOpensThreeGroupLocksAndDeletingClosesThemAccessTableFirst)
{
    nStandIn::startRecording();
    {
        // Construction makes no bus access, as the empty access list at the end shows.
        tMap map(&bus, &status);
        ASSERT_EQ(status.code, 0);
        // Each group lock points at element 0 of its own array: 1 for the group controls, 2 for
        // the group counts and 3 for the access table.
        EXPECT_EQ(map.groupLock(1).firstElement, &map.element<tGroupControl>(0));
        EXPECT_EQ(map.groupLock(2).firstElement, &map.element<tGroupCount>(0));
        EXPECT_EQ(map.groupLock(3).firstElement, &map.element<tAccessEntry>(0));
        for (uint32_t g = 1; g <= 3; ++g) EXPECT_EQ(map.groupLock(g).groupId, g);
        // The last element of each array shares its array's lock, while single registers have no
        // lock.
        EXPECT_EQ(map.element<tGroupControl>(15).getLock(), &map.groupLock(1));
        EXPECT_EQ(map.element<tGroupCount>(15).getLock(), &map.groupLock(2));
        EXPECT_EQ(map.element<tAccessEntry>(127).getLock(), &map.groupLock(3));
        EXPECT_EQ(map.reg<tMap::tMSI_ControlStatusReg>().getLock(), nullptr);
        // registerById is indexed by id, so id 166 is access entry 127.
        EXPECT_EQ(map.registerById[166], &map.element<tAccessEntry>(127));
        // Taking and giving back all three group locks shows that each of them can be locked.
        map.lockAll(tMap::tRegisterGroupSet(1, 2, 3, 0), &status);
        map.unlockAll(tMap::tRegisterGroupSet(1, 2, 3, 0), &status);   // the stand-in aborts on a lock not held
    }
    // The recorded calls open the three locks and then close them in reverse order, so the access
    // table's lock closes first.
    EXPECT_TRUE(groupLocksOpenedThenClosedLastFirst(stopAndCalls(), 3));
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(status.code, 0);
}

TEST_F(Endpoint, EveryWritableRegisterIsWrittenByItsFirstFlush)
{
    // Construction leaves every writable register dirty with its reset value, so its first flush
    // writes it and a second non-forced flush writes nothing.
    tMap map(&bus, &status);
    auto& low = map.reg<tMap::tStatusPushTableAddressReg>();
    low.flush(&status, false);
    low.flush(&status, false);
    map.element<tAccessEntry>(127).flush(&status, false);
    map.element<tGroupControl>(0).flush(&status, false);
    map.element<tGroupControl>(0).flush(&status, false);
    // One write each: 0x2008 for the low table address, 0x25FC for access entry 127 and 0x2080 for
    // group control 0.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x2008, 0), W32(0x25FC, 0), W32(0x2080, 0)}));
    // Read-only registers are clean and stay unwritable.
    EXPECT_FALSE(map.isDirty(tMap::kMSI_CapabilitiesReg, &status));
    // Id 38 is group count 15, the last read-only element.
    EXPECT_FALSE(map.isDirty(38, &status));
    EXPECT_EQ(status.code, 0);
}

TEST_F(Endpoint, CommandBitsReachTheHardwareOnce)
{
    tMap map(&bus, &status);
    auto& msi = map.reg<tMap::tMSI_ControlStatusReg>();
    msi.setField(1, 1, &status);
    msi.flush(&status, false);
    // The cached value shows 0 right after the write, because command bits are cleared once
    // written; the forced flush that follows therefore writes 0.
    EXPECT_EQ(msi.getRegister(), 0u);
    msi.flush(&status, true);

    auto& group3 = map.element<tGroupControl>(3);
    // Group 3's control register is at 0x2080 + 4 x 3 = 0x208C. All 32 bits are written, then its
    // three one-bit command fields (0x1, 0x2 and 0x4) are cleared from the cache, leaving
    // 0xFFFFFFF8.
    group3.setField(0, 0xFFFFFFFF, &status);
    group3.flush(&status, false);
    EXPECT_EQ(group3.getRegister(), 0xFFFFFFF8u);

    auto& engine = map.reg<tMap::tStatusPushControlStatusReg>();
    engine.setRegister(0x80000002, &status);
    engine.flush(&status, false);
    // Of 0x80000002 only bit 31 stays in the cache. The command bits drop and the register is not
    // left dirty, so the same command is not written again by a later non-forced flush.
    EXPECT_EQ(engine.getRegister(), 0x80000000u);
    EXPECT_FALSE(map.isDirty(tMap::kStatusPushControlStatusReg, &status));

    // Registers without command bits keep what they wrote.
    auto& high = map.reg<tMap::tStatusPushTableUpperAddressReg>();
    high.setRegister(0xFFFFFFFF, &status);
    high.flush(&status, false);
    EXPECT_EQ(high.getRegister(), 0xFFFFFFFFu);

    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x2204, 1), W32(0x2204, 0), W32(0x208C, 0xFFFFFFFF),
                                                       W32(0x2004, 0x80000002), W32(0x200C, 0xFFFFFFFF)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(Endpoint, BaseAddressSetterKeepsTheLowByteOfItsValue)
{
    tMap map(&bus, &status);
    auto& base = map.reg<tMap::tMSI_BaseAddressReg>();
    // Starting clean lets the setter's own dirty marking show.
    map.markClean(tMap::kMSI_BaseAddressReg, &status);
    base.setMSI_BaseAddress(24, &status);
    EXPECT_EQ(base.getRegister(), 24u);
    EXPECT_TRUE(map.isDirty(tMap::kMSI_BaseAddressReg, &status));
    // 0x118 keeps only its low byte, 0x18, and no error is reported.
    base.setMSI_BaseAddress(0x118, &status);   // no range check
    EXPECT_EQ(base.getRegister(), 0x18u);
    map.markClean(tMap::kMSI_BaseAddressReg, &status);
    // 0x218 and 0x18 share the same low byte, so the value does not change and the register is not
    // marked dirty.
    base.setMSI_BaseAddress(0x218, &status);   // same low byte: stays clean
    EXPECT_FALSE(map.isDirty(tMap::kMSI_BaseAddressReg, &status));

    // Unlike the setter, setField checks the value against mask 0xFF and refuses 0x118 with
    // -50005.
    base.setField(1, 0x118, &status);   // the field operation checks
    EXPECT_EQ(status.code, -50005);
    status.clear();
    tStatus2 failed;
    failed.code = -1;
    // With an error already in the status, the setter stores nothing, so the cache keeps 0x18 and
    // stays clean.
    base.setMSI_BaseAddress(0x30, &failed);
    EXPECT_EQ(base.getRegister(), 0x18u);
    EXPECT_FALSE(map.isDirty(tMap::kMSI_BaseAddressReg, &status));
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(Endpoint, AccessTableEntriesAreWrittenNeverRead)
{
    tMap map(&bus, &status);
    auto& entry = map.element<tAccessEntry>(5);
    // setRegister takes all 32 bits, even though the fields cover only 0x3FFFF and 0xC0000000.
    entry.setRegister(0xFFFFFFFF, &status);
    EXPECT_EQ(entry.readField(1, &status), 0x3FFFFu);
    // Field 3 is the top two bits shifted down, so 0xC0000000 reads as 3.
    EXPECT_EQ(entry.readField(3, &status), 3u);
    // Refreshing a write-only entry is refused with -50009 and leaves the cache untouched.
    entry.refresh(&status);
    EXPECT_EQ(status.code, -50009);
    status.clear();
    EXPECT_EQ(entry.getRegister(), 0xFFFFFFFFu);

    // Field 2 has no bits in this entry, so setting it is refused with -50003.
    entry.setField(2, 0, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // The value 4 needs three bits but field 3 has only two, and 0x40000 is one past field 1's
    // maximum of 0x3FFFF; both are refused with -50005.
    entry.setField(3, 4, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    entry.setField(1, 0x40000, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    EXPECT_EQ(entry.getRegister(), 0xFFFFFFFFu);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(Endpoint, GroupCountsAreReadOnly)
{
    tMap map(&bus, &status);
    auto& count = map.element<tGroupCount>(0);
    // The cached value becomes 7, but the read-only count is not marked dirty.
    count.setField(1, 7, &status);
    EXPECT_EQ(count.getRegister(), 7u);
    EXPECT_FALSE(map.isDirty(23, &status));
    // Even a forced flush of a read-only register is refused, with -50012.
    count.flush(&status, true);
    EXPECT_EQ(status.code, -50012);
    status.clear();
    bus.setReadValue(0x213C, 0x5);
    // readField on a read-only element reads the bus: group count 15 is at 0x2100 + 4 x 15 =
    // 0x213C.
    EXPECT_EQ(map.element<tGroupCount>(15).readField(1, &status), 5u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x213C, 0x5)}));
}

TEST_F(Endpoint, IdsRunTo166AndAreMaskedTo25Bits)
{
    tMap map(&bus, &status);
    // The largest id is 166, so 167 is refused.
    map.markDirty(167, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    EXPECT_EQ(map.addressFor(166, &status), 0x25FCu);
    EXPECT_FALSE(map.isDirty(0, &status));
    // markDirty masks a field handle down to its register id, so field 127 of register 0 marks
    // register 0 dirty, even though register 0 is read-only.
    map.markDirty(tFieldHandle::make(tMap::kMSI_CapabilitiesReg, 127), &status);
    EXPECT_TRUE(map.isDirty(0, &status));
    // Masking a handle made from id 167 still leaves an id past the table, which is refused with
    // -50003.
    map.setField(tFieldHandle::make(167, 1), 1, &status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(bus.accesses().empty());
}

// Counts behind computed indexes come from the hardware: 16 groups, 16 group
// counts, 128 access-table entries, and nothing beyond.
TEST_F(Endpoint, ComputedIndexesBeyondTheArraysAreRefusedAndWriteNothing)
{
    tMap map(&bus, &status);
    // The one-index form returns that element of its array. The access-table form takes a group,
    // the entries per group and a slot, and reaches group x entries + slot: 15 x 8 + 7 = 127 and 6
    // x 8 + 3 = 51.
    EXPECT_EQ(map.elementAt<tGroupControl>(15, &status), &map.element<tGroupControl>(15));
    EXPECT_EQ(map.elementAt<tGroupCount>(15, &status), &map.element<tGroupCount>(15));
    EXPECT_EQ(map.elementAt<tAccessEntry>(15, 8, 7, &status), &map.element<tAccessEntry>(127));
    EXPECT_EQ(map.elementAt<tAccessEntry>(6, 8, 3, &status), &map.element<tAccessEntry>(51));
    ASSERT_EQ(status.code, 0);

    struct tCase {
        const char* what;
        std::function<void*(tStatus2*)> reach;
    };
    // Each case returns null with -50003. Group 16 is past the 16 groups. 16 x 8 = 128 and 10 x 12
    // + 8 = 128 both run one past the 128 entries. Slot 8 is not below 8 entries, and a group may
    // not have zero entries. 0x80000000 x 2 wraps to 0 in 32 bits yet is refused, not sent to
    // entry 0. 254 x 255 + 254 = 65024.
    const std::vector<tCase> refused = {
        {"group 16", [&](tStatus2* s) { return map.elementAt<tGroupControl>(16, s); }},
        {"group count 16", [&](tStatus2* s) { return map.elementAt<tGroupCount>(16, s); }},
        {"group 16 of 8 entries", [&](tStatus2* s) { return map.elementAt<tAccessEntry>(16, 8, 0, s); }},
        {"11 groups of 12 entries", [&](tStatus2* s) { return map.elementAt<tAccessEntry>(10, 12, 8, s); }},
        {"slot beyond its group", [&](tStatus2* s) { return map.elementAt<tAccessEntry>(6, 8, 8, s); }},
        {"no entries per group", [&](tStatus2* s) { return map.elementAt<tAccessEntry>(0, 0, 0, s); }},
        {"a product that wraps to 0", [&](tStatus2* s) { return map.elementAt<tAccessEntry>(0x80000000, 2, 0, s); }},
        {"255 groups of 255", [&](tStatus2* s) { return map.elementAt<tAccessEntry>(254, 255, 254, s); }},
    };
    for (const tCase& c : refused) {
        tStatus2 s;
        EXPECT_EQ(c.reach(&s), nullptr) << c.what;
        EXPECT_EQ(s.code, -50003) << c.what;
    }
    tStatus2 failed;
    failed.code = -1;
    // With an error already in the status, even an in-range index returns null, and the code is
    // kept.
    EXPECT_EQ(map.elementAt<tAccessEntry>(0, 8, 0, &failed), nullptr);
    EXPECT_EQ(failed.code, -1);

    // Nothing was written or marked: every writable register is still dirty
    // from reset, every read-only one clean.
    for (uint32_t id = 0; id < 167; ++id) {
        // Ids 0 and 3 are the two capabilities registers, and ids 23 to 38 are the group counts.
        const bool readOnly = id == 0 || id == 3 || (id >= 23 && id <= 38);
        EXPECT_EQ(map.isDirty(id, &status), !readOnly) << id;
    }
    EXPECT_TRUE(bus.accesses().empty());
}

// The writes its users make, in their order: message interrupts on for the
// second controller, the status-push engine filling and starting group 6,
// then everything off again.
TEST_F(Endpoint, TheUsersSequencesMakeTheirWritesOnce)
{
    tMap map(&bus, &status);
    auto& msiBase = map.reg<tMap::tMSI_BaseAddressReg>();
    auto& msiControl = map.reg<tMap::tMSI_ControlStatusReg>();

    // Message interrupts on: the resolver with base 0, then the driver with 24.
    msiBase.setField(1, 0, &status);
    msiBase.flush(&status, false);
    msiControl.setField(1, 1, &status);
    // The enable is a command bit and so needs a forced flush; the accessor's flush that follows
    // adds a posting read at 0x2200.
    msiControl.flush(&status, true);
    map.getBusAccessor()->flush(&status);
    // Changing the base to 24 makes the register dirty again, so it is written a second time.
    msiBase.setMSI_BaseAddress(24, &status);
    msiBase.flush(&status, false);
    msiControl.setField(1, 1, &status);
    msiControl.flush(&status, true);
    map.getBusAccessor()->flush(&status);

    // The engine: on, table address, the change-detection group's entries, start, busy test.
    auto& engine = map.reg<tMap::tStatusPushControlStatusReg>();
    // setField followed by a forced flush writes 1 to 0x2004.
    engine.setField(1, 1, &status);
    engine.flush(&status, true);
    auto& high = map.reg<tMap::tStatusPushTableUpperAddressReg>();
    auto& low = map.reg<tMap::tStatusPushTableAddressReg>();
    high.setRegister(0x1, &status);
    high.flush(&status, false);
    low.setRegister(0x2000, &status);
    low.flush(&status, false);
    // Each row holds a field 3 value and an offset. Group 6 of 8 entries is entries 48 to 51, at
    // 0x24C0 to 0x24CC. Field 3 values 3 and 2 land as 0xC0000000 and 0x80000000, so {3, 0x544} is
    // written as 0xC0000544.
    const uint32_t entries[4][2] = {{3, 0x544}, {2, 0x548}, {3, 0x540}, {0, 0}};
    for (uint32_t slot = 0; slot < 4; ++slot) {
        tAccessEntry* entry = map.elementAt<tAccessEntry>(6, 8, slot, &status);
        ASSERT_NE(entry, nullptr);
        entry->setField(3, entries[slot][0], &status);
        entry->setField(1, entries[slot][1] & 0x3FFFF, &status);
        entry->flush(&status, true);
    }
    // Group 6's control register is at 0x2080 + 4 x 6 = 0x2098.
    tGroupControl* group6 = map.elementAt<tGroupControl>(6, &status);
    ASSERT_NE(group6, nullptr);
    group6->setField(1, 1, &status);
    group6->flush(&status, true);
    bus.setReadValue(0x2098, 0x1);
    // The refresh reads back the value set above, and field 1 then shows the group as busy.
    group6->refresh(&status);
    EXPECT_EQ(group6->getField(1, &status), 1u);   // busy

    // Off: the driver clears the enable, the resolver disables.
    msiControl.flush(&status, true);
    map.getBusAccessor()->flush(&status);
    // Field 2, bit 0x2, is written next and shows up on the bus as 2 at 0x2204.
    msiControl.setField(2, 1, &status);
    msiControl.flush(&status, true);
    map.getBusAccessor()->flush(&status);

    EXPECT_EQ(bus.accesses(),
              (std::vector<tBusAccess>{
                  W32(0x2208, 0), W32(0x2204, 1), postingRead(0x2200), W32(0x2208, 24), W32(0x2204, 1),
                  postingRead(0x2200),
                  W32(0x2004, 1), W32(0x200C, 0x1), W32(0x2008, 0x2000),
                  W32(0x24C0, 0xC0000544), W32(0x24C4, 0x80000548), W32(0x24C8, 0xC0000540), W32(0x24CC, 0),
                  W32(0x2098, 1), R32(0x2098, 1),
                  W32(0x2204, 0), postingRead(0x2200), W32(0x2204, 2), postingRead(0x2200)}));
    EXPECT_EQ(status.code, 0);
}

// Over the simulated board: the second controller's endpoint block.
class EndpointOnTheBoard : public tStandInFixture {
protected:
    // Builds a bus accessor on the simulated board for one controller, reporting any failure in
    // status.
    std::unique_ptr<tHollinVOR3BusAccessor> accessorOf(unsigned controller)
    {
        return simulatedBlockAccessor(board_, controller, 0, 0x2838, 0x2200, status);
    }
    nSim::tSimulatedBoard board_;
    tStatus2 status;
};

TEST_F(EndpointOnTheBoard, CommandsChangeTheBlockAndNeverReadBack)
{
    // Both controllers' models are kept, so the test can show that commands sent to controller 1
    // leave controller 0's endpoint alone.
    nSim::tControllerModel* model[2] = {&board_.controller(0), &board_.controller(1)};
    ASSERT_NE(model, nullptr);
    const std::unique_ptr<tHollinVOR3BusAccessor> accessor = accessorOf(1);
    auto* map = new tMap(accessor.get(), &status);
    ASSERT_EQ(status.code, 0);
    // Base of controller 1's block on the board, used to look up the last value written to one of
    // its registers.
    const uint64_t block = nSim::tSimulatedBoard::kControllerBase[1];

    auto& msiBase = map->reg<tMap::tMSI_BaseAddressReg>();
    auto& msiControl = map->reg<tMap::tMSI_ControlStatusReg>();
    msiBase.setMSI_BaseAddress(24, &status);
    msiBase.flush(&status, false);
    msiControl.setField(1, 1, &status);
    msiControl.flush(&status, true);
    map->getBusAccessor()->flush(&status);
    // The enable and the base reach controller 1's endpoint only.
    EXPECT_TRUE(model[1]->endpoint().messageInterruptsOn());
    EXPECT_FALSE(model[0]->endpoint().messageInterruptsOn());
    EXPECT_EQ(model[1]->endpoint().messageBaseAddress(), 24u);
    // The refresh reads the board, which has already cleared the enable bit.
    msiControl.refresh(&status);
    EXPECT_EQ(msiControl.getRegister(), 0u) << "command bits clear themselves";

    auto& engine = map->reg<tMap::tStatusPushControlStatusReg>();
    engine.setField(1, 1, &status);
    engine.flush(&status, true);
    tGroupControl* group6 = map->elementAt<tGroupControl>(6, &status);
    ASSERT_NE(group6, nullptr);
    group6->setField(1, 1, &status);
    group6->flush(&status, true);
    EXPECT_TRUE(model[1]->endpoint().statusPushOn());
    // Only group 6 has started: 1 << 6 = 0x40.
    EXPECT_EQ(model[1]->endpoint().startedGroups(), 1u << 6);
    group6->refresh(&status);
    EXPECT_EQ(group6->getField(1, &status), 1u) << "the start is seen busy once";
    group6->refresh(&status);
    EXPECT_EQ(group6->getField(1, &status), 0u) << "and has run by the next read";

    // Field 2 is set on the group and then on the engine, each flushed forced; after the writes
    // below, the board shows the group and the engine stopped.
    group6->setField(2, 1, &status);
    group6->flush(&status, true);
    engine.setField(2, 1, &status);
    engine.flush(&status, true);
    msiControl.flush(&status, true);   // enable clear: written as 0, changes nothing
    EXPECT_TRUE(model[1]->endpoint().messageInterruptsOn());
    msiControl.setField(2, 1, &status);
    msiControl.flush(&status, true);
    EXPECT_EQ(model[1]->endpoint().startedGroups(), 0u);
    EXPECT_FALSE(model[1]->endpoint().statusPushOn());
    EXPECT_FALSE(model[1]->endpoint().messageInterruptsOn());
    // The last value written to the control register is 0x2, read from the board's record of
    // writes and not by a bus read.
    EXPECT_EQ(board_.writeView(block + 0x2204, 32), 0x2u);
    EXPECT_EQ(status.code, 0);

    delete map;
}

} // namespace
