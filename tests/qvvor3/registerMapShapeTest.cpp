// The shared register-map shape, on small maps written for this test: one
// with register arrays whose group ids run against array order, command bits
// on a single register and on array elements, 8/16/32/64-bit widths, a plain
// register, direct read/write registers, report lines and an embedded timing
// engine; one whose reset reads its registers back; and one whose lockAll
// takes a further argument it does not use. The per-map tables of
// the real maps are tested in their own files.

#include "qvvor3/registerMap/tRegisterMap.h"

#include "standIn/callLog.h"
#include "support/groupLockCalls.h"
#include "support/lockObjectProbe.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;
using nTestSupport::expectRefusalsReported;
using nTestSupport::groupLocksOpenedThenClosedLastFirst;
using nTestSupport::lockObjectTaken;
using nTestSupport::lockObjectTakenElsewhere;
using nTestSupport::R16;
using nTestSupport::R32;
using nTestSupport::R64;
using nTestSupport::reportedFile;
using nTestSupport::tBusAccess;
using nTestSupport::tRecordingBusAccessor;
using nTestSupport::tRefusalCase;
using nTestSupport::W16;
using nTestSupport::W32;
using nTestSupport::W64;
using nTestSupport::W8;

namespace {

// A timing engine of two registers, embedded below at block base 0x70.
struct tEngineTable {
    // An embeddable 0x36-byte block whose offsets 0x04 and 0x34 are relative to where it is
    // placed; inside tSample they land at 0x74 and 0xA4.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tEngine", .blockSize = 0x36, .embeddable = true};
    using tRegister = tRegisterBase<kInfo>;
    // Ids 0 and 1 belong to the engine alone; the same numbers in the outer map name other
    // registers.
    enum tId : uint32_t { kLoad, kReset };
    using tLoad = tReg<tRegister, row(kLoad, 0x04, 32, kShadowedWriteOnly), bits(1, 0, 31)>;
    using tReset = tReg<tRegister, row(kReset, 0x34, 16, kDirectWriteOnly), bitRun(1, 4, 0)>;
    using tRegisters = tRegisterList<tLoad, tReset>;
};

class tEngine final : public tRegisterMap<tEngineTable> {
public:
    using tRegisterMap::tRegisterMap;
};

struct tSampleTable {
    // Each number in .lines is the line that the matching map-level refusal reports under this
    // source. The refusals test expects markDirty, isDirty, markClean, addressFor and both handle
    // calls to report exactly these.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tSample",
                                    .blockSize = 0x100,
                                    .registerArrays = true,
                                    .lines = {.markDirty = 249, .isDirty = 236, .markClean = 262, .addressFor = 180,
                                              .setField = 401, .writeField = 413}};
    using tRegister = tRegisterBase<kInfo>;
    using tEmbeddedTimer = tEngine;
    // The engine's reset register at 0x34 lands at 0x70 + 0x34 = 0xA4.
    static constexpr uint32_t kEmbeddedTimerBase = 0x70;

    // Arrays take runs of consecutive ids: pages 4-7, mutexes 8-9 and outputs 13-14. Ids therefore
    // run 0-14, and 15 is the first id past the map.
    enum tId : uint32_t { kStatus16, kControl16, kScratch64, kCommand32, kPage0 = 4, kMutex0 = 8, kPlain = 10, kData, kAck8, kOut0 };

    using tStatus16 = tReg<tRegister, row(kStatus16, 0x00, 16, kShadowedReadOnly).sharesOffset(), bitRun(1, 16, 0)>;
    using tControl16 = tReg<tRegister,
                            row(kControl16, 0x00, 16, kShadowedWriteOnly)
                                .sharesOffset()
                                .resetTo(0x0D10),
                            bits(1, 0, 2), noBits(2), bits(3, 4, 6), noBits(4), bits(5, 8, 10), noBits(6), bits(7, 12, 14)>;
    using tScratch64 = tReg<tRegister, row(kScratch64, 0x08, 64, kShadowedReadWrite).fieldZeroRefused(), bits(1, 0, 31),
                            bits(2, 32, 63)>;
    using tCommand32 = tReg<tRegister, row(kCommand32, 0x10, 32, kShadowedReadWrite).clearsAfterWrite(0x3), bit(1, 0),
                            bit(2, 1), bit(3, 2)>;
    using tPage_t = tRegElement<tRegister, elementRow(16, kShadowedReadWrite), bits(1, 0, 3), bits(2, 4, 7)>;
    using tMutex_t = tRegElement<tRegister, elementRow(32, kShadowedReadWrite).clearsAfterWrite(0x2), bit(1, 0), bit(2, 1)>;
    using tPlain = tRegPlain<tRegister, row(kPlain, 0x60, 64, kShadowedWriteOnly).resetTo(0)>;
    using tData = tReg<tRegister, row(kData, 0x68, 32, kDirectReadWrite), bits(1, 0, 15), bits(2, 16, 31)>;
    using tAck8 = tReg<tRegister, row(kAck8, 0x6C, 8, kDirectWriteOnly), bitRun(1, 8, 0)>;
    using tOut_t = tRegElement<tRegister, elementRow(32, kDirectWriteOnly), bits(1, 0, 15)>;   // no soft copy

