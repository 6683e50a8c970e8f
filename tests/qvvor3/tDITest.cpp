// The digital-input map: its register table, the input timing engine at
// block offset 0x30, the registers that share an offset, and the ways the
// board driver uses it (immediate input, change-detection programming and
// its interrupt register, the filters).

#include "qvvor3/tDI.h"

#include "standIn/callLog.h"
#include "support/registerTableCheck.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// This marks a field that spans all 32 bits of its register.
const uint32_t kWhole = 0xFFFFFFFF;

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
const std::vector<tRegisterCase> kDITable = {
    {0, "tDI_ChangeDetectStatusRegister", 0x10, 32, SRO, 0, 3, {{1, 0x1}, {2, 0x2}}},
    {1, "tDI_ChangeIrqRE_Register", 0x10, 32, SWO, 0, 2, {{1, kWhole}}},
    {2, "tDI_ChangeDetectLatchedDI_Register", 0x14, 32, SRO, 0, 2, {{1, kWhole}}},
    {3, "tDI_ChangeIrqFE_Register", 0x14, 32, SWO, 0, 2, {{1, kWhole}}},
    {4, "tDI_ChangeDetectLatchedKOL_Register", 0x18, 16, SRO, 0, 2, {{1, 0xFFFF}}},
    {5, "tKOL_ChangeIrq_Register", 0x18, 32, SWO, 0, 3, {{1, 0x0000FFFF}, {2, 0xFFFF0000}}},
    {6, "tDI_ChangeDetectIRQ_Register", 0x24, 32, DWO, 0, 8, {{1, 0x1}, {2, 0x2}, {4, 0x10}, {5, 0x20}, {6, 0x40}, {7, 0x80}}},
    {7, "tDI_ChangeDetectSP_Register", 0x28, 32, SWO, 0, 3, {{1, 0x3}, {2, 0xC}}},
    {8, "tDI_DMA_Select_Register", 0x00, 8, SWO, 0, 4, {{1, 0x0F}, {3, 0x80}}},
    {9, "tStatic_Digital_Input_Register", 0x00, 32, SRO, 0, 2, {{1, kWhole}}},
    {10, "tDI_Personality_Register", 0x01, 8, SWO, 0, 3, {{2, 0x80}}},
    {11, "tDI_FIFO_St_Register", 0x04, 32, SRO, 0, 2, {{1, 0xFFFF}}},
    {12, "tDI_Mode_Register", 0x04, 32, SWO, 0, 5, {{2, 0x800}, {3, 0x3000}, {4, 0xC000}}},
    {13, "tDI_FIFO_Data_Register", 0x08, 32, SRO, 0, 2, {{1, kWhole}}},
    {14, "tDI_FIFO_Data_Register16", 0x08, 16, SRO, 0, 2, {{1, 0xFFFF}}},
    {15, "tDI_FIFO_Data_Register8", 0x08, 8, SRO, 0, 2, {{1, 0xFF}}},
    {16, "tDI_Mask_Enable_Register", 0x08, 32, SWO, 0, 2, {{1, kWhole}}},
    {17, "tDI_Trigger_Select_Register", 0x0C, 32, SWO, 0, 13,
     {{1, 0x3F}, {2, 0x40}, {3, 0x80}, {4, 0x3F00}, {5, 0x4000}, {6, 0x8000}, {7, 0x3F0000}, {9, 0x800000},
      {10, 0x3F000000}, {12, 0x80000000}}},
    {18, "tDI_FilterRegisterLo", 0x1C, 32, SWO, 0, 17, fieldsEach(1, 16, 0, 2)},
    {19, "tDI_FilterRegisterHi", 0x20, 32, SWO, 0, 17, fieldsEach(1, 16, 0, 2)},
};

// The digital-input block's posting read is at block offset 0x4.
class DigitalInput : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }

    // The recording accessor is given the posting-read offset 0x04; each postingRead(0x04) in the
    // expectations comes from its flush.
    tRecordingBusAccessor bus{0x04};
    tStatus2 status;
};

