// The bridge's BIM map: its register table with the 16-bit page table, the
// direct configuration data register, the command bits of the configuration
// control and mutex registers, the four group locks whose ids do not follow
// the arrays' order, and the refusals, over a recording accessor.

#include "qvvor3/tSwitchedHollinBimRegMap.h"

#include "platform/tStandInFixture.h"
#include "support/groupLockCalls.h"
#include "support/registerTableCheck.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using tMap = tSwitchedHollinBimRegMap;
using tPage = tMap::tPageTable;
using tMutex = tMap::tReadAgentMutexRegType;
using tAddress = tMap::tReadAgentAddressRegType;
using tData = tMap::tReadAgentDataRegType;

// Checks the BIM register map over a recording accessor that logs every read and write. A table of
// 38 expected registers is checked against the map: nine single registers, sixteen 16-bit page
// entries, a read-agent capabilities register and three four-element read-agent arrays. Other
// tests drive the four group locks and the id table, command bits the map drops from the soft copy
// after a flush, the direct configuration data register, field widths, the soft copies of
// read-only and write-only registers, behaviour under an already failed status, and the source
// name and line each refusal reports.
const uint64_t kWhole = 0xFFFFFFFF;

// An array's rows: ids from firstId, offsets base + stride x index.
void appendArray(std::vector<tRegisterCase>& table, const char* name, uint32_t firstId, uint32_t count, uint32_t base,
                 uint32_t stride, uint32_t width, tKind kind, uint32_t fieldCount, const std::vector<tFieldCase>& fields)
{
    // A deque keeps earlier strings where they are when more are pushed, so the c_str pointers
    // held by earlier cases stay valid; being static, they outlive the returned table.
    static std::deque<std::string> names;   // the cases keep pointers to them
    for (uint32_t i = 0; i < count; ++i) {
        names.push_back(std::string(name) + "[" + std::to_string(i) + "]");
        // Every element gets the same field list and reset value 0; page entry 5, for example, is
        // id 14 at 0x620 + 2·5 = 0x62A.
        table.push_back({firstId + i, names.back().c_str(), base + stride * i, width, kind, 0, fieldCount, fields});
    }
}

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
std::vector<tRegisterCase> bimTable()
{
    std::vector<tRegisterCase> table = {
        {0, "tReadFlowControlReg", 0x644, 32, SRW, 0, 4, {{1, 0xFFF}, {3, 0x10000}}},
        {1, "tRouteDefineReg", 0x680, 32, SWO, 0, 7,
         {{2, 0x700}, {3, 0x3800}, {4, 0x1C000}, {5, 0xE0000}, {6, 0xF00000}}},
        {2, "tConfigControlReg", 0x688, 32, SRW, 0, 11,
         {{1, 0x1}, {2, 0x2}, {3, 0x4}, {5, 0x700}, {6, 0x3800}, {7, 0x1C000}, {8, 0xE0000}, {9, 0xF00000},
          {10, 0xFF000000}}},
        {3, "tConfigDataReg", 0x68C, 32, DRW, 0, 2, {{1, kWhole}}},
        {4, "tConfigReadReg", 0x694, 32, SRO, 0, 2, {{1, kWhole}}},
        {5, "tConfigMaskReg", 0x698, 32, SRW, 0, 2, {{1, kWhole}}},
        {6, "tConfigPollReg", 0x6A4, 32, SRW, 0, 2, {{1, kWhole}}},
        {7, "tCapabilitiesReg", 0x600, 32, SRO, 0, 4, {{1, 0xFF}, {2, 0xFF00}, {3, 0xFF0000}}},
        {8, "tSetupReg", 0x604, 32, SRW, 0, 6, {{2, 0x2}, {4, 0xF0}, {5, 0x1F00}}},
    };
    // Sixteen 16-bit page entries, ids 9 to 24, two bytes apart from 0x620 to 0x63E.
    appendArray(table, "tPageTable", 9, 16, 0x620, 2, 16, SRW, 3, {{1, 0xF}, {2, 0xF0}});
    table.push_back({25, "tReadAgentCapabilitiesReg", 0x700, 32, SRO, 0, 2, {{1, 0x7}}});
    // Mutex elements are ids 26 to 29 at 0x740 + 0x10·i; with the address and data arrays below,
    // the three interleave in 16-byte blocks.
    appendArray(table, "tReadAgentMutexRegType", 26, 4, 0x740, 0x10, 32, SRW, 3, {{1, 0x1}, {2, 0x2}});
    // Address elements, ids 30 to 33, are write-only but shadowed.
    appendArray(table, "tReadAgentAddressRegType", 30, 4, 0x744, 0x10, 32, SWO, 3, {{1, 0xFFFFFFF}, {2, 0xF0000000}});
    // Data elements, ids 34 to 37, are read-only.
    appendArray(table, "tReadAgentDataRegType", 34, 4, 0x748, 0x10, 32, SRO, 2, {{1, kWhole}});
    return table;
}