    // The page array comes first but is served by group 2.
    using tRegisters = tRegisterList<tStatus16, tControl16, tScratch64, tCommand32,
                                     tRegArray<tPage_t, arrayRow(kPage0, 4, 0x20, 2, 2)>,
                                     tRegArray<tMutex_t, arrayRow(kMutex0, 2, 0x40, 0x10, 1)>, tPlain, tData, tAck8,
                                     tRegArray<tOut_t, arrayRow(kOut0, 2, 0xB0, 4, 3)>>;

    // These are the firsts for tControl16's refusals; the lines the test expects are counted on
    // from them. For example, setField on field 1 reports 2700 and on field 7 reports 2730.
    static constexpr tLinesOf kReportLines[] = {
        {kControl16, {.setFieldFirst = 2690, .writeFieldFirst = 2790, .getFieldUndefined = 2772, .readFieldUndefined = 2851, .maskFor = 2227}},
    };
};
} // namespace
// The specialization that links kInfo back to its table has to sit in nQVVOR3100, so the anonymous
// namespace is closed around it.
template <>
struct nQVVOR3100::tTableOf<tSampleTable::kInfo> {
    using type = tSampleTable;
};
namespace {

class tSample final : public tRegisterMap<tSampleTable> {
public:
    using tRegisterMap::tRegisterMap;
};

struct tPortTable {
    // With readBackReset, construction reads the read-write registers back instead of taking reset
    // values.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tPort", .blockSize = 0x20, .readBackReset = true};
    using tRegister = tRegisterBase<kInfo>;
    // tUnnamed is a plain register, and a plain register gets no slot in registerById or in the
    // field-descriptor table.
    enum tId : uint32_t { kMode, kStatus, kCommand, kScratch, kUnnamed };
    using tMode = tReg<tRegister, row(kMode, 0x00, 32, kShadowedReadWrite), bitRun(1, 8, 0)>;
    using tStatus = tReg<tRegister, row(kStatus, 0x04, 32, kShadowedReadOnly), bit(1, 0)>;
    using tCommand = tReg<tRegister, row(kCommand, 0x08, 32, kShadowedWriteOnly), bits(1, 0, 7)>;
    using tScratch = tReg<tRegister, row(kScratch, 0x10, 64, kShadowedReadWrite), bits(1, 0, 31), bits(2, 32, 63)>;
    using tUnnamed = tRegPlain<tRegister, row(kUnnamed, 0x18, 64, kShadowedWriteOnly).resetTo(0)>;
    using tRegisters = tRegisterList<tMode, tStatus, tCommand, tScratch, tUnnamed>;
};

class tPort final : public tRegisterMap<tPortTable> {
public:
    using tRegisterMap::tRegisterMap;
};

// A map whose lockAll takes a further argument that it does not use.
struct tSpareTable {
    // lockAllTakesSpareArgument gives lockAll an extra unsigned parameter that it ignores; the
    // concepts below pin that signature.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tSpare", .blockSize = 0x10, .registerArrays = true,
                                    .lockAllTakesSpareArgument = true};
    using tRegister = tRegisterBase<kInfo>;
    using tSelect_t = tRegElement<tRegister, elementRow(8, kShadowedWriteOnly), bits(1, 0, 6)>;
    using tRegisters = tRegisterList<tRegArray<tSelect_t, arrayRow(0, 2, 0x00, 1, 1)>>;
};

class tSpare final : public tRegisterMap<tSpareTable> {
public:
    using tRegisterMap::tRegisterMap;
};