// The board driver's change-detection edges: port masks, then the KOL halves.
void setChangeEdges(tDI& map, uint32_t rising, uint32_t falling, uint16_t kolRising, uint16_t kolFalling,
                    tStatus2* status)
{
    // All soft copies are set before any flush, so each register is written at most once per call.
    map.reg<tDI::tDI_ChangeIrqRE_Register>().setRegister(rising, status);
    map.reg<tDI::tDI_ChangeIrqFE_Register>().setRegister(falling, status);
    // KOL fields 1 and 2 are the low and high halves: 0x0003 and 0x8000 give the single write
    // 0x80000003.
    map.reg<tDI::tKOL_ChangeIrq_Register>().setField(1, kolRising, status);
    map.reg<tDI::tKOL_ChangeIrq_Register>().setField(2, kolFalling, status);
    // The flushes are not forced, so a register whose soft copy did not change since its last
    // flush writes nothing.
    map.reg<tDI::tDI_ChangeIrqRE_Register>().flush(status, false);
    map.reg<tDI::tDI_ChangeIrqFE_Register>().flush(status, false);
    map.reg<tDI::tKOL_ChangeIrq_Register>().flush(status, false);
    map.getBusAccessor()->flush(status);
}

TEST_F(DigitalInput, RegisterTable)
{
    // This checks every entry of kDITable against the map, with 20 as the id count.
    checkRegisterTable<tDI>(kDITable, 20);
}

TEST_F(DigitalInput, BuildingAndDeletingTheMapTouchNothing)
{
    // The empty name list means constructing and destroying the map creates no lock objects.
    nStandIn::startRecording();
    { tDI map(&bus, &status); }
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(nStandIn::recordedNames(), (std::vector<std::string>{}));   // no lock objects: no arrays
    EXPECT_EQ(status.code, 0);
}

TEST_F(DigitalInput, TheInputTimingEngineSitsAtBlockOffset0x30)
{
    tDI map(&bus, &status);
    auto& mode1 = map.timer().reg<tInTimer::tMode_1_Register>();
    // Only the first flush writes (W32 0x34); it clears the dirty flag, so the second writes
    // nothing.
    mode1.flush(&status, false);
    mode1.flush(&status, false);
    map.timer().reg<tInTimer::tInterrupt1_Register>().writeRegister(0x10000010, &status);   // source 13 enabled
    // Reset is a 16-bit register, hence the W16 at block offset 0x68.
    map.timer().reg<tInTimer::tReset_Register>().writeRegister(0x0010, &status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x34, 0), W32(0x5C, 0x10000010), W16(0x68, 0x0010)}));
    // Its ids, dirty flags and table are its own.
    EXPECT_TRUE(map.timer().isDirty(tInTimer::kPersonal_Register, &status));
    // addressFor answers the offset inside the timing engine; the bus write adds the engine's
    // 0x30, so 0x38 becomes the 0x68 seen above.
    EXPECT_EQ(map.timer().addressFor(tInTimer::kReset_Register, &status), 0x38u);
    EXPECT_EQ(map.timer().getBusAccessor(), &bus);
    EXPECT_EQ(status.code, 0);
}