class BimMap : public tStandInFixture {
protected:
    tRecordingBusAccessor bus;
    tStatus2 status;
};

TEST_F(BimMap, RegisterTable)
{
    // The map must hold exactly the ids 0 to 37.
    checkRegisterTable<tMap>(bimTable(), 38);
}

TEST_F(BimMap, FourGroupLocksServeMutexAddressDataAndPageTableAndCloseInReverse)
{
    nStandIn::startRecording();
    {
        tMap map(&bus, &status);
        ASSERT_EQ(status.code, 0);
        // Lock ids run mutex, address, data, page table, whereas register ids put the page table
        // first (9 to 24) and the read agents after.
        EXPECT_EQ(map.groupLock(1).firstElement, &map.element<tMutex>(0));
        EXPECT_EQ(map.groupLock(2).firstElement, &map.element<tAddress>(0));
        EXPECT_EQ(map.groupLock(3).firstElement, &map.element<tData>(0));
        EXPECT_EQ(map.groupLock(4).firstElement, &map.element<tPage>(0));
        for (uint32_t g = 1; g <= 4; ++g) EXPECT_EQ(map.groupLock(g).groupId, g);
        EXPECT_EQ(map.element<tPage>(15).getLock(), &map.groupLock(4));
        EXPECT_EQ(map.element<tMutex>(3).getLock(), &map.groupLock(1));
        EXPECT_EQ(map.element<tAddress>(3).getLock(), &map.groupLock(2));
        EXPECT_EQ(map.element<tData>(3).getLock(), &map.groupLock(3));
        // Single registers carry no lock, shadowed or direct.
        EXPECT_EQ(map.reg<tMap::tConfigControlReg>().getLock(), nullptr);
        EXPECT_EQ(map.reg<tMap::tConfigDataReg>().getLock(), nullptr);

        // registerById: singles 0-8, the page table, 25, then the read agents.
        EXPECT_EQ(map.registerById[9], &map.element<tPage>(0));
        EXPECT_EQ(map.registerById[24], &map.element<tPage>(15));
        EXPECT_EQ(map.registerById[25], &map.reg<tMap::tReadAgentCapabilitiesReg>());
        EXPECT_EQ(map.registerById[26], &map.element<tMutex>(0));
        // 34 + 3 = 37, the last data element.
        EXPECT_EQ(map.registerById[37], &map.element<tData>(3));

        // Every group is locked, then every group is unlocked.
        map.lockAll(tMap::tRegisterGroupSet(1, 2, 3, 4, 0), &status);
        map.unlockAll(tMap::tRegisterGroupSet(1, 2, 3, 4, 0), &status);   // the stand-in aborts on a lock not held
    }
    // Opened in group order, so the page table's lock (group 4) is closed first.
    EXPECT_TRUE(groupLocksOpenedThenClosedLastFirst(stopAndCalls(), 4));
    // Locks and the id table never touch the bus.
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(status.code, 0);
}