// Holds when lockAll accepts a group set, an unsigned and a status pointer.
template <class tMap>
concept lockAllWithSpare = requires(tMap& map, typename tMap::tRegisterGroupSet& set) { map.lockAll(set, 0u, nullptr); };
template <class tMap>
concept lockAllWithoutSpare = requires(tMap& map, typename tMap::tRegisterGroupSet& set) { map.lockAll(set, nullptr); };
// Checked at compile time: the spare argument is required on tSpare and absent on tSample, so a
// call with the wrong arity does not build.
static_assert(lockAllWithSpare<tSpare> && !lockAllWithoutSpare<tSpare>);
static_assert(lockAllWithoutSpare<tSample> && !lockAllWithSpare<tSample>);

class RegisterMapShape : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    // Records each bus access in order and answers reads with the values set by setReadValue.
    tRecordingBusAccessor bus;
};

TEST_F(RegisterMapShape, ConstructionTouchesNoRegisterAndOpensOneLockPerArrayInGroupOrder)
{
    // The count is taken before the map exists, so the checks are relative to locks already open.
    const long locksBefore = nStandIn::openLockObjects();
    nStandIn::startRecording();
    {
        tStatus2 status;
        tSample map(&bus, &status);
        EXPECT_EQ(status.code, 0);
        EXPECT_TRUE(bus.accesses().empty());
        // The map opens one lock object per register array: pages, mutexes and outputs.
        EXPECT_EQ(nStandIn::openLockObjects(), locksBefore + 3);

        // Group ids come from the array rows, not from array order.
        EXPECT_EQ(map.element<tSample::tPage_t>(0).getLock(), &map.groupLock(2));
        EXPECT_EQ(map.element<tSample::tMutex_t>(1).getLock(), &map.groupLock(1));
        EXPECT_EQ(map.groupLock(2).groupId, 2u);
        EXPECT_EQ(map.groupLock(2).firstElement, &map.element<tSample::tPage_t>(0));
        EXPECT_EQ(map.groupLock(1).firstElement, &map.element<tSample::tMutex_t>(0));
        EXPECT_EQ(map.reg<tSample::tCommand32>().getLock(), nullptr);
        // Page 3 lies at base 0x20 plus 3 times stride 2, which is 0x26. Mutex 1 lies at 0x40 +
        // 0x10, which is 0x50.
        EXPECT_EQ(map.addressFor(tSample::kPage0 + 3, &status), 0x26u);
        EXPECT_EQ(map.addressFor(tSample::kMutex0 + 1, &status), 0x50u);
    }
    // Destroying the map closes every lock it opened.
    EXPECT_EQ(nStandIn::openLockObjects(), locksBefore);

    // The three locks must close in the reverse of the order they were opened.
    EXPECT_TRUE(groupLocksOpenedThenClosedLastFirst(nStandIn::recordedCalls(), 3));
}

TEST_F(RegisterMapShape, ResetLeavesEveryWritableRegisterDirtyWithItsResetValue)
{
    tStatus2 status;
    tSample map(&bus, &status);

    EXPECT_EQ(map.reg<tSample::tControl16>().getRegister(), 0x0D10);
    EXPECT_EQ(map.reg<tSample::tPlain>().getRegister(), 0u);
    // Ids 1-10 are the shadowed writable registers. Id 0 is read-only and ids 11-14 are direct, so
    // those stay clean.
    for (uint32_t id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) EXPECT_TRUE(map.isDirty(id, &status)) << id;
    for (uint32_t id : {0, 11, 12, 13, 14}) EXPECT_FALSE(map.isDirty(id, &status)) << id;

    map.reg<tSample::tControl16>().flush(&status, false);
    // Page 2 lies at 0x20 + 2 * 2 = 0x24.
    map.element<tSample::tPage_t>(2).flush(&status, false);
    map.reg<tSample::tScratch64>().flush(&status, false);
    // These second flushes find control and page 2 clean and write nothing, so only three accesses
    // appear.
    map.reg<tSample::tControl16>().flush(&status, false);
    map.element<tSample::tPage_t>(2).flush(&status, false);
    // tScratch64 has no resetTo, and the value its flush writes is 0.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x00, 0x0D10), W16(0x24, 0), W64(0x08, 0)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(RegisterMapShape, WritingTheWholeRegisterWritesOnlyWhenItChangesOrIsDirty)
{
    tStatus2 status;
    tSample map(&bus, &status);
    auto& control = map.reg<tSample::tControl16>();
    // Field 0 stands for the whole register.
    control.writeField(0, 0x0D10, &status, false);   // unchanged but dirty since reset: written
    control.writeField(0, 0x0D10, &status, false);   // unchanged and clean: nothing
    control.writeField(0, 0x0D11, &status, false);   // changed: written, though the flag was clear
    control.writeField(0, 0x0D11, &status, true);    // forced
    control.setRegister(0x0D11, &status);            // same value: stays clean
    control.flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x00, 0x0D10), W16(0x00, 0x0D11), W16(0x00, 0x0D11)}));
    EXPECT_FALSE(map.isDirty(tSample::kControl16, &status));
}

