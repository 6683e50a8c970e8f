// The configuration-port block map and the five port views: the read-back
// reset, the 64-bit registers, the refusals at their lines, and the views of
// one port keeping soft copies of their own.

#include "qvvor3/configPort/tHollinConfigPort.h"
#include "qvvor3/configPort/tHollinConfigPortBitBanging.h"
#include "qvvor3/configPort/tHollinConfigPortFPGA.h"
#include "qvvor3/configPort/tHollinConfigPortI2C.h"
#include "qvvor3/configPort/tHollinConfigPortParallel.h"
#include "qvvor3/configPort/tHollinConfigPortSPI.h"

#include "standIn/callLog.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// Block name that every refusal in the block-map tests is expected to carry, next to its error
// code and reporting location.
constexpr const char* kBlock = "qvvor3/tHollinConfigPort";
using tBlock = tHollinConfigPort;

class ConfigPortBlockMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        // What the hardware holds at the read/write registers.
        const std::pair<uint64_t, uint64_t> held[] = {
            {0x044, 0x1}, {0x050, 0x5000}, {0x058, 0x800}, {0x100, 0xAB}, {0x104, 0xCD}, {0x110, 0x00020001},
            {0x114, 0x00000004}, {0x138, 0x11}, {0x150, 0x1122334455667788}, {0x158, 0x99AABBCCDDEEFF00},
            {0x108, 0x0000001F00000404}, {0x134, 0x1FF}};
        // Only the preset offsets answer reads with these values; 0x108 is not read by the
        // constructor and is only reached by the capability refresh in the field test.
        for (auto [offset, value] : held) bus.setReadValue(offset, value);
    }

    tRecordingBusAccessor bus{0x10};
    tStatus2 status;
};

// The constructor itself does the read-back, so the test only builds the map and then checks the
// recorded bus traffic.
TEST_F(ConfigPortBlockMap, ResetReadsTheReadWriteRegistersBackInIdOrderAndMarksThemDirty)
{
    tBlock map(&bus, &status);
    ASSERT_FALSE(status.isFatal());
    // Ten reads in id order: the two scratch registers at 0x150 and 0x158 are read as 64-bit
    // accesses and the rest as 32-bit.
    const std::vector<tBusAccess> expected = {R32(0x044, 0x1),   R32(0x050, 0x5000),     R32(0x058, 0x800),
                                              R32(0x100, 0xAB),  R32(0x104, 0xCD),       R32(0x110, 0x00020001),
                                              R32(0x114, 0x4),   R32(0x138, 0x11),       R64(0x150, 0x1122334455667788),
                                              R64(0x158, 0x99AABBCCDDEEFF00)};
    EXPECT_EQ(bus.accesses(), expected);

    EXPECT_EQ(map.reg<tBlock::tConfigurationPortsModeRegister>().getRegister(), 4u);
    EXPECT_EQ(map.reg<tBlock::tPortSpecificScratch1Register>().getRegister(), 0x99AABBCCDDEEFF00u);
    // Thirteen ids come out dirty after the read-back and five stay clean, so the dirty set is
    // decided per register, not for the whole block.
    for (uint32_t id : {0u, 1u, 4u, 6u, 7u, 9u, 10u, 12u, 13u, 16u, 18u, 20u, 21u}) EXPECT_TRUE(map.isDirty(id, &status)) << id;
    for (uint32_t id : {2u, 5u, 11u, 15u, 17u}) EXPECT_FALSE(map.isDirty(id, &status)) << id;
    // Read-only registers are not read: their soft copies are 0.
    EXPECT_EQ(map.reg<tBlock::tConfigurationPortsCapabilityRegister>().getRegister(), 0u);

    // A flush without a setter writes back what was found.
    bus.clear();
    // Both registers are dirty from the reset, so each flush writes back exactly the value it
    // read, keeping the access width (W32 for mode, W64 for scratch 0).
    map.reg<tBlock::tConfigurationPortsModeRegister>().flush(&status, false);
    map.reg<tBlock::tPortSpecificScratch0Register>().flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x114, 4), W64(0x150, 0x1122334455667788)}));
}