TEST_F(DigitalInput, AFreshMapWritesEachWritableRegisterOnceAtItsWidth)
{
    // A fresh map starts with each writable shadowed register dirty, so only the first flush of
    // each writes, and 8-bit ones are written with W8.
    tDI map(&bus, &status);
    map.reg<tDI::tDI_Personality_Register>().flush(&status, false);
    map.reg<tDI::tDI_Mode_Register>().flush(&status, false);
    map.reg<tDI::tDI_DMA_Select_Register>().flush(&status, false);
    map.reg<tDI::tDI_Personality_Register>().flush(&status, false);
    map.reg<tDI::tDI_Mode_Register>().flush(&status, false);
    map.reg<tDI::tDI_DMA_Select_Register>().flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0x01, 0x00), W32(0x04, 0), W8(0x00, 0x00)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(DigitalInput, ReadRegistersAtSharedOffsetsReadAtTheirOwnWidth)
{
    tDI map(&bus, &status);
    // These set the values the recording bus returns for reads at those offsets.
    bus.setReadValue(0x00, 0x89ABCDEF);
    bus.setReadValue(0x08, 0x11223344);
    bus.setReadValue(0x10, 0x00000002);
    bus.setReadValue(0x18, 0x0000BEEF);
    // Immediate input: refresh, then the soft copy; line n is bit n.
    map.reg<tDI::tStatic_Digital_Input_Register>().refresh(&status);
    EXPECT_EQ(map.reg<tDI::tStatic_Digital_Input_Register>().getRegister(), 0x89ABCDEFu);
    // The 8-bit FIFO data register reads R8 at 0x08 and keeps only the low byte, 0x44.
    map.reg<tDI::tDI_FIFO_Data_Register8>().refresh(&status);
    // The 16-bit view of the same offset issues its own R16 read and gets 0x3344.
    EXPECT_EQ(map.reg<tDI::tDI_FIFO_Data_Register16>().readField(1, &status), 0x3344u);
    EXPECT_EQ(map.reg<tDI::tDI_FIFO_Data_Register8>().getRegister(), 0x44u);
    // The read value 0x2 sets only bit 0x2, which is field 2.
    EXPECT_EQ(map.reg<tDI::tDI_ChangeDetectStatusRegister>().readField(2, &status), 1u);
    EXPECT_EQ(map.reg<tDI::tDI_ChangeDetectLatchedKOL_Register>().readField(1, &status), 0xBEEFu);
    // A write-only register at the same offset answers from its soft copy.
    map.reg<tDI::tDI_Mode_Register>().setField(3, 2, &status);
    EXPECT_EQ(map.reg<tDI::tDI_Mode_Register>().readField(3, &status), 2u);
    EXPECT_EQ(map.reg<tDI::tDI_ChangeIrqRE_Register>().readField(1, &status), 0u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x00, 0x89ABCDEF), R8(0x08, 0x44), R16(0x08, 0x3344),
                                                       R32(0x10, 0x2), R16(0x18, 0xBEEF)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(DigitalInput, ChangeDetectionIsProgrammedAndStoppedWithOneWritePerRegister)
{
    tDI map(&bus, &status);
    auto& sp = map.reg<tDI::tDI_ChangeDetectSP_Register>();
    // Fields 1 and 2 are masks 0x3 and 0xC, so 3 in each gives the 0xF written at 0x28.
    sp.setField(1, 3, &status);
    sp.setField(2, 3, &status);
    sp.flush(&status, false);
    map.getBusAccessor()->flush(&status);
    // The first call changes all three registers, so all three are written and followed by a
    // posting read.
    setChangeEdges(map, 0x000000FF, 0x80000001, 0x0003, 0x8000, &status);
    // Every value changes back to 0, so each register is written again.
    setChangeEdges(map, 0, 0, 0, 0, &status);
    setChangeEdges(map, 0, 0, 0, 0, &status);   // nothing changed: only the posting read
    EXPECT_EQ(bus.accesses(),
              (std::vector<tBusAccess>{W32(0x28, 0xF), postingRead(0x04), W32(0x10, 0xFF), W32(0x14, 0x80000001),
                                       W32(0x18, 0x80000003), postingRead(0x04), W32(0x10, 0), W32(0x14, 0),
                                       W32(0x18, 0), postingRead(0x04), postingRead(0x04)}));
    // KOL field 2 is 16 bits, so 0x10000 is out of range and gives -50005.
    map.reg<tDI::tKOL_ChangeIrq_Register>().setField(2, 0x10000, &status);
    EXPECT_EQ(status.code, -50005);
}

TEST_F(DigitalInput, TheChangeDetectionInterruptRegisterIsWrittenAtOnce)
{
    tDI map(&bus, &status);
    auto& irq = map.reg<tDI::tDI_ChangeDetectIRQ_Register>();
    // The controller's whole values: acknowledge 0 and 1, enable 0, disable 0, enable 1, disable 1.
    for (uint32_t value : {0x01u, 0x02u, 0x21u, 0x10u, 0x82u, 0x40u}) irq.writeRegister(value, &status);
    // writeField writes the field's bits alone: field 5 is bit 0x20, so W32 0x20, with nothing
    // merged from the earlier writes.
    irq.writeField(5, 1, &status, false);
    // The value 2 does not fit the one-bit field, so it is refused with -50005 and nothing is
    // written.
    irq.writeField(5, 2, &status, false);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    // Field 3 has no bits in the table, so it is refused with -50003.
    irq.writeField(3, 1, &status, false);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // The change-detection controller's own acknowledgement through the accessor.
    map.getBusAccessor()->write32(map.addressFor(tDI::kDI_ChangeDetectIRQ_Register, &status), 0x02, &status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x24, 0x01), W32(0x24, 0x02), W32(0x24, 0x21),
                                                       W32(0x24, 0x10), W32(0x24, 0x82), W32(0x24, 0x40),
                                                       W32(0x24, 0x20), W32(0x24, 0x02)}));
    EXPECT_FALSE(map.isDirty(tDI::kDI_ChangeDetectIRQ_Register, &status)) << "a direct register has no dirty flag to set";
}