TEST_F(RegisterMapShape, CommandBitsReachTheHardwareInOneWrite)
{
    tStatus2 status;
    tSample map(&bus, &status);
    auto& command = map.reg<tSample::tCommand32>();
    auto& mutex = map.element<tSample::tMutex_t>(1);

    // Field 2 is bit 1 and field 3 is bit 2, which gives 0x6. clearsAfterWrite(0x3) clears bits 0
    // and 1 once they are written, leaving 0x4.
    command.setField(2, 1, &status);
    command.setField(3, 1, &status);
    command.flush(&status, false);
    EXPECT_EQ(command.getRegister(), 0x4u);   // bit 2 is not a command bit
    EXPECT_FALSE(map.isDirty(tSample::kCommand32, &status));
    // The forced flush writes the now clean register again, as 0x4.
    command.flush(&status, true);

    // Mutex field 2 is bit 1, its command bit, so 0x2 is written at 0x50 and the copy drops back
    // to 0.
    mutex.setField(2, 1, &status);
    mutex.flush(&status, false);
    EXPECT_EQ(mutex.getRegister(), 0u);

    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x10, 0x6), W32(0x10, 0x4), W32(0x50, 0x2)}));
}

TEST_F(RegisterMapShape, SixtyFourBitRegistersTakeThirtyTwoBitFieldValues)
{
    tStatus2 status;
    tSample map(&bus, &status);
    auto& scratch = map.reg<tSample::tScratch64>();

    scratch.setField(2, 0xFFFFFFFF, &status);   // no width check: a field value is 32 bits
    scratch.setField(1, 0x12345678, &status);
    // Field 2 fills bits 32-63 and field 1 fills bits 0-31.
    EXPECT_EQ(scratch.getRegister(), 0xFFFFFFFF12345678ull);
    EXPECT_EQ(scratch.getField(2, &status), 0xFFFFFFFFu);
    scratch.flush(&status, false);
    bus.setReadValue(0x08, 0x0000000100000002ull);
    // readField reads the whole 64-bit register and replaces the soft copy with it, which is why
    // the copy then equals the bus value.
    EXPECT_EQ(scratch.readField(2, &status), 1u);
    EXPECT_EQ(status.code, 0);

    scratch.setField(0, 5, &status);   // field 0 of this register is refused
    // fieldZeroRefused rejects field 0, and the soft copy keeps the value read before.
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(scratch.getRegister(), 0x0000000100000002ull);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W64(0x08, 0xFFFFFFFF12345678ull), R64(0x08, 0x0000000100000002ull)}));
}