// Registers whose read never happened hold all ones at their own width and are not marked dirty,
// so a later flush has nothing to write back.
TEST_F(ConfigPortBlockMap, AfterAFailedReadTheRegistersStillToBeReadHoldAllOnesAndStayClean)
{
    // The first read (tId 4) fails.
    tRecordingBusAccessor failing{0x10};
    failing.failNextAccessWith(nQVTRAW100::kHardwareTimeout);
    // Heap allocation only lets the map be inspected after a constructor that reported an error
    // into the shared status.
    auto map = std::make_unique<tBlock>(&failing, &status);
    EXPECT_EQ(status.code, nQVTRAW100::kHardwareTimeout);
    status.clear();
    // FPGA loading base address was still to be read when the read failed, so it holds 0xFFFFFFFF;
    // scratch 1 holds the 64-bit all-ones value.
    EXPECT_EQ(map->reg<tBlock::tFPGALoadingBaseAddressRegister>().getRegister(), 0xFFFFFFFFu);
    EXPECT_EQ(map->reg<tBlock::tPortSpecificScratch1Register>().getRegister(), ~uint64_t{0});
    EXPECT_FALSE(map->isDirty(tBlock::kPortSpecificScratch1Register, &status));
    EXPECT_FALSE(map->isDirty(tBlock::kConfigurationPortsModeRegister, &status));
}

TEST_F(ConfigPortBlockMap, FieldOperationsAndTheirRefusals)
{
    tBlock map(&bus, &status);
    auto& capability = map.reg<tBlock::tConfigurationPortsCapabilityRegister>();
    // The capability register is not read at reset, so an explicit refresh is needed before its
    // fields can be checked against 0x0000001F00000404.
    capability.refresh(&status);
    EXPECT_EQ(capability.getRegister(), 0x0000001F00000404u);
    // Field 9: port 1, SPI = bit 10; field 25: port 4, parallel = bit 32.
    EXPECT_EQ(capability.getField(9, &status), 1u);
    EXPECT_EQ(capability.getField(25, &status), 1u);
    EXPECT_EQ(capability.getField(7, &status), 0u);
    EXPECT_EQ(capability.readField(3, &status), 1u);
    EXPECT_FALSE(status.isFatal());
    // A refused getField returns 0xFFFFFFFF and reports the error; fields 0 and 6 are refused at
    // the same location.
    EXPECT_EQ(capability.getField(6, &status), 0xFFFFFFFFu);
    EXPECT_REPORTED(status, -50003, kBlock, 1778);
    EXPECT_EQ(capability.getField(0, &status), 0xFFFFFFFFu);
    EXPECT_REPORTED(status, -50003, kBlock, 1778);
    // readField and setField refuse at locations of their own, separate from getField, and an
    // over-wide value reports a different code from an unknown field.
    capability.readField(48, &status);
    EXPECT_REPORTED(status, -50003, kBlock, 1835);
    capability.setField(47, 2, &status);
    EXPECT_REPORTED(status, -50005, kBlock, 1596);
    capability.setField(48, 1, &status);
    EXPECT_REPORTED(status, -50003, kBlock, 1604);

    auto& mode = map.reg<tBlock::tConfigurationPortsModeRegister>();
    // Field 3 of mode takes at most 15: 16 is refused, while 15 placed over the reset value 4
    // gives 0xF04, i.e. the field sits at bits 8 to 11.
    mode.setField(3, 16, &status);
    EXPECT_REPORTED(status, -50005, kBlock, 2086);
    mode.flush(&status, false);
    mode.setField(3, 15, &status);
    EXPECT_TRUE(map.isDirty(tBlock::kConfigurationPortsModeRegister, &status));
    EXPECT_EQ(mode.getRegister(), 0xF04u);
    mode.flush(&status, false);
    // After a flush, setting the field to the value it already holds does not mark the register
    // dirty again.
    mode.setField(3, 15, &status);
    EXPECT_FALSE(map.isDirty(tBlock::kConfigurationPortsModeRegister, &status));

    bus.clear();
    auto& load = map.reg<tBlock::tFPGALoadingControlRegister>();
    // writeField goes straight to the bus: field 2 with value 1 writes 0x2 to 0x040, so the field
    // is one bit wide and 2 is refused.
    load.writeField(2, 1, &status, false);
    EXPECT_EQ(bus.accesses(), std::vector<tBusAccess>{W32(0x040, 0x2)});
    load.writeField(2, 2, &status, false);
    EXPECT_REPORTED(status, -50005, kBlock, 418);

    auto& flash = map.reg<tBlock::tFlashControlStatusRegister>();
    // setField on the flash register puts 1 at bit 16 but leaves it clean, and flushing it is
    // refused.
    flash.setField(3, 1, &status);
    EXPECT_EQ(flash.getRegister(), 0x10000u);
    EXPECT_FALSE(map.isDirty(tBlock::kFlashControlStatusRegister, &status));
    flash.flush(&status, false);
    EXPECT_REPORTED(status, -50012, kBlock, 20);

    bus.clear();
    auto& command = map.reg<tBlock::tI2CCommandRegister>();
    // setRegister, setSendStart and readField(0) all work on the soft copy here: the test checks
    // that no bus access was made, and refresh is refused.
    command.setRegister(0x5A, &status);
    command.setSendStart(3, &status);
    EXPECT_EQ(command.readField(0, &status), 0x45Au);
    EXPECT_TRUE(bus.accesses().empty());
    command.refresh(&status);
    EXPECT_REPORTED(status, -50009, kBlock, 25);

    auto& scratch = map.reg<tBlock::tPortSpecificScratch0Register>();
    // Field 2 of scratch 0 replaces the upper 32 bits, 0x11223344 becoming 0xCAFEF00D, while the
    // lower 0x55667788 is kept; the flush then writes all 64 bits.
    scratch.setField(2, 0xCAFEF00D, &status);
    EXPECT_EQ(scratch.getRegister(), 0xCAFEF00D55667788u);
    scratch.flush(&status, false);
    EXPECT_EQ(bus.accesses().back(), W64(0x150, 0xCAFEF00D55667788));
    scratch.setField(0, 1, &status);
    EXPECT_REPORTED(status, -50003, kBlock, 3080);
    map.reg<tBlock::tPortSpecificScratch1Register>().readField(0, &status);
    EXPECT_REPORTED(status, -50003, kBlock, 3241);

    // Id 22 is refused, but (1 << 25) + 2 is accepted and marks id 2, so the added high bit does
    // not keep id 2 from being marked.
    map.markDirty(22, &status);
    EXPECT_REPORTED(status, -50003, kBlock, 168);
    map.markDirty((1u << 25) + 2, &status);
    EXPECT_FALSE(status.isFatal());
    EXPECT_TRUE(map.isDirty(2, &status));
}