TEST_F(DigitalInput, TriggerSelectAndFilterFields)
{
    tDI map(&bus, &status);
    auto& trigger = map.reg<tDI::tDI_Trigger_Select_Register>();
    // The register is cleaned first so the dirty flag afterwards can only come from setField.
    map.markClean(tDI::kDI_Trigger_Select_Register, &status);
    trigger.setField(10, 0x3F, &status);
    EXPECT_EQ(trigger.getRegister(), 0x3F000000u);
    EXPECT_TRUE(map.isDirty(tDI::kDI_Trigger_Select_Register, &status));
    // Fields 8 and 11 have no bits, and 13 lies past the 13-entry field table (numbers 0-12); each
    // is refused with -50003.
    for (uint32_t field : {8u, 11u, 13u}) {
        SCOPED_TRACE(field);
        trigger.setField(field, 0, &status);
        EXPECT_EQ(status.code, -50003);
        status.clear();
    }
    // Field 1 is six bits (0x3F), so 64 does not fit and gives -50005.
    trigger.setField(1, 64, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();

    // Two bits per port line: line 31 is field 16 of the high register.
    map.setField(tFieldHandle::make(tDI::kDI_FilterRegisterHi, 16), 3, &status);
    map.setField(tFieldHandle::make(tDI::kDI_FilterRegisterLo, 1), 2, &status);
    EXPECT_EQ(map.reg<tDI::tDI_FilterRegisterHi>().getRegister(), 0xC0000000u);
    EXPECT_EQ(map.reg<tDI::tDI_FilterRegisterLo>().getRegister(), 0x2u);
    // The Lo register's field table holds numbers 0-16, so 17 is refused and the soft copy keeps
    // 0x2.
    map.setField(tFieldHandle::make(tDI::kDI_FilterRegisterLo, 17), 0, &status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(map.reg<tDI::tDI_FilterRegisterLo>().getRegister(), 0x2u);
    // setField only changes soft copies and never touches the bus.
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(DigitalInput, NarrowRegistersRefuseWideValues)
{
    tDI map(&bus, &status);
    const struct {
        uint32_t id;
        uint32_t value;
    } refused[] = {{tDI::kDI_DMA_Select_Register, 0x100},
                   {tDI::kDI_Personality_Register, 0x100},
                   {tDI::kDI_FIFO_Data_Register8, 0x100},
                   {tDI::kDI_ChangeDetectLatchedKOL_Register, 0x10000},
                   {tDI::kDI_FIFO_Data_Register16, 0x10000}};
    // Each value is one past the largest that fits field 0's width; value - 1 (0xFF or 0xFFFF) is
    // accepted and read back.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.id);
        map.setField(tFieldHandle::make(r.id, 0), r.value, &status);
        EXPECT_EQ(status.code, -50005);
        status.clear();
        map.setField(tFieldHandle::make(r.id, 0), r.value - 1, &status);
        // registerById gives the base register pointer for an id, so getField is reached without
        // the register's own type.
        EXPECT_EQ(map.registerById[r.id]->getField(0, &status), r.value - 1);
        EXPECT_EQ(status.code, 0);
    }
    // DMA Select field 1 is mask 0x0F, so 16 is one too wide.
    map.reg<tDI::tDI_DMA_Select_Register>().setField(1, 16, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    // An undefined field number answers all ones of the register's width, 0xFFFF here for the
    // 16-bit register, with -50003.
    EXPECT_EQ(map.reg<tDI::tDI_ChangeDetectLatchedKOL_Register>().getField(2, &status), 0xFFFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // Personality field 1 has no bits, so it answers 0xFF, all ones of the 8-bit width, with
    // -50003.
    EXPECT_EQ(map.reg<tDI::tDI_Personality_Register>().getField(1, &status), 0xFFu);
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(DigitalInput, IdsAreMaskedAndBoundedByTwenty)
{
    tDI map(&bus, &status);
    map.markClean(tDI::kDI_Mode_Register, &status);
    // A handle keeps the id in its low bits and the field number from bit 27 up: 1 << 27 is
    // 0x08000000.
    map.markDirty(0x0800000C, &status);   // field 1 of tId 12
    EXPECT_TRUE(map.isDirty(tDI::kDI_Mode_Register, &status));
    EXPECT_EQ(status.code, 0);
    // Ids run 0-19, so 20 is one past the end.
    map.markDirty(20, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // An id out of range answers 0xFFFFFFFF as its address.
    EXPECT_EQ(map.addressFor(20, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    map.setField(0x8000000D, 1, &status);   // field 16 of tId 13, which has two fields
    EXPECT_EQ(status.code, -50003);
    status.clear();
    // A forced write is refused the same way and touches no bus.
    map.writeField(tFieldHandle::make(20, 1), 1, &status, true);
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(DigitalInput, AnErrorStatusStopsAndANullStatusWorks)
{
    tDI map(&bus, &status);
    tStatus2 failed;
    failed.code = -1;
    auto& input = map.reg<tDI::tStatic_Digital_Input_Register>();
    // An error status already set makes each call return without touching the bus, and its code
    // stays -1. The refreshed soft copy and readField then answer 0xFFFFFFFF.
    input.refresh(&failed);
    EXPECT_EQ(input.getRegister(), 0xFFFFFFFFu);
    EXPECT_EQ(input.readField(1, &failed), 0xFFFFFFFFu);
    map.reg<tDI::tDI_Mode_Register>().flush(&failed, true);
    map.reg<tDI::tDI_ChangeDetectIRQ_Register>().writeRegister(0x1, &failed);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(failed.code, -1);

    bus.setReadValue(0x00, 0x5);
    // A null status is accepted and the read goes through.
    input.refresh(nullptr);
    map.reg<tDI::tDI_Trigger_Select_Register>().setField(11, 1, nullptr);   // refused, not recorded
    // Field 2 of Mode is bit 0x800, and writeField sends the merged soft copy at once, giving W32
    // 0x04 0x800.
    map.reg<tDI::tDI_Mode_Register>().writeField(2, 1, nullptr, false);
    EXPECT_EQ(input.getRegister(), 0x5u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x00, 0x5), W32(0x04, 0x800)}));
}


// The digital-input registers the board driver uses: the static input read
// through a refresh, the pushed change-detection registers, and the
// change-detection acknowledge written at once.
TEST_F(DigitalInput, TheDigitalInputRegistersOfTheDriver)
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
        // addressFor answers the block offset of each register, and kWidthById its width; the
        // latched KOL register is the only 16-bit one here.
        EXPECT_EQ(map.addressFor(r.id, &status), r.offset) << r.id;
        EXPECT_EQ(tDI::kWidthById[r.id], r.width) << r.id;
    }
    EXPECT_EQ(tDI::kStatic_Digital_Input_Register, 9u);

    bus.setReadValue(0x00, 0xA5A5F00Fu);
    map.reg<tDI::tStatic_Digital_Input_Register>().refresh(&status);
    // Both acknowledgements go to the bus at once, in the order written.
    map.reg<tDI::tDI_ChangeDetectIRQ_Register>().writeRegister(1, &status);
    map.reg<tDI::tDI_ChangeDetectIRQ_Register>().writeRegister(2, &status);
    EXPECT_EQ(map.reg<tDI::tStatic_Digital_Input_Register>().getRegister(), 0xA5A5F00Fu);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x00, 0xA5A5F00Fu), W32(0x24, 1), W32(0x24, 2)}));
    EXPECT_EQ(status.code, 0);
}

} // namespace