TEST_F(RegisterMapShape, DirectRegistersAreWrittenAndReadAtOnce)
{
    tStatus2 status;
    tSample map(&bus, &status);
    auto& data = map.reg<tSample::tData>();
    auto& ack = map.reg<tSample::tAck8>();

    bus.setReadValue(0x68, 0xABCD1234);
    // A direct write is not read-modify-write: bits outside field 2 go out as zero, which gives
    // 0x00550000.
    data.writeField(2, 0x55, &status, false);   // only the field's bits, no soft copy
    data.writeField(0, 0x1234, &status, false);
    // Each read goes to the bus. Field 2 is the upper half of 0xABCD1234.
    EXPECT_EQ(data.readField(2, &status), 0xABCDu);
    EXPECT_EQ(data.readRegister(&status), 0xABCD1234u);
    ack.writeRegister(0x81, &status);
    // Field 8 is bit 7, so the 8-bit write is 0x80.
    ack.writeField(8, 1, &status, true);
    // Output 1 lies at 0xB0 + 4 = 0xB4 and is served by group 3.
    map.element<tSample::tOut_t>(1).writeField(1, 0xBEEF, &status, false);
    EXPECT_EQ(map.element<tSample::tOut_t>(1).getLock(), &map.groupLock(3));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x68, 0x00550000), W32(0x68, 0x1234), R32(0x68, 0xABCD1234),
                                                       R32(0x68, 0xABCD1234), W8(0x6C, 0x81), W8(0x6C, 0x80),
                                                       W32(0xB4, 0xBEEF)}));

    bus.clear();
    // 0x100 needs nine bits, one more than the 8-bit register holds.
    ack.writeField(0, 0x100, &status, false);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    // A direct register has no soft copy, so flush and getField are refused, and getField answers
    // 0xDEADBEEF.
    data.flush(&status, true);
    EXPECT_EQ(status.code, -50012);
    status.clear();
    EXPECT_EQ(data.getField(1, &status), 0xDEADBEEFu);
    EXPECT_EQ(status.code, -50009);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(RegisterMapShape, RefusalsReportTheMapsSourceAndTheLinesItsTableGives)
{
    tStatus2 status;
    tSample map(&bus, &status);
    auto& control = map.reg<tSample::tControl16>();
    // Each case gives the code it expects and the line the refusal reports under the map's source.
    const std::vector<tRefusalCase> cases = {
        {"setField, field 0 too wide", [&](tStatus2* s) { control.setField(0, 0x10000, s); }, -50005, 2690},
        {"setField, second checked field", [&](tStatus2* s) { control.setField(1, 8, s); }, -50005, 2700},
        {"setField, last checked field", [&](tStatus2* s) { control.setField(7, 8, s); }, -50005, 2730},
        {"setField, field without bits", [&](tStatus2* s) { control.setField(2, 5, s); }, -50003, 2738},
        {"writeField, field 0", [&](tStatus2* s) { control.writeField(0, 0x10000, s, false); }, -50005, 2790},
        {"writeField, first after field 0", [&](tStatus2* s) { control.writeField(1, 8, s, false); }, -50005, 2799},
        {"writeField, third checked", [&](tStatus2* s) { control.writeField(3, 8, s, false); }, -50005, 2807},
        {"writeField, undefined", [&](tStatus2* s) { control.writeField(9, 0, s, false); }, -50003, 2829},
        {"getField, undefined", [&](tStatus2* s) { control.getField(4, s); }, -50003, 2772},
        {"readField, undefined", [&](tStatus2* s) { control.readField(8, s); }, -50003, 2851},
        {"maskFor beyond the table", [&](tStatus2* s) { tSample::tControl16::maskFor(8, s); }, -50003, 2227},
        {"offsetFor beyond the table", [&](tStatus2* s) { tSample::tControl16::offsetFor(8, s); }, -50003, 2239},
        {"refresh of a write-only register", [&](tStatus2* s) { control.refresh(s); }, -50009, 25},
        {"flush of a read-only register", [&](tStatus2* s) { map.reg<tSample::tStatus16>().flush(s, true); }, -50012, 20},
        {"markDirty beyond N", [&](tStatus2* s) { map.markDirty(15, s); }, -50003, 249},
        {"isDirty beyond N", [&](tStatus2* s) { map.isDirty(15, s); }, -50003, 236},
        {"markClean beyond N", [&](tStatus2* s) { map.markClean(15, s); }, -50003, 262},
        {"addressFor beyond N", [&](tStatus2* s) { map.addressFor(15, s); }, -50003, 180},
        {"handle setField beyond N", [&](tStatus2* s) { map.setField(tFieldHandle::make(15, 1), 0, s); }, -50003, 401},
        {"handle writeField, plain register", [&](tStatus2* s) { map.writeField(tFieldHandle::make(10, 0), 0, s, true); }, -50003, 413},
    };
    expectRefusalsReported(cases, "qvvor3/tSample");
    // None of the refusals changes the soft copy or reaches the bus.
    EXPECT_EQ(control.getRegister(), 0x0D10);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(RegisterMapShape, ComputedElementIndexesAreCheckedAgainstTheArray)
{
    tStatus2 status;
    tSample map(&bus, &status);
    // Index 3 is the last of four pages; index 4 is refused with a null result.
    EXPECT_EQ(map.elementAt<tSample::tPage_t>(3, &status), &map.element<tSample::tPage_t>(3));
    EXPECT_EQ(map.elementAt<tSample::tPage_t>(4, &status), nullptr);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(tSample::elementCount<tSample::tMutex_t>(), 2u);
}

TEST_F(RegisterMapShape, GroupedElementIndexesAreCheckedAgainstTheGroupAndTheArray)
{
    tStatus2 status;
    tSample map(&bus, &status);
    // Four pages as two groups of two.
    EXPECT_EQ(map.elementAt<tSample::tPage_t>(1, 2, 1, &status), &map.element<tSample::tPage_t>(3));
    EXPECT_EQ(map.elementAt<tSample::tPage_t>(0, 4, 3, &status), &map.element<tSample::tPage_t>(3));
    ASSERT_EQ(status.code, 0);
    // The last row wraps too: 0xFFFFFFFF * 0xFFFFFFFF is 1 in 32 bits, and 1 + 1 = 2 would name a
    // real page unless the product is checked.
    const uint32_t refused[][3] = {
        {2, 2, 0},            // beyond the array
        {0, 2, 2},            // beyond its group
        {0, 0, 0},            // groups without elements
        {0x80000000, 2, 0},   // 32-bit product wraps to 0
        {0xFFFFFFFF, 0xFFFFFFFF, 1},
    };
    for (const auto& r : refused) {
        tStatus2 s;
        EXPECT_EQ(map.elementAt<tSample::tPage_t>(r[0], r[1], r[2], &s), nullptr) << r[0] << " " << r[1] << " " << r[2];
        EXPECT_EQ(s.code, -50003);
        EXPECT_EQ(reportedFile(s), "qvvor3/tSample");
    }
    tStatus2 failed;
    failed.code = -1;
    // When the status has already failed, elementAt returns null and leaves the code as it is.
    EXPECT_EQ(map.elementAt<tSample::tPage_t>(0, 2, 0, &failed), nullptr);
    EXPECT_EQ(failed.code, -1);
    // With a null status it still returns null for group 3 of size 2, which is element 6 and past
    // the array.
    EXPECT_EQ(map.elementAt<tSample::tPage_t>(3, 2, 0, nullptr), nullptr);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(RegisterMapShape, AMapBuiltOnAnErrorStatusRefusesItsUnplacedElements)
{
    tStatus2 failed;
    failed.code = -1;
    // Under a failed status the arrays are not placed, so their elements have no address.
    tSample map(&bus, &failed);
    auto& page = map.element<tSample::tPage_t>(1);

    tStatus2 status;
    page.setRegister(7, &status);
    EXPECT_EQ(status.code, -50003);
    // The refused setRegister leaves the soft copy at 0.
    EXPECT_EQ(page.getRegister(), 0);
    status.clear();
    page.flush(&status, true);   // a forced flush must not write at offset 0xFFFFFFFF
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(bus.accesses().empty());
    // kPage0 is 4, so this is page 0's slot.
    EXPECT_EQ(map.registerById[4], nullptr);   // the table is empty, not garbage
}

TEST_F(RegisterMapShape, TheEmbeddedTimingEngineLivesAtTheBlockBase)
{
    tStatus2 status;
    tSample map(&bus, &status);
    // Reset field 2 is bit 1, so 0x2 goes to 0x70 + 0x34 = 0xA4. tLoad goes to 0x70 + 0x04 = 0x74.
    map.timer().reg<tEngine::tReset>().writeField(2, 1, &status, false);
    map.timer().reg<tEngine::tLoad>().flush(&status, false);   // dirty since the outer map's reset
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0xA4, 0x2), W32(0x74, 0)}));
    EXPECT_EQ(map.timer().getBusAccessor(), &bus);
    EXPECT_EQ(map.timer().addressFor(tEngine::kReset, &status), 0x34u);   // relative to the block base
    // The outer map's ids do not reach the timer's registers.
    EXPECT_FALSE(map.isDirty(tSample::kStatus16, &status));
}

