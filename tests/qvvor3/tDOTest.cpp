// The digital-output map: its register table, the embedded output timing
// engine at 0x34, and the three ways the board driver uses it (immediate
// output byte by byte, line direction, watchdog modes and safe states).

#include "qvvor3/tBrdServices.h"
#include "qvvor3/tDO.h"

#include "standIn/callLog.h"
#include "support/registerTableCheck.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

const uint32_t kWhole = 0xFFFFFFFF;

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
const std::vector<tRegisterCase> kDOTable = {
    {0, "tDO_FIFO_St_Register", 0x00, 32, SRO, 0, 2, {{1, 0xFFFF}}},
    {1, "tQOLT_DIO_Enable_Register", 0x00, 8, SWO, 0, 4, {{1, 0x1}, {2, 0x2}, {3, 0x4}}},
    {2, "tCDO_DMA_Select_Register", 0x02, 8, SWO, 0, 3, {{2, 0xF0}}},
    {3, "tStatic_Digital_Output_Register", 0x04, 32, SWO, 0, 2, {{1, kWhole}}},
    {4, "tDIO_Direction_Register", 0x08, 32, SWO, 0, 33, fieldsEach(1, 32, 0)},
    {5, "tCDO_FIFO_Data_Register", 0x0C, 32, DWO, 0, 2, {{1, kWhole}}},
    {6, "tDO_Mask_Enable_Register", 0x10, 32, SWO, 0, 2, {{1, kWhole}}},
    {7, "tDO_Mode_Register", 0x14, 32, SWO, 0, 6, {{1, 0x1}, {2, 0x2}, {4, 0x3000}, {5, 0xC000}}},
    {8, "tDO_Trigger_Select_Register", 0x18, 32, SWO, 0, 11,
     {{2, 1u << 8}, {3, 1u << 9}, {4, 0xFC00}, {5, 1u << 16}, {6, 1u << 17}, {7, 0xFC0000}, {9, 1u << 25},
      {10, 0xFC000000}}},
    {9, "tDO_DirectDataRegister", 0x1C, 32, DWO, 0, 2, {{1, kWhole}}},
    {10, "tDO_CVEB_DirectDataRegister", 0x20, 32, DWO, 0, 2, {{1, kWhole}}},
    {11, "tDO_WDT_SafeStateRegister", 0x24, 32, SWO, 0, 2, {{1, kWhole}}},
    {12, "tDO_WDT_ModeSelect1_Register", 0x28, 32, SWO, 0, 17, fieldsEach(1, 16, 0, 2)},
    {13, "tDO_WDT_ModeSelect2_Register", 0x2C, 32, SWO, 0, 17, fieldsEach(1, 16, 0, 2)},
    {14, "tDO_ProgFIFO_Flag_Register", 0x30, 16, DWO, 0, 2, {{1, 0xFFF}}},
};

// The digital-output block's posting read is at block offset 0.
class DigitalOutput : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }

    tRecordingBusAccessor bus{0x00};
    tStatus2 status;
};

// The board driver's immediate output of one port group: each byte lane
// merged into the soft copy and flushed without force, then the posting read.
void writePortGroup(tDO& map, uint32_t value, tStatus2* status)
{
    auto& output = map.reg<tDO::tStatic_Digital_Output_Register>();
    for (uint32_t lane = 0; lane < 4; ++lane) {
        const uint32_t laneMask = 0xFFu << (8 * lane);
        output.setRegister((output.getRegister() & ~laneMask) | (value & laneMask), status);
        output.flush(status, false);
    }
    map.getBusAccessor()->flush(status);
}

// Its direction change: each lane merged without the dirty flag and flushed with force.
void setDirections(tDO& map, uint32_t outputs, tStatus2* status)
{
    auto& direction = map.reg<tDO::tDIO_Direction_Register>();
    for (uint32_t lane = 0; lane < 4; ++lane) {
        const uint32_t laneMask = 0xFFu << (8 * lane);
        direction.writeField(0, (direction.getRegister() & ~laneMask) | (outputs & laneMask), status, true);
    }
    map.getBusAccessor()->flush(status);
}

TEST_F(DigitalOutput, RegisterTable)
{
    checkRegisterTable<tDO>(kDOTable, 15);
}

TEST_F(DigitalOutput, BuildingAndDeletingTheMapTouchNothing)
{
    nStandIn::startRecording();
    { tDO map(&bus, &status); }
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(nStandIn::recordedNames(), (std::vector<std::string>{}));   // no lock objects: no arrays
    EXPECT_EQ(status.code, 0);
}