TEST_F(BimMap, ConfigurationControlWritesItsCommandOnce)
{
    tMap map(&bus, &status);
    auto& control = map.reg<tMap::tConfigControlReg>();
    control.flush(&status, false);   // a new map: dirty, writes 0
    // Field 1 (bit 0) is a command bit: the flush writes 1 and the soft copy drops it again,
    // leaving 0.
    control.setField(1, 1, &status);
    control.flush(&status, false);
    EXPECT_EQ(control.getRegister(), 0u);

    // A read command for register 4 over route {3, 0, 0, 0, 0}: ConfigDone stays in the soft copy.
    control.setField(2, 1, &status);
    // Field 2 gives 0x2, field 3 gives 0x4, value 3 in field 5 gives 0x300 and value 4 in field 10
    // gives 0x04000000: 0x04000306 in all.
    control.setField(3, 1, &status);
    control.setField(5, 3, &status);
    control.setField(10, 4, &status);
    control.flush(&status, false);
    // After the write, field 2 (0x2) is gone from the soft copy and field 3 (0x4) remains.
    EXPECT_EQ(control.getRegister(), 0x04000304u);
    control.flush(&status, false);   // clean: nothing
    // One write per flush that had changes.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x688, 0), W32(0x688, 1), W32(0x688, 0x04000306)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(BimMap, MutexReleaseIsWrittenOnceAndGrantedStays)
{
    tMap map(&bus, &status);
    auto& agent0 = map.element<tMutex>(0);
    // Id 26 is mutex element 0; cleaning it makes field 2 alone the cause of the flush below.
    map.markClean(26, &status);
    // Field 2 (bit 1) is written as 2 and then dropped from the soft copy.
    agent0.setField(2, 1, &status);
    agent0.flush(&status, false);
    EXPECT_EQ(agent0.getRegister(), 0u);

    auto& agent3 = map.element<tMutex>(3);
    // Both bits: 0x3 is written to 0x740 + 0x30, after which bit 1 is gone and bit 0 stays.
    agent3.setRegister(0x3, &status);
    agent3.flush(&status, false);
    EXPECT_EQ(agent3.getRegister(), 0x1u);

    // Mutex element 1 is at 0x740 + 0x10 = 0x750.
    bus.setReadValue(0x750, 0x1);
    EXPECT_EQ(map.element<tMutex>(1).readField(1, &status), 1u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x740, 2), W32(0x770, 3), R32(0x750, 1)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(BimMap, ConfigurationDataIsDirect)
{
    tMap map(&bus, &status);
    auto& data = map.reg<tMap::tConfigDataReg>();
    EXPECT_FALSE(map.isDirty(tMap::kConfigDataReg, &status)) << "reset leaves it alone";
    // Each writeField goes to the bus, with false and true alike; field 0 writes the whole word.
    data.writeField(1, 0x0F021201, &status, false);
    data.writeField(1, 0x0F021201, &status, true);
    data.writeField(0, 0xFFFFFFFF, &status, false);
    bus.setReadValue(0x68C, 0xCAFEF00D);
    // Each read goes to the bus, for field 1 and for field 0.
    EXPECT_EQ(data.readField(1, &status), 0xCAFEF00Du);
    EXPECT_EQ(data.readField(0, &status), 0xCAFEF00Du);
    EXPECT_EQ(status.code, 0);

    // There is no soft copy: getField refuses with -50009 and gives 0xDEADBEEF.
    EXPECT_EQ(data.getField(1, &status), 0xDEADBEEFu);
    EXPECT_EQ(status.code, -50009);
    status.clear();
    // Field 2 lies past the two-entry field table: -50003.
    data.writeField(2, 0, &status, true);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // A refused read still returns all ones.
    EXPECT_EQ(data.readField(2, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // refresh and setField are refused too, with -50009 and -50012.
    data.refresh(&status);
    EXPECT_EQ(status.code, -50009);
    status.clear();
    data.setField(1, 0, &status);
    EXPECT_EQ(status.code, -50012);
    status.clear();

    // Only the three writes and two reads reached the bus.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x68C, 0x0F021201), W32(0x68C, 0x0F021201),
                                                       W32(0x68C, 0xFFFFFFFF), R32(0x68C, 0xCAFEF00D),
                                                       R32(0x68C, 0xCAFEF00D)}));
}

TEST_F(BimMap, PageTableEntriesAreSixteenBits)
{
    tMap map(&bus, &status);
    auto& page5 = map.element<tPage>(5);
    // 0x10000 needs 17 bits, one more than an entry holds.
    page5.setField(0, 0x10000, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    // Field 1 has four bits (0xF), so 0x10 is too wide.
    page5.setField(1, 0x10, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    EXPECT_EQ(page5.getRegister(), 0u);
    // 0xF in field 2 (bits 4 to 7) gives 0xF0.
    page5.setField(2, 0xF, &status);
    EXPECT_EQ(page5.getRegister(), 0xF0u);
    // Element 5 flushes one 16-bit write at 0x62A.
    page5.flush(&status, false);
    // setRegister adds no write; the flush above is the only access.
    page5.setRegister(0xFFFF, &status);
    // Field 3 has no bits: getField refuses with -50003 yet returns 0xFFFF.
    EXPECT_EQ(page5.getField(3, &status), 0xFFFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // Field 0's mask is the entry's whole 16 bits.
    EXPECT_EQ(tPage::maskFor(0, &status), 0xFFFFu);
    EXPECT_EQ(tPage::maskFor(2, &status), 0xF0u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x62A, 0xF0)}));
}

TEST_F(BimMap, FieldsWithoutBitsAreRefusedAndWidthsAreChecked)
{
    tMap map(&bus, &status);
    auto& setup = map.reg<tMap::tSetupReg>();
    auto& route = map.reg<tMap::tRouteDefineReg>();
    // Field 1 is absent from both registers' field lists.
    for (auto* reg : std::initializer_list<tMap::tRegister*>{&setup, &route}) {
        reg->setField(1, 1, &status);
        EXPECT_EQ(status.code, -50003);
        status.clear();
    }
    // Field 3 of the setup register has no bits either.
    setup.setField(3, 0, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // Field 5 is five bits (0x1F00): 31 fits, 32 does not, and the refused value leaves the
    // register as it was.
    setup.setField(5, 31, &status);
    EXPECT_EQ(setup.getRegister(), 0x1F00u);
    setup.setField(5, 32, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    EXPECT_EQ(setup.getRegister(), 0x1F00u);

    // 15 fills field 6 (0xF00000); 8 does not fit the 3-bit field 2 (0x700), so only field 6 is
    // set.
    route.setField(6, 15, &status);
    route.setField(2, 8, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    EXPECT_EQ(route.getRegister(), 0xF00000u);
    auto& flow = map.reg<tMap::tReadFlowControlReg>();
    // Field 1 has 12 bits: 4095 fits and 4096 is refused.
    flow.setField(1, 4095, &status);
    flow.setField(1, 4096, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    EXPECT_EQ(flow.getRegister(), 0xFFFu);
    // 0x10000000 is one past the 28-bit field.
    map.element<tAddress>(0).setField(1, 0x10000000, &status);
    EXPECT_EQ(status.code, -50005);
    // setField only changes soft copies.
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(BimMap, ReadAgentAddressAnswersFromItsSoftCopy)
{
    tMap map(&bus, &status);
    auto& address2 = map.element<tAddress>(2);
    // Write-only, yet shadowed: readField answers from the soft copy, splitting 0xABCDEF12 into
    // 0xBCDEF12 and 0xA with no bus access.
    address2.setRegister(0xABCDEF12, &status);
    EXPECT_EQ(address2.readField(1, &status), 0xBCDEF12u);
    EXPECT_EQ(address2.readField(2, &status), 0xAu);
    EXPECT_EQ(status.code, 0);
    // There is nothing to read back: refresh refuses with -50009.
    address2.refresh(&status);
    EXPECT_EQ(status.code, -50009);
    status.clear();
    // Only the flush reaches the bus, at element 2's 0x744 + 0x20.
    address2.flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x764, 0xABCDEF12)}));
}

TEST_F(BimMap, ReadOnlyRegistersRefuseWritesAndRefreshUnderAnErrorFillsOnes)
{
    tMap map(&bus, &status);
    auto& capabilities = map.reg<tMap::tCapabilitiesReg>();
    // Read-only registers refuse flush and writeField with -50012.
    capabilities.flush(&status, true);
    EXPECT_EQ(status.code, -50012);
    status.clear();
    capabilities.writeField(1, 0, &status, true);
    EXPECT_EQ(status.code, -50012);
    status.clear();
    bus.setReadValue(0x600, 0x00ABCDEF);
    // Field 3 (0xFF0000) of 0x00ABCDEF is 0xAB.
    EXPECT_EQ(capabilities.readField(3, &status), 0xABu);
    // Data element 1, at 0x758, reads 0 because no value was set for it.
    EXPECT_EQ(map.element<tData>(1).readField(1, &status), 0u);

    tStatus2 failed;
    failed.code = -7;
    // Under a failed status refresh fills the soft copy with ones cut to the register's width:
    // 0xFFFFFFFF for 32 bits, 0xFFFF for a page entry.
    map.element<tData>(1).refresh(&failed);
    EXPECT_EQ(map.element<tData>(1).getRegister(), 0xFFFFFFFFu);
    map.element<tPage>(0).refresh(&failed);
    EXPECT_EQ(map.element<tPage>(0).getRegister(), 0xFFFFu);
    // The direct write is skipped and the read returns ones; the code -7 is kept throughout.
    map.reg<tMap::tConfigDataReg>().writeField(1, 1, &failed, true);
    EXPECT_EQ(map.reg<tMap::tConfigDataReg>().readField(1, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(failed.code, -7);
    // Only the two reads made under the clean status are logged.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x600, 0x00ABCDEF), R32(0x758, 0)}));
}

TEST_F(BimMap, IdsRunTo37)
{
    tMap map(&bus, &status);
    // 38 is one past the last id.
    map.markDirty(38, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    map.markDirty(37, &status);
    EXPECT_TRUE(map.isDirty(37, &status));
    // Id 37 is data element 3: 0x748 + 0x30 = 0x778; id 24 is page entry 15: 0x620 + 2·15 = 0x63E.
    EXPECT_EQ(map.addressFor(37, &status), 0x778u);
    EXPECT_EQ(map.addressFor(24, &status), 0x63Eu);
    // setField by handle checks the id too.
    map.setField(tFieldHandle::make(38, 0), 1, &status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(BimMap, AnErrorAtConstructionLeavesTheMapUntouchedAndDestroyable)
{
    tStatus2 failed;
    failed.code = -1;
    {
        // Construction under a failed status skips setup, so registerById stays empty.
        tMap map(&bus, &failed);
        EXPECT_EQ(map.registerById[0], nullptr);
        // An element the map never placed is refused before any bus access.
        map.element<tMutex>(0).flush(&status, true);
        EXPECT_EQ(status.code, -50003);
    }
    // Neither the construction nor the refused flush reached the bus.
    EXPECT_TRUE(bus.accesses().empty());
}

} // namespace

namespace {

// The table gives no source lines: refusals name the map, at line 0, and
// the refusing defaults keep their own lines.
TEST_F(BimMap, RefusalsNameTheMap)
{
    tMap map(&bus, &status);
    const std::string source = "qvvor3/tSwitchedHollinBimRegMap";
    // One refusal: a label, the call that makes it, and the code and line it must report.
    struct tCase {
        const char* what;
        std::function<void(tStatus2*)> call;
        int32_t code;
        uint32_t line;
    };
    const std::vector<tCase> cases = {
        {"too wide", [&](tStatus2* s) { map.element<tPage>(0).setField(0, 0x10000, s); }, -50005, 0},
        {"no bits", [&](tStatus2* s) { map.reg<tMap::tSetupReg>().setField(1, 0, s); }, -50003, 0},
        {"beyond the table", [&](tStatus2* s) { map.reg<tMap::tConfigDataReg>().writeField(2, 0, s, false); }, -50003, 0},
        {"id 38", [&](tStatus2* s) { map.markDirty(38, s); }, -50003, 0},
        {"read-only flush", [&](tStatus2* s) { map.reg<tMap::tConfigReadReg>().flush(s, true); }, -50012, 20},
        {"write-only refresh", [&](tStatus2* s) { map.reg<tMap::tRouteDefineReg>().refresh(s); }, -50009, 25},
        {"direct getField", [&](tStatus2* s) { map.reg<tMap::tConfigDataReg>().getField(1, s); }, -50009, 46},
    };
    // Each case gets a fresh status, so none sees an earlier failure.
    for (const tCase& c : cases) {
        tStatus2 s;
        c.call(&s);
        EXPECT_TRUE(reportedAt(s, c.code, source, c.line)) << c.what;
    }
}

} // namespace