TEST_F(RegisterMapShape, ATimingEngineIsInertUntilBoundAndStandsAloneAtBaseZero)
{
    tEngine unbound;   // never bound to an accessor: refused, not a null call
    tStatus2 status;
    unbound.reg<tEngine::tReset>().writeRegister(1, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    unbound.reg<tEngine::tLoad>().flush(&status, true);
    EXPECT_EQ(status.code, -50003);

    status.clear();
    // Standing alone its base is 0, so reset is written at 0x34 itself.
    tEngine alone(&bus, &status);
    alone.reg<tEngine::tReset>().writeRegister(0x10, &status);
    // Its own construction resets tLoad and leaves it dirty.
    EXPECT_TRUE(alone.isDirty(tEngine::kLoad, &status));
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x34, 0x10)}));
}

TEST_F(RegisterMapShape, GroupLocksAreTakenAscendingAndGivenBackDescending)
{
    tStatus2 status;
    tSample map(&bus, &status);
    // A group set lists group ids and ends at 0.
    const tSample::tRegisterGroupSet both(1, 2, 3, 0);
    map.lockAll(both, &status);
    map.unlockAll(both, &status);   // the stand-in aborts on releasing a lock not held
    // An empty set locks and unlocks nothing.
    map.lockAll(tSample::tRegisterGroupSet(), &status);
    map.unlockAll(tSample::tRegisterGroupSet(), &status);
    map.lockAll(tSample::tRegisterGroupSet(2, 0), &status);
    EXPECT_TRUE(lockObjectTaken(map.groupLock(2).lockObject));
    map.unlockAll(tSample::tRegisterGroupSet(2, 0), &status);
    // An id beyond the map's groups selects nothing instead of writing past the flags.
    const tSample::tRegisterGroupSet stray(2, 7, 0);
    // flag is indexed by group id.
    EXPECT_EQ(stray.flag[2], 1u);
    EXPECT_FALSE(stray.selects(7));
    EXPECT_EQ(status.code, 0);
}