// --- the port views ---

class ConfigPortViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        // One set of read values at offsets 0x0 to 0xC serves every view, since all five are built
        // on the same bus.
        bus.setReadValue(0x0, 0x01020304);
        bus.setReadValue(0x4, 0x0306090C);
        bus.setReadValue(0x8, 0x050A0F14);
        bus.setReadValue(0xC, 0x070E151C);
    }

    tRecordingBusAccessor bus{0};
    tStatus2 status;
};

// Each view reads only as many registers as it has: SPI and parallel read four, FPGA two, I2C and
// bit-banging one, all starting at offset 0.
TEST_F(ConfigPortViews, EachViewReadsItsRegistersBackAndFlushesThemUnchanged)
{
    tHollinConfigPortSPI spi(&bus, &status);
    tHollinConfigPortParallel parallel(&bus, &status);
    tHollinConfigPortFPGA fpga(&bus, &status);
    tHollinConfigPortI2C i2c(&bus, &status);
    tHollinConfigPortBitBanging bitBanging(&bus, &status);
    ASSERT_FALSE(status.isFatal());
    const std::vector<tBusAccess> reads = {
        R32(0x0, 0x01020304), R32(0x4, 0x0306090C), R32(0x8, 0x050A0F14), R32(0xC, 0x070E151C),   // SPI
        R32(0x0, 0x01020304), R32(0x4, 0x0306090C), R32(0x8, 0x050A0F14), R32(0xC, 0x070E151C),   // parallel
        R32(0x0, 0x01020304), R32(0x4, 0x0306090C),                                               // FPGA
        R32(0x0, 0x01020304),                                                                      // I2C
        R32(0x0, 0x01020304)};                                                                     // bit-banging
    EXPECT_EQ(bus.accesses(), reads);
    // All four SPI registers come out dirty from the read-back, so the flushes below each write
    // their value back unchanged.
    for (uint32_t id = 0; id < 4; ++id) EXPECT_TRUE(spi.isDirty(id, &status));

    bus.clear();
    spi.reg<tHollinConfigPortSPI::tBusSettingsRegister>().flush(&status, false);
    spi.reg<tHollinConfigPortSPI::tReadModeRegister>().flush(&status, false);
    spi.reg<tHollinConfigPortSPI::tWriteModeRegister>().flush(&status, false);
    spi.reg<tHollinConfigPortSPI::tPrefixRegister>().flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x0, 0x01020304), W32(0x4, 0x0306090C),
                                                       W32(0x8, 0x050A0F14), W32(0xC, 0x070E151C)}));

    // The same value again after a flush leaves the register clean.
    bus.clear();
    auto& readMode = spi.reg<tHollinConfigPortSPI::tReadModeRegister>();
    // The value equals what was just flushed, so the register stays clean and no write is made;
    // field 11 then yields 0x03 from the soft copy.
    readMode.setRegister(0x0306090C, &status);
    readMode.flush(&status, false);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(readMode.getField(11, &status), 0x03u);

    // A write through one view leaves the other views' copies as they were.
    i2c.reg<tHollinConfigPortI2C::tMode1Register>().writeField(0, 0xDEADBEEF, &status, false);
    // The I2C write went to offset 0, but the SPI copy of offset 0 still holds 0x01020304, so the
    // views share no soft copy.
    EXPECT_EQ(spi.reg<tHollinConfigPortSPI::tBusSettingsRegister>().getRegister(), 0x01020304u);

    // Bit-banging field 8 is bit 7.
    bitBanging.reg<tHollinConfigPortBitBanging::tMode1Register>().setRegister(0, &status);
    // setRegister(0) clears the copy first, so the result 0x80 shows field 8 alone.
    bitBanging.reg<tHollinConfigPortBitBanging::tMode1Register>().setField(8, 1, &status);
    EXPECT_EQ(bitBanging.reg<tHollinConfigPortBitBanging::tMode1Register>().getRegister(), 0x80u);
    EXPECT_FALSE(status.isFatal());
}