TEST_F(DigitalOutput, TheOutputTimingEngineSitsAtBlockOffset0x34)
{
    tDO map(&bus, &status);
    auto& loadA = map.timer().reg<tOutTimer::tUI_Load_A_Register>();
    loadA.flush(&status, false);
    loadA.flush(&status, false);
    map.timer().reg<tOutTimer::tReset_Register>().writeRegister(0x1, &status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x38, 0), W16(0x68, 0x1)}));
    // Its ids and dirty flags are its own.
    EXPECT_TRUE(map.timer().isDirty(tOutTimer::kPersonal_Register, &status));
    EXPECT_EQ(map.timer().addressFor(tOutTimer::kReset_Register, &status), 0x34u);
}

TEST_F(DigitalOutput, ImmediateOutputWritesOncePerChangedByte)
{
    tDO map(&bus, &status);
    writePortGroup(map, 0x000000FF, &status);   // first flush after reset writes whatever it holds
    writePortGroup(map, 0x0000FFFF, &status);
    writePortGroup(map, 0x0000FFFF, &status);   // nothing changed: only the posting read
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x04, 0xFF), postingRead(0x00), W32(0x04, 0xFFFF),
                                                       postingRead(0x00), postingRead(0x00)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(DigitalOutput, DirectionIsWrittenOncePerLaneEveryTime)
{
    tDO map(&bus, &status);
    setDirections(map, 0x00FF00FF, &status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x08, 0xFF), W32(0x08, 0xFF), W32(0x08, 0xFF00FF),
                                                       W32(0x08, 0xFF00FF), postingRead(0x00)}));
    // The driver notes a direction write still to be made through the dirty flag.
    EXPECT_FALSE(map.isDirty(tDO::kDIO_Direction_Register, &status));
    map.markDirty(tDO::kDIO_Direction_Register, &status);
    EXPECT_TRUE(map.isDirty(tDO::kDIO_Direction_Register, &status));
}

TEST_F(DigitalOutput, WatchdogModesBySelectHandleThenSafeStates)
{
    tDO map(&bus, &status);
    for (uint32_t line = 0; line < 32; ++line) {
        const uint32_t mode = line % 4 == 0 ? 2 : (line % 4 == 1 ? 3 : 0);
        const uint32_t handle = line < 16 ? tFieldHandle::make(tDO::kDO_WDT_ModeSelect1_Register, line + 1)
                                          : tFieldHandle::make(tDO::kDO_WDT_ModeSelect2_Register, line - 15);
        map.setField(handle, mode, &status);
    }
    map.reg<tDO::tDO_WDT_ModeSelect1_Register>().flush(&status, false);
    map.reg<tDO::tDO_WDT_ModeSelect2_Register>().flush(&status, false);
    map.reg<tDO::tDO_WDT_SafeStateRegister>().setRegister(0x80000001, &status);
    map.reg<tDO::tDO_WDT_SafeStateRegister>().flush(&status, false);
    map.getBusAccessor()->flush(&status);
    // Modes 2, 3, 0, 0 repeating: 0b00001110 per group of four lines.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x28, 0x0E0E0E0E), W32(0x2C, 0x0E0E0E0E),
                                                       W32(0x24, 0x80000001), postingRead(0x00)}));
    map.setField(tFieldHandle::make(15, 1), 1, &status);
    EXPECT_EQ(status.code, -50003);
}

TEST_F(DigitalOutput, ReadingBackFieldsOfWriteOnlyRegistersTouchesNoBus)
{
    tDO map(&bus, &status);
    map.reg<tDO::tDO_Mode_Register>().setField(5, 2, &status);
    EXPECT_EQ(map.reg<tDO::tDO_Mode_Register>().readField(5, &status), 2u);
    EXPECT_TRUE(bus.accesses().empty());
    bus.setReadValue(0x00, 0x00120034);
    EXPECT_EQ(map.reg<tDO::tDO_FIFO_St_Register>().readField(1, &status), 0x34u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x00, 0x00120034)}));

    tStatus2 failed;
    failed.code = -1;
    map.reg<tDO::tDO_FIFO_St_Register>().refresh(&failed);
    EXPECT_EQ(map.reg<tDO::tDO_FIFO_St_Register>().getRegister(), 0xFFFFFFFFu);
    EXPECT_EQ(bus.accesses().size(), 1u);
}