TEST_F(RegisterMapShape, ASpareLockAllArgumentChangesNothingButTheSignature)
{
    tStatus2 status;
    tSpare map(&bus, &status);
    const tSpare::tRegisterGroupSet group1(1, 0);
    // The spare 0xFFFFFFFF changes nothing, and unlockAll takes no spare argument.
    map.lockAll(group1, 0xFFFFFFFF, &status);
    EXPECT_TRUE(lockObjectTakenElsewhere(map.groupLock(1).lockObject));
    map.unlockAll(group1, &status);
    EXPECT_EQ(status.code, 0);
}

TEST_F(RegisterMapShape, ALockObjectThePlatformCouldNotOpenIsSkippedAndReported)
{
    // The first lock object opened fails. Groups open in id order, so group 1 is left without one.
    nStandIn::failNth(nStandIn::tFailKind::lockObject, 1);
    tStatus2 status;
    tSample map(&bus, &status);
    EXPECT_EQ(status.code, 0);   // construction does not report it
    EXPECT_EQ(map.groupLock(1).lockObject, nullptr);
    map.lockAll(tSample::tRegisterGroupSet(1, 2, 0), &status);
    EXPECT_EQ(status.code, -52000);
    map.unlockAll(tSample::tRegisterGroupSet(2, 0), &status);
}

TEST_F(RegisterMapShape, AnErrorStatusStopsEveryOperation)
{
    tStatus2 status;
    tSample map(&bus, &status);
    tStatus2 failed;
    failed.code = -7;
    auto& control = map.reg<tSample::tControl16>();
    auto& statusRegister = map.reg<tSample::tStatus16>();

    // Every call here gets the failed status and must change nothing and report nothing.
    control.setField(1, 1, &failed);
    control.setRegister(1, &failed);
    control.writeField(1, 1, &failed, true);
    control.flush(&failed, true);
    map.markClean(tSample::kControl16, &failed);
    map.setField(tFieldHandle::make(tSample::kControl16, 1), 1, &failed);
    map.reg<tSample::tData>().writeRegister(1, &failed);
    // Reads under a failed status answer all ones.
    EXPECT_EQ(control.getField(1, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(control.readField(1, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(map.reg<tSample::tData>().readRegister(&failed), 0xFFFFFFFFu);
    EXPECT_EQ(map.addressFor(0, &failed), 0xFFFFFFFFu);
    EXPECT_FALSE(map.isDirty(tSample::kControl16, &failed));
    statusRegister.refresh(&failed);   // the one exception: all ones, nothing read
    // 0xFFFF is all ones across the register's 16 bits.
    EXPECT_EQ(statusRegister.getRegister(), 0xFFFF);
    // The refusing defaults answer 0xDEADBEEF whatever the status holds.
    EXPECT_EQ(map.reg<tSample::tAck8>().getField(0, &failed), 0xDEADBEEFu);

    EXPECT_EQ(failed.code, -7);
    EXPECT_EQ(control.getRegister(), 0x0D10);
    // Control keeps the dirty flag it got at reset.
    EXPECT_TRUE(map.isDirty(tSample::kControl16, &status));
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(RegisterMapShape, ANullStatusDoesTheWorkAndRecordsNothing)
{
    tSample map(&bus, nullptr);
    auto& control = map.reg<tSample::tControl16>();
    // Field 1 is bits 0-2, so 8 is too wide. 7 fits and gives 0x0D10 | 7 = 0x0D17.
    control.setField(1, 8, nullptr);   // refused, silently
    control.setField(1, 7, nullptr);
    control.flush(nullptr, false);
    // Id 99 is past the map and is refused without a report.
    map.markDirty(99, nullptr);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x00, 0x0D17)}));
}

TEST_F(RegisterMapShape, AWarningDoesNotStopAnOperationAndARefusalReplacesIt)
{
    tStatus2 status;
    tSample map(&bus, &status);
    // A positive code is a warning: writeField goes ahead and writes 0x0D10 | 3 = 0x0D13.
    status.code = 5;
    map.reg<tSample::tControl16>().writeField(1, 3, &status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x00, 0x0D13)}));
    map.reg<tSample::tControl16>().setField(2, 0, &status);
    EXPECT_EQ(status.code, -50003);
}

