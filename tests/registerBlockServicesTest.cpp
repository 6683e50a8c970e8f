// What the trigger, board-services, configuration-port and analog maps and
// the board driver rely on of the register-map shape and of the digital-
// input, digital-output and timing-engine maps, checked on those maps: the types and
// tables every block map offers, ids and field handles, the refusing defaults
// with their lines, the field operations, the life of a map, the embedded
// timing engine and the digital-output registers the driver programs.

#include "qvvor3/tBrdServices.h"
#include "qvvor3/tDI.h"
#include "qvvor3/tInTimer.h"
#include "qvvor3/tDO.h"
#include "qvvor3/tOutTimer.h"

#include "platform/tStandInFixture.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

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

class RegisterBlockServices : public tStandInFixture {
protected:
    tRecordingBusAccessor bus{0x00};
    tStatus2 status;
};

TEST(FieldHandles, CarryTheFieldNumberInBits25To31)
{
    // f AND 31 in bits 27-31, bit 5 of f in bit 26, bit 6 in bit 25.
    EXPECT_EQ(tFieldHandle::make(0x2E, 1), 0x0800002Eu);
    EXPECT_EQ(tFieldHandle::make(0x2E, 4), 0x2000002Eu);
    EXPECT_EQ(tFieldHandle::make(0x4C, 16), 0x8000004Cu);
    EXPECT_EQ(tFieldHandle::make(1, 32), 0x04000001u);
    EXPECT_EQ(tFieldHandle::make(1, 64), 0x02000001u);
    EXPECT_EQ(tFieldHandle::fieldOf(0xFE000001), 127u);
    EXPECT_EQ(tFieldHandle::idOf(0xFFFFFFFF), 0x1FFFFFFu);
}

TEST_F(RegisterBlockServices, IdsAreTheLowTwentyFiveBitsAndAreBoundedByTheMap)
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
TEST_F(RegisterBlockServices, RefusingDefaultsReportAtTheShapesLines)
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

TEST_F(RegisterBlockServices, FieldOperationsFollowTheShape)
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
TEST_F(RegisterBlockServices, TheLifeOfAMap)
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

TEST_F(RegisterBlockServices, AnEmbeddedTimingEngineIsAddressedFromItsBlockBase)
{
    tOutTimer timer;
    timer.initialize(&bus, 0x34, &status);
    EXPECT_TRUE(bus.accesses().empty());
    timer.reg<tOutTimer::tReset_Register>().writeRegister(0x1F, &status);
    timer.reg<tOutTimer::tUI_Load_A_Register>().flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x68, 0x1F), W32(0x38, 0)}));
    EXPECT_EQ(status.code, 0);
}

// The input timing engine embedded in analog input: built without an
// accessor, bound to its block base without touching the hardware; its reset
// register lies at the base + 0x38 and is written at once, 16 bits wide.
TEST_F(RegisterBlockServices, TheInputTimingEngineBindsToItsBaseAndResetsAtOnce)
{
    tInTimer timer;
    timer.initialize(&bus, 0x40, &status);
    EXPECT_TRUE(bus.accesses().empty());
    timer.reg<tInTimer::tReset_Register>().writeRegister(0x1F, &status);
    timer.reg<tInTimer::tReset_Register>().writeField(5, 1, &status, false);   // fields 1-5: bits 0-4
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x78, 0x1F), W16(0x78, 0x10)}));
    tStatus2 failed;
    failed.code = -1;
    timer.reg<tInTimer::tReset_Register>().writeRegister(0x1, &failed);
    EXPECT_EQ(bus.accesses().size(), 2u) << "nothing written under an error";
    EXPECT_EQ(status.code, 0);
}

// The digital-input registers the board driver uses: the static input read
// through a refresh, the pushed change-detection registers, and the
// change-detection acknowledge written at once.
TEST_F(RegisterBlockServices, TheDigitalInputRegistersOfTheDriver)
{
    tDI map(&bus, &status);
    const struct {
        uint32_t id;
        uint32_t offset;
        uint32_t width;
    } registers[] = {{tDI::kStatic_Digital_Input_Register, 0x00, 32},
                     {tDI::kDI_ChangeDetectStatusRegister, 0x10, 32},
                     {tDI::kDI_ChangeDetectLatchedDI_Register, 0x14, 32},
                     {tDI::kDI_ChangeDetectLatchedKOL_Register, 0x18, 16},
                     {tDI::kDI_ChangeDetectIRQ_Register, 0x24, 32}};
    for (const auto& r : registers) {
        EXPECT_EQ(map.addressFor(r.id, &status), r.offset) << r.id;
        EXPECT_EQ(tDI::kWidthById[r.id], r.width) << r.id;
    }
    EXPECT_EQ(tDI::kStatic_Digital_Input_Register, 9u);

    bus.setReadValue(0x00, 0xA5A5F00Fu);
    map.reg<tDI::tStatic_Digital_Input_Register>().refresh(&status);
    map.reg<tDI::tDI_ChangeDetectIRQ_Register>().writeRegister(1, &status);
    map.reg<tDI::tDI_ChangeDetectIRQ_Register>().writeRegister(2, &status);
    EXPECT_EQ(map.reg<tDI::tStatic_Digital_Input_Register>().getRegister(), 0xA5A5F00Fu);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x00, 0xA5A5F00Fu), W32(0x24, 1), W32(0x24, 2)}));
    EXPECT_EQ(status.code, 0);
}

// The digital-output registers the board driver programs: output, direction,
// watchdog safe states and the two watchdog mode registers (fields 1-16 of
// two bits each), the modes set by field handle.
TEST_F(RegisterBlockServices, TheDigitalOutputRegistersOfTheDriver)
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