TEST_F(ConfigPortViews, RefusalsReportAtTheirLines)
{
    tHollinConfigPortSPI spi(&bus, &status);
    tHollinConfigPortParallel parallel(&bus, &status);
    tHollinConfigPortFPGA fpga(&bus, &status);
    tHollinConfigPortI2C i2c(&bus, &status);
    tHollinConfigPortBitBanging bitBanging(&bus, &status);
    ASSERT_FALSE(status.isFatal());

    // Each case gives a name, the call to make, the code and location expected, and the views'
    // block name to check against.
    expectRefusalsReported(
        {
            {"bus settings field 9", [&](tStatus2* s) { spi.reg<tHollinConfigPortSPI::tBusSettingsRegister>().setField(9, 0, s); }, -50003, 284},
            {"bus settings field 2 too wide", [&](tStatus2* s) { spi.reg<tHollinConfigPortSPI::tBusSettingsRegister>().setField(2, 0x40, s); }, -50005, 206},
            {"write mode field 12 too wide", [&](tStatus2* s) { spi.reg<tHollinConfigPortSPI::tWriteModeRegister>().writeField(12, 2, s, false); }, -50005, 1228},
            {"prefix field 2", [&](tStatus2* s) { spi.reg<tHollinConfigPortSPI::tPrefixRegister>().readField(2, s); }, -50003, 1439},
        },
        "qvvor3/tHollinConfigPortSPI");

    std::vector<tRefusalCase> parallelCases;
    for (uint32_t field : {2u, 6u, 10u, 12u}) {
        // field is captured by value so that each lambda keeps its own field number once the loop
        // has moved on; all four fields report at one location.
        parallelCases.push_back({"mode 2 field " + std::to_string(field),
                                 [&, field](tStatus2* s) { parallel.reg<tHollinConfigPortParallel::tMode2Register>().setField(field, 0, s); },
                                 -50003, 543});
    }
    parallelCases.push_back({"mode 2 field 11 too wide",
                             [&](tStatus2* s) { parallel.reg<tHollinConfigPortParallel::tMode2Register>().setField(11, 8, s); }, -50005, 525});
    // The parallel view has registers 0 to 3, so id 4 is the first one refused.
    parallelCases.push_back({"markDirty beyond the registers", [&](tStatus2* s) { parallel.markDirty(4, s); }, -50003, 147});
    expectRefusalsReported(parallelCases, "qvvor3/tHollinConfigPortParallel");

    expectRefusalsReported({{"field 7", [&](tStatus2* s) { bitBanging.reg<tHollinConfigPortBitBanging::tMode1Register>().setField(7, 1, s); }, -50003, 243}},
                           "qvvor3/tHollinConfigPortBitBanging");
    // 0x10000 is the smallest value that needs 17 bits, one more than field 3 takes.
    expectRefusalsReported({{"field 3 takes 16 bits", [&](tStatus2* s) { fpga.reg<tHollinConfigPortFPGA::tMode1Register>().setField(3, 0x10000, s); }, -50005, 202},
                            {"mode 2 field 4", [&](tStatus2* s) { fpga.reg<tHollinConfigPortFPGA::tMode2Register>().writeField(4, 0, s, false); }, -50003, 485}},
                           "qvvor3/tHollinConfigPortFPGA");
    expectRefusalsReported({{"field 5", [&](tStatus2* s) { i2c.reg<tHollinConfigPortI2C::tMode1Register>().getField(5, s); }, -50003, 247}},
                           "qvvor3/tHollinConfigPortI2C");
}

} // namespace