TEST_F(RegisterMapShape, AFlushWhoseWriteFailsStaysDirtyAndStillClearsCommandBits)
{
    tStatus2 status;
    tSample map(&bus, &status);
    auto& command = map.reg<tSample::tCommand32>();
    command.setField(1, 1, &status);
    // The next bus access fails with this code.
    bus.failNextAccessWith(-50152);
    command.flush(&status, false);
    EXPECT_EQ(status.code, -50152);
    // Field 1 is bit 0, a command bit, and it is cleared even though the write failed. The dirty
    // flag stays set for the next flush.
    EXPECT_EQ(command.getRegister(), 0u);
    status.clear();
    EXPECT_TRUE(map.isDirty(tSample::kCommand32, &status));
}

TEST(FieldHandle, EncodesTheFieldNumberAboveTheId)
{
    // Field 1 sets bit 27, so id 12 becomes 0x0800000C. Field 16 sets bit 31.
    EXPECT_EQ(tFieldHandle::make(12, 1), 0x0800000Cu);
    EXPECT_EQ(tFieldHandle::make(13, 16), 0x8000000Du);
    EXPECT_EQ(tFieldHandle::idOf(0x8000000D), 13u);
    EXPECT_EQ(tFieldHandle::fieldOf(0x8000000D), 16u);
    // 0x1FFFFFF is the largest id that fits the 25 id bits. Field 95, for example, sets bits 27-31
    // and bit 25 (bit 6 of 95) but not bit 26.
    for (uint32_t field : {0u, 31u, 32u, 64u, 95u, 127u}) {
        EXPECT_EQ(tFieldHandle::fieldOf(tFieldHandle::make(0x1FFFFFF, field)), field);
        EXPECT_EQ(tFieldHandle::idOf(tFieldHandle::make(0x1FFFFFF, field)), 0x1FFFFFFu);
    }
    // f AND 31 in bits 27-31, bit 5 of f in bit 26, bit 6 in bit 25.
    EXPECT_EQ(tFieldHandle::make(0x2E, 1), 0x0800002Eu);
    EXPECT_EQ(tFieldHandle::make(0x2E, 4), 0x2000002Eu);
    EXPECT_EQ(tFieldHandle::make(0x4C, 16), 0x8000004Cu);
    EXPECT_EQ(tFieldHandle::make(1, 32), 0x04000001u);
    EXPECT_EQ(tFieldHandle::make(1, 64), 0x02000001u);
    // 0xFE000001 has every field bit set: 31 + 32 + 64 = 127.
    EXPECT_EQ(tFieldHandle::fieldOf(0xFE000001), 127u);
    // All ones still decodes to the largest id.
    EXPECT_EQ(tFieldHandle::idOf(0xFFFFFFFF), 0x1FFFFFFu);
}

class ReadBackReset : public RegisterMapShape {};

TEST_F(ReadBackReset, ReadsEveryReadWriteRegisterBackAndMarksItDirty)
{
    // 0x04 is the read-only status register; its value is set but never read during construction.
    bus.setReadValue(0x00, 0x4);
    bus.setReadValue(0x04, 0x1);
    bus.setReadValue(0x10, 0x0000000900000008ull);
    tStatus2 status;
    tPort map(&bus, &status);

    // Only the read-write registers, mode and scratch, are read.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x00, 0x4), R64(0x10, 0x0000000900000008ull)}));
    EXPECT_EQ(map.reg<tPort::tMode>().getRegister(), 0x4u);
    EXPECT_EQ(map.reg<tPort::tStatus>().getRegister(), 0u);
    // Command and the plain register are write-only; they keep their reset values and are marked
    // dirty too. Status is read-only and is neither read nor dirty.
    for (uint32_t id : {0, 2, 3, 4}) EXPECT_TRUE(map.isDirty(id, &status)) << id;
    EXPECT_FALSE(map.isDirty(tPort::kStatus, &status));

    bus.clear();
    map.reg<tPort::tMode>().flush(&status, false);   // writes back what it found
    map.reg<tPort::tCommand>().flush(&status, false);
    // Command was never read, so its flush writes its reset value 0.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x00, 0x4), W32(0x08, 0)}));
    EXPECT_EQ(map.registerById[tPort::kUnnamed], nullptr);
    EXPECT_EQ(tPort::kFieldDescriptorById[tPort::kUnnamed], nullptr);
}

} // namespace