TEST_F(DigitalOutput, ProgrammableFifoFlagTakesTwelveBits)
{
    tDO map(&bus, &status);
    auto& flag = map.reg<tDO::tDO_ProgFIFO_Flag_Register>();
    flag.writeField(1, 0x1000, &status, false);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    flag.writeField(1, 0xABC, &status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x30, 0x0ABC)}));
}

TEST_F(DigitalOutput, DmaSelectSetterKeepsTheLowFourBitsOfItsValue)
{
    tDO map(&bus, &status);
    auto& select = map.reg<tDO::tCDO_DMA_Select_Register>();
    select.setField(0, 0x05, &status);
    select.flush(&status, false);
    select.setCDO_DMA_Select(static_cast<nDO::tDO_DMA_Select_t>(0x1A), &status);   // no range check
    EXPECT_EQ(select.getRegister(), 0xA5);
    EXPECT_TRUE(map.isDirty(tDO::kCDO_DMA_Select_Register, &status));
    map.markClean(tDO::kCDO_DMA_Select_Register, &status);
    select.setCDO_DMA_Select(static_cast<nDO::tDO_DMA_Select_t>(0xA), &status);   // same value: stays clean
    EXPECT_FALSE(map.isDirty(tDO::kCDO_DMA_Select_Register, &status));
    tStatus2 failed;
    failed.code = -1;
    select.setCDO_DMA_Select(static_cast<nDO::tDO_DMA_Select_t>(0x3), &failed);
    EXPECT_EQ(select.getRegister(), 0xA5);
    EXPECT_EQ(status.code, 0);
}

TEST_F(DigitalOutput, DirectRegistersByAddress)
{
    tDO::tReg32IODirect32::write(&bus, 0x1C, 0x12345678, &status);
    tStatus2 failed;
    failed.code = -1;
    tDO::tReg32IODirect32::write(&bus, 0x20, 0x1, &failed);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x1C, 0x12345678)}));
}


// --- what a block map offers, as types ---

template <class tReg>
concept hasGetLock = requires(tReg& r) { r.getLock(); };
template <class tReg>
concept hasSoftCopy = requires(tReg& r) { r.getRegister(); };
template <class tReg, class tValue>
concept writesAtOnce = requires(tReg& r, tValue v, tStatus2* s) { r.writeRegister(v, s); };
template <class tReg, class tValue>
concept softCopyOf = std::is_same_v<decltype(std::declval<tReg&>().getRegister()), tValue>;

// Maps are deleted through their virtual destructor; only maps with register
// arrays have a getLock slot.
static_assert(std::has_virtual_destructor_v<tDO> && std::has_virtual_destructor_v<tBrdServices>);
static_assert(!hasGetLock<tDO::tRegister>);
static_assert(std::is_same_v<decltype(std::declval<tBrdServices::tRegister&>().getLock()), tBrdServices::tRegisterGroupLock*>);
// The per-id tables, one entry per register id.
static_assert(tDO::kAddressById.size() == 15 && tDO::kWidthById.size() == 15 && tDO::kFieldDescriptorById.size() == 15);
static_assert(tBrdServices::kAddressById.size() == 48 && tBrdServices::kFieldDescriptorById.size() == 48);
// A group lock names its group, its lock object and its array; a group set
// holds one flag per group id and one for index 0.
static_assert(std::is_same_v<decltype(tBrdServices::tRegisterGroupLock::groupId), uint32_t>);
static_assert(std::is_same_v<decltype(tBrdServices::tRegisterGroupLock::lockObject), iSync*>);
static_assert(std::is_same_v<decltype(tBrdServices::tRegisterGroupLock::firstElement), tBrdServices::tRegister*>);
static_assert(sizeof(tBrdServices::tRegisterGroupSet::flag) == 3 * sizeof(uint32_t));
// Shadowed registers keep a soft copy of their width; direct registers keep
// none and are written at once.
static_assert(softCopyOf<tDO::tQOLT_DIO_Enable_Register, uint8_t>);
static_assert(softCopyOf<tOutTimer::tPersonal_Register, uint16_t>);
static_assert(softCopyOf<tDO::tStatic_Digital_Output_Register, uint32_t>);
static_assert(!hasSoftCopy<tDO::tCDO_FIFO_Data_Register>);
static_assert(writesAtOnce<tDO::tCDO_FIFO_Data_Register, uint32_t>);
static_assert(writesAtOnce<tOutTimer::tReset_Register, uint16_t>);
// The timing engine is built inert, then bound to its outer block.
static_assert(std::is_default_constructible_v<tOutTimer>);
static_assert(requires(tOutTimer& t, iVOR3BusAccessor* a, tStatus2* s) { t.initialize(a, 0x34u, s); });

