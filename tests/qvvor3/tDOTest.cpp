// The digital-output map: its register table, the embedded output timing
// engine at 0x34, and the three ways the board driver uses it (immediate
// output byte by byte, line direction, watchdog modes and safe states).

#include "qvvor3/tDO.h"

#include "standIn/callLog.h"
#include "support/registerTableCheck.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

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

} // namespace