TEST_F(DigitalOutput, IdsAreTheLowTwentyFiveBitsAndAreBoundedByTheMap)
{
    tDO map(&bus, &status);
    map.markClean(tDO::kDIO_Direction_Register, &status);
    map.markDirty(0xF8000004, &status);   // field bits above the id
    EXPECT_TRUE(map.isDirty(0x08000004, &status));
    map.markClean(0x10000004, &status);
    EXPECT_FALSE(map.isDirty(tDO::kDIO_Direction_Register, &status));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(map.addressFor(15, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    map.writeField(tFieldHandle::make(15, 1), 1, &status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(bus.accesses().empty());
}

// The operations a register kind does not offer refuse at the shape's lines,
// under the map's own source name, and only on a status without an error;
// the refusing getters answer 0xDEADBEEF in every case.
TEST_F(DigitalOutput, RefusingDefaultsReportAtTheShapesLines)
{
    tDO map(&bus, &status);
    tDO::tRegister* readOnly = map.registerById[tDO::kDO_FIFO_St_Register];
    tDO::tRegister* direct = map.registerById[tDO::kCDO_FIFO_Data_Register];
    struct tCase {
        const char* what;
        int32_t code;
        uint32_t line;
        uint32_t result;
    };
    const tCase cases[] = {
        {"flush", -50012, 20, 0}, {"refresh", -50009, 25, 0},   {"setField", -50012, 32, 0},
        {"writeField", -50012, 40, 0}, {"getField", -50009, 46, 0xDEADBEEF}, {"readField", -50009, 53, 0xDEADBEEF},
    };
    for (const tCase& c : cases) {
        const std::string what = c.what;
        for (tStatus2* given : {static_cast<tStatus2*>(nullptr), &status}) {
            uint32_t result = 0;
            if (what == "flush") readOnly->flush(given, true);
            if (what == "refresh") direct->refresh(given);
            if (what == "setField") direct->setField(0, 0, given);
            if (what == "writeField") readOnly->writeField(0, 0, given, true);
            if (what == "getField") result = direct->getField(0, given);
            if (what == "readField") result = direct->readField(0, given);
            EXPECT_EQ(result, c.result) << c.what;
        }
        EXPECT_EQ(status.code, c.code) << c.what;
        EXPECT_EQ(reportedLine(status), c.line) << c.what;
        EXPECT_EQ(reportedFile(status), "qvvor3/tDO") << c.what;
        status.clear();
    }
    tStatus2 failed;
    failed.code = -1;
    EXPECT_EQ(direct->getField(0, &failed), 0xDEADBEEFu);
    EXPECT_EQ(failed.code, -1);
    EXPECT_FALSE(readOnly->isWritable());
    EXPECT_FALSE(direct->isReadable());
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(DigitalOutput, FieldOperationsFollowTheShape)
{
    tDO map(&bus, &status);
    auto& enable = map.reg<tDO::tQOLT_DIO_Enable_Register>();    // 8-bit write-only, fields 1-3 = bits 0-2
    auto& fifoStatus = map.reg<tDO::tDO_FIFO_St_Register>();     // 32-bit read-only, field 1 = bits 0-15
    auto& mode = map.reg<tDO::tDO_Mode_Register>();              // field 3 has no bits

    // setField: range, undefined numbers, no bus access; dirty only on a change.
    enable.flush(&status, false);
    enable.setField(0, 0x100, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    mode.setField(3, 0, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    enable.setField(2, 1, &status);
    EXPECT_TRUE(map.isDirty(tDO::kQOLT_DIO_Enable_Register, &status));
    // A read-only soft copy takes the value and stays clean.
    fifoStatus.setField(1, 0x1234, &status);
    EXPECT_EQ(fifoStatus.getRegister(), 0x1234u);
    EXPECT_FALSE(map.isDirty(tDO::kDO_FIFO_St_Register, &status));

    // writeField: field 0 forces the flush when the value changed; a field merges and flushes.
    enable.writeField(0, 0x02, &status, false);   // equal to the soft copy, but dirty
    enable.writeField(0, 0x02, &status, false);   // equal and clean: nothing
    enable.writeField(0, 0x06, &status, false);
    enable.writeField(1, 1, &status, false);
    enable.writeField(1, 1, &status, true);
    // getField of an undefined number: all ones of the register's width.
    EXPECT_EQ(enable.getField(4, &status), 0xFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // readField: a write-only register answers from its soft copy, a readable one reads first.
    EXPECT_EQ(enable.readField(3, &status), 1u);
    bus.setReadValue(0x00, 0xABCD5678);
    EXPECT_EQ(fifoStatus.readField(1, &status), 0x5678u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0x00, 0x00), W8(0x00, 0x02), W8(0x00, 0x06), W8(0x00, 0x07),
                                                       W8(0x00, 0x07), R32(0x00, 0xABCD5678)}));

    // A direct register writes the field's bits alone, at once.
    bus.clear();
    tOutTimer timer(&bus, &status);
    timer.reg<tOutTimer::tInterrupt1_Register>().writeField(11, 1, &status, false);
    timer.reg<tOutTimer::tInterrupt1_Register>().writeField(11, 1, &status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x28, 1u << 16), W32(0x28, 1u << 16)}));

    // The static field tables.
    EXPECT_EQ(tDO::tQOLT_DIO_Enable_Register::maskFor(0, &status), 0xFF);
    EXPECT_EQ(tDO::tQOLT_DIO_Enable_Register::maskFor(3, &status), 0x04);
    EXPECT_EQ(tDO::tQOLT_DIO_Enable_Register::offsetFor(3, &status), 2u);
    EXPECT_EQ(tDO::tDO_Mode_Register::maskFor(3, &status), 0u);   // a number without bits
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(tDO::tQOLT_DIO_Enable_Register::offsetFor(4, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status.code, -50003);
}

// Building writes nothing and leaves every writable shadowed register dirty;
// a map built on an error status is only fit to be deleted and answers its
// handles with -50003.
TEST_F(DigitalOutput, TheLifeOfAMap)
{
    {
        tDO map(&bus, &status);
        for (uint32_t id = 0; id < 15; ++id) {
            const bool shadowedWritable =
                id != tDO::kDO_FIFO_St_Register && id != tDO::kCDO_FIFO_Data_Register &&
                id != tDO::kDO_DirectDataRegister && id != tDO::kDO_CVEB_DirectDataRegister &&
                id != tDO::kDO_ProgFIFO_Flag_Register;
            EXPECT_EQ(map.isDirty(id, &status), shadowedWritable) << id;
        }
    }
    tStatus2 failed;
    failed.code = -1;
    tDO unusable(&bus, &failed);
    for (uint32_t id = 0; id < 15; ++id) EXPECT_EQ(unusable.registerById[id], nullptr);
    unusable.writeField(tFieldHandle::make(tDO::kStatic_Digital_Output_Register, 0), 1, &status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(bus.accesses().empty());
}

// The digital-output registers the board driver programs: output, direction,
// watchdog safe states and the two watchdog mode registers (fields 1-16 of
// two bits each), the modes set by field handle.
TEST_F(DigitalOutput, TheDigitalOutputRegistersOfTheDriver)
{
    tDO map(&bus, &status);
    const struct {
        uint32_t id;
        uint32_t offset;
    } registers[] = {{3, 0x04}, {4, 0x08}, {11, 0x24}, {12, 0x28}, {13, 0x2C}};
    for (const auto& r : registers) {
        EXPECT_EQ(map.addressFor(r.id, &status), r.offset) << r.id;
        EXPECT_EQ(tDO::kWidthById[r.id], 32u) << r.id;
    }
    EXPECT_EQ(tDO::kStatic_Digital_Output_Register, 3u);
    EXPECT_EQ(tDO::kDIO_Direction_Register, 4u);
    EXPECT_EQ(tDO::kDO_WDT_SafeStateRegister, 11u);

    map.setField(0x0800000C, 3, &status);   // line 0: mode 3
    map.setField(0x8000000D, 2, &status);   // line 31: mode 2
    map.setField(0x8000000D, 4, &status);   // two bits only
    EXPECT_EQ(status.code, -50005);
    status.clear();
    map.setField(0x8800000D, 1, &status);   // field 17: none
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(map.reg<tDO::tDO_WDT_ModeSelect1_Register>().getRegister(), 0x00000003u);
    EXPECT_EQ(map.reg<tDO::tDO_WDT_ModeSelect2_Register>().getRegister(), 0x80000000u);
    EXPECT_TRUE(bus.accesses().empty());
}

} // namespace
