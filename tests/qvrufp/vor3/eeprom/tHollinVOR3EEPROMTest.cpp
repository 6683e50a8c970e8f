// The SPI EEPROM behind configuration port 0 of the simulated bridge: the
// port's register programming and the window accesses as the trace shows
// them, what the chip receives, byte writes with their busy polling, the
// modes, failures that must lose nothing, and bring-up's load over a
// generated image.

#include "qvrufp/vor3/eeprom/tHollinVOR3EEPROM.h"

#include "nQVRSK/registerWindow.h"
#include "qvrufr/vor3/boardDescriptorTable.h"
#include "standIn/callLog.h"
#include "support/statusReport.h"
#include "support/tEEPROMImageBuilder.h"
#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tSPIEEPROMModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using nQVMERLP100::tHollinVOR3EEPROM;
using nQVTRAW100::tStatus2;
using nQVVOR3100::tConfigPortHelper;
using nTestSupport::tEEPROMImageBuilder;

const char* const kSource = "qvrufp/vor3/eeprom/tHollinVOR3EEPROM";
const nQVMERLR100::tBoardDescriptor* const kRow = nQVMERLR100::kBoardDescriptorTable[1];

// The trace lines of the port's four registers, its window control and
// target, and the window itself (BAR 0x5000 to 0x57FF).
std::vector<std::string> portAndWindow(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const auto space = line.find(' ');
        const uint64_t offset = std::stoull(line.substr(space + 1, 10), nullptr, 16);
        const bool port = offset >= 0x580 && offset < 0x590;
        const bool control = offset == 0xC0 || offset == 0xE0;
        const bool window = offset >= 0x5000 && offset < 0x5800;
        if (port || control || window) out.push_back(line);
    }
    return out;
}

// The image is the test's to look at.
struct tImageViewEEPROM : tHollinVOR3EEPROM {
    using tHollinVOR3EEPROM::tHollinVOR3EEPROM;
    using tHollinVOR3EEPROM::image;
};

class SPIEEPROM : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        helper = std::make_unique<tConfigPortHelper>(bridge.base, &bridge, 0x5000, 0x20000, &status);
        board.bridge().configPorts().plugDevice(0, &chip);
        chip.keepLog(true);   // the tests read what the chip received
        ASSERT_EQ(status.code, 0);
    }
    void TearDown() override
    {
        nStandIn::stopTraceCapture();
        eeprom.reset();
        helper.reset();
        board.bridge().configPorts().plugDevice(0, nullptr);
    }
    std::unique_ptr<tImageViewEEPROM> make(const nQVMERLR100::tDeviceIdentity* identity = nullptr)
    {
        return std::make_unique<tImageViewEEPROM>(helper.get(), kRow, identity, 0x800, 0, status);
    }
    void start() { nStandIn::startTraceCapture(); }
    std::vector<std::string> stop() { return portAndWindow(nStandIn::stopTraceCapture()); }
    static std::vector<uint8_t> content()
    {
        tEEPROMImageBuilder builder;
        return builder.build();
    }

    nSim::tSimulatedBoard board;
    nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x20000};
    nSim::tSPIEEPROMModel chip{board, 0, content()};
    tStatus2 status;
    std::unique_ptr<tConfigPortHelper> helper;
    std::unique_ptr<tImageViewEEPROM> eeprom;
};

TEST_F(SPIEEPROM, OpensReadsSwitchesAndClosesInTheExactSequence)
{
    eeprom = make();
    start();
    eeprom->openForReading(status);
    uint8_t bytes[2] = {};
    eeprom->read(0x120, 2, bytes, status, 1);
    eeprom->openForWriting(status);
    eeprom->close(status);
    eeprom->close(status);   // closed already: nothing
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(stop(), (std::vector<std::string>{
                          // window of 0x800 bytes at 0x5000, enabled, read back
                          "R32 0x000000c0 0x00000000", "W32 0x000000c0 0x0000508b", "R32 0x000000c0 0x0000508b",
                          // bus settings, then read mode and the read-data prefix
                          "W32 0x00000580 0x0507440d",
                          "W32 0x00000584 0x8310c508",
                          "W32 0x0000058c 0x00030000",
                          // two data bytes through the window
                          "R8 0x00005120 0x10", "R8 0x00005121 0x11",
                          // write mode: read mode without address, the status prefix, write mode
                          "W32 0x00000584 0x0000c808",
                          "W32 0x0000058c 0x00050000",
                          "W32 0x00000588 0x0800c008",
                          // close: the window's target cleared
                          "R32 0x000000c0 0x0000508b", "W32 0x000000e0 0x00000000",
                      }));
    EXPECT_EQ(bytes[0], 0x10);
    EXPECT_EQ(bytes[1], 0x11);
    EXPECT_EQ(chip.logText(), (std::vector<std::string>{"03 @0120 -> 10", "03 @0121 -> 11"}));
    // Port 0 went back: an exclusive acquire succeeds.
    EXPECT_NE(helper->acquireSPIPort(0, true, &status), nullptr);
}

TEST_F(SPIEEPROM, EveryByteIsWrittenAloneAfterItsOwnWriteEnable)
{
    eeprom = make();
    chip.setBusyReads(2);
    eeprom->openForWriting(status);
    chip.clearLog();
    start();
    uint8_t bytes[2] = {0x5A, 0x00};   // the image, never loaded, holds 0 at 0x121
    eeprom->write(0x120, 2, bytes, status, 1);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(stop(), (std::vector<std::string>{
                          "W32 0x0000058c 0x00050006", "W8 0x00005000 0x00", "R8 0x00005000 0x02",
                          "W32 0x00000588 0x0810c008", "W32 0x0000058c 0x00050002", "W8 0x00005120 0x5a",
                          "R8 0x00005000 0x01", "R8 0x00005000 0x01", "R8 0x00005000 0x00",
                      }));
    EXPECT_EQ(chip.logText(), (std::vector<std::string>{"06", "05 -> 02", "02 @0120 <- 5a", "05 -> 01",
                                                        "05 -> 01", "05 -> 00"}));
    EXPECT_EQ(chip.byte(0x120), 0x5A);

    // A second byte: the write mode drops its address for the write enable.
    start();
    uint8_t next = 0x77;
    eeprom->write(0x7FF, 1, &next, status, 1);
    EXPECT_EQ(stop(), (std::vector<std::string>{
                          "W32 0x00000588 0x0800c008", "W32 0x0000058c 0x00050006", "W8 0x00005000 0x00",
                          "R8 0x00005000 0x02", "W32 0x00000588 0x0810c008", "W32 0x0000058c 0x00050002",
                          "W8 0x000057ff 0x77", "R8 0x00005000 0x01", "R8 0x00005000 0x01", "R8 0x00005000 0x00",
                      }));

    // Equal data reaches nothing.
    start();
    eeprom->write(0x120, 2, bytes, status, 1);
    EXPECT_TRUE(stop().empty());
    eeprom->close(status);
    EXPECT_EQ(status.code, 0);
}

TEST_F(SPIEEPROM, LoadCommitReloadRoundTrip)
{
    eeprom = make();
    eeprom->load(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(eeprom->getAccessMode(), 2u);
    EXPECT_NE(eeprom->getDeviceSpecificNode(status), nullptr);
    std::vector<uint8_t> image(0x800);
    eeprom->readValue(0, 0x800, image.data(), status, 1);
    EXPECT_EQ(image, chip.content());

    uint8_t levels[3] = {0xA1, 0xA2, 0xA3};
    eeprom->writeValue(0x300, 3, levels, status, 1);
    eeprom->openForWriting(status);
    eeprom->commit(status);
    eeprom->close(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(chip.byte(0x302), 0xA3);

    uint8_t zeros[3] = {};
    eeprom->writeValue(0x300, 3, zeros, status, 1);   // image only, then dropped by the reload
    eeprom->openForReading(status);
    eeprom->reload(status);
    uint8_t back[3] = {};
    eeprom->readValue(0x300, 3, back, status, 1);
    eeprom->close(status);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(levels, levels + 3));
    EXPECT_EQ(status.code, 0);
}

TEST_F(SPIEEPROM, AChipThatStaysBusyEndsTheByteWriteAndTheBytesStayMarked)
{
    eeprom = make();
    eeprom->load(status);
    uint8_t value = 0x42;
    eeprom->writeValue(0x300, 1, &value, status, 1);
    eeprom->openForWriting(status);
    chip.clearLog();
    chip.makeBusy(nSim::tSPIEEPROMModel::kBusyForever);
    eeprom->commit(status);
    EXPECT_REPORTED(status, -50400, kSource, 459u);
    // The write enable went out, then 51 pauses with a status read after each.
    const auto log = chip.logText();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "06 ignored");
    EXPECT_EQ(chip.statusReads(), 52u);
    EXPECT_EQ(log.back(), "05 -> 01");
    tStatus2 probe;
    EXPECT_TRUE(eeprom->image().isAnyChanged(0x300, 0x300, probe));

    // Once the chip is free the same commit writes the byte.
    chip.makeBusy(0);
    tStatus2 again;
    eeprom->commit(again);
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(chip.byte(0x300), 0x42);
    EXPECT_FALSE(eeprom->image().isAnyChanged(0x300, 0x300, again));
    eeprom->close(again);
}

TEST_F(SPIEEPROM, RangesOutsideTheChipNeverReachTheBus)
{
    eeprom = make();
    eeprom->openForWriting(status);
    const struct {
        uint32_t offset;
        uint32_t count;
    } cases[] = {{0x7FF, 2}, {0x800, 1}, {0xFFFFFFFF, 2}, {2, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        uint8_t buffer[4] = {};
        start();
        tStatus2 reading;
        eeprom->read(c.offset, c.count, buffer, reading, 1);
        tStatus2 writing;
        eeprom->write(c.offset, c.count, buffer, writing, 1);
        tStatus2 fetching;
        eeprom->fetch(c.offset, c.count, fetching);
        EXPECT_TRUE(stop().empty()) << c.offset;
        EXPECT_EQ(reading.code, -50007);
        EXPECT_EQ(writing.code, -50007);
        EXPECT_EQ(fetching.code, -50007);
    }
    eeprom->close(status);
}

TEST_F(SPIEEPROM, WrongModesAreRefusedAtTheirLines)
{
    eeprom = make();
    uint8_t byte = 0;
    tStatus2 s1, s2, s3, s4, s5;
    eeprom->read(0, 1, &byte, s1, 1);
    EXPECT_REPORTED(s1, -50009, kSource, 115u);
    eeprom->fetch(0, 1, s2);
    EXPECT_REPORTED(s2, -50009, kSource, 660u);
    eeprom->openForReading(status);
    eeprom->write(0, 1, &byte, s3, 1);
    EXPECT_REPORTED(s3, -50009, kSource, 154u);
    eeprom->commit(s4);
    EXPECT_REPORTED(s4, -50012, kSource, 217u);
    eeprom->openForWriting(status);
    eeprom->reload(s5);
    EXPECT_REPORTED(s5, -50009, kSource, 198u);

    // A read in the write mode goes through the read mode and comes back.
    chip.clearLog();
    eeprom->read(0x10, 1, &byte, status, 1);
    EXPECT_EQ(eeprom->getAccessMode(), 1u);
    EXPECT_EQ(chip.logText(), (std::vector<std::string>{"03 @0010 -> 40"}));
    eeprom->close(status);
    EXPECT_EQ(status.code, 0);
}

TEST_F(SPIEEPROM, AWindowThatCannotOpenFailsTheOpenAndGivesThePortBack)
{
    eeprom = make();
    board.bridge().configPorts().setWindowEnableStuckOff(0, true);
    for (bool writing : {false, true}) {
        tStatus2 opening;
        opening.code = 200046;   // a warning the caller held
        start();
        if (writing) eeprom->openForWriting(opening);
        else eeprom->openForReading(opening);
        const auto trace = stop();
        EXPECT_EQ(opening.code, -50152);
        EXPECT_EQ(eeprom->getAccessMode(), 2u);
        // Nothing of the port was programmed.
        for (const std::string& line : trace) EXPECT_EQ(line.find("0x0000058"), std::string::npos) << line;
        // The port went back to the helper.
        tStatus2 probe;
        helper->releasePort(0, &probe);
        EXPECT_EQ(probe.code, -50150);
    }
    uint8_t byte = 0;
    tStatus2 reading;
    eeprom->read(0, 1, &byte, reading, 1);
    EXPECT_EQ(reading.code, -50009);
}

TEST_F(SPIEEPROM, AWindowWithoutMemoryFailsTheOpenAndGivesThePortBack)
{
    eeprom = make();
    tStatus2 opening;
    {
        nStandIn::tFailureSpan fail(nStandIn::tFailKind::platformAllocation, 1);
        eeprom->openForReading(opening);
    }
    EXPECT_EQ(opening.code, -50352);
    EXPECT_EQ(eeprom->getAccessMode(), 2u);
    tStatus2 probe;
    helper->releasePort(0, &probe);
    EXPECT_EQ(probe.code, -50150);
    // The next open finds the window free again.
    eeprom->openForReading(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(eeprom->getAccessMode(), 0u);
}

TEST_F(SPIEEPROM, APortHeldElsewhereLeavesTheModeAndThePortAlone)
{
    eeprom = make();
    ASSERT_NE(helper->acquireSPIPort(0, false, &status), nullptr);
    for (bool writing : {false, true}) {
        tStatus2 opening;
        if (writing) eeprom->openForWriting(opening);
        else eeprom->openForReading(opening);
        EXPECT_EQ(opening.code, -50150);
        EXPECT_EQ(eeprom->getAccessMode(), 2u);
    }
    // The other holder keeps the port.
    helper->releasePort(0, &status);
    EXPECT_EQ(status.code, 0);
}

TEST_F(SPIEEPROM, AFailedLoadLeavesNothingOpen)
{
    // A chip that answers no read: the image is all ones and holds no node list.
    chip.makeBusy(nSim::tSPIEEPROMModel::kBusyForever);
    eeprom = make();
    eeprom->load(status);
    EXPECT_TRUE(status.isFatal());
    EXPECT_EQ(eeprom->getAccessMode(), 2u);
    tStatus2 probe;
    EXPECT_NE(helper->acquireSPIPort(0, true, &probe), nullptr);
    EXPECT_EQ(probe.code, 0);
}

TEST_F(SPIEEPROM, DestructionClosesAnEEPROMLeftOpen)
{
    eeprom = make();
    eeprom->openForReading(status);
    start();
    eeprom.reset();
    EXPECT_EQ(stop(), (std::vector<std::string>{"R32 0x000000c0 0x0000508b", "W32 0x000000e0 0x00000000"}));
    EXPECT_NE(helper->acquireSPIPort(0, true, &status), nullptr);
    EXPECT_EQ(status.code, 0);
}

// The row with the CRC regions switched on (only the pointer's presence counts).
struct tRegionRow {
    tRegionRow() : row(*kRow) { row.regionTableDescriptor = reinterpret_cast<const nQVMERLR100::tRegionTableDescriptor*>(&marker); }
    int marker = 0;
    nQVMERLR100::tBoardDescriptor row;
};

TEST_F(SPIEEPROM, NeverWrittenRegionCRCsReachTheChipAtLoadAndFollowWrites)
{
    tRegionRow regions;
    tEEPROMImageBuilder builder;
    builder.enableRegions();
    std::vector<uint8_t> image = builder.build();
    image[0x206] = 0xFF;   // region 1's CRC (4 data bytes from 0x202)
    image[0x207] = 0xFF;
    for (uint32_t i = 0; i < image.size(); ++i) chip.setByte(i, image[i]);
    eeprom = std::make_unique<tImageViewEEPROM>(helper.get(), &regions.row, nullptr, 0x800, 0, status);
    eeprom->load(status);
    ASSERT_EQ(status.code, 0);
    const uint8_t region1[4] = {1, 2, 3, 4};
    const uint16_t first = tEEPROMImageBuilder::crc(region1, 4);
    EXPECT_EQ(chip.byte(0x206), first & 0xFF);
    EXPECT_EQ(chip.byte(0x207), first >> 8);
    EXPECT_EQ(eeprom->getAccessMode(), 2u);

    // From then on the CRCs are kept: a write inside a region, by the same
    // EEPROM that first programmed them, rewrites that region's CRC.
    eeprom->openForWriting(status);
    uint8_t b = 0x64;   // "abc" becomes "adc"
    eeprom->write(0x243, 1, &b, status, 1);
    eeprom->close(status);
    ASSERT_EQ(status.code, 0);
    const uint8_t adc[3] = {0x61, 0x64, 0x63};
    const uint16_t second = tEEPROMImageBuilder::crc(adc, 3);
    EXPECT_EQ(chip.byte(0x245), second & 0xFF);
    EXPECT_EQ(chip.byte(0x246), second >> 8);

    // The next load finds every region as its CRC says.
    eeprom = std::make_unique<tImageViewEEPROM>(helper.get(), &regions.row, nullptr, 0x800, 0, status);
    eeprom->load(status);
    EXPECT_EQ(status.code, 0);
}

// Two users bracket their writes on one EEPROM from two threads: each
// bracket is exclusive, so no close ends the other's bracket and every
// write lands.
TEST_F(SPIEEPROM, BracketsOfTwoThreadsDoNotInterleave)
{
    eeprom = make();
    int32_t codes[2] = {};
    auto user = [this, &codes](unsigned index) {
        for (unsigned round = 1; round <= 20; ++round) {
            tStatus2 local;
            eeprom->openForWriting(local);
            uint8_t value = static_cast<uint8_t>(round * 2 + index);
            eeprom->write(0x300 + index, 1, &value, local, 1);
            uint8_t back = 0;
            eeprom->read(0x300 + index, 1, &back, local, 1);
            if (local.isNotFatal() && back != value) local.code = -1;
            tStatus2 closing;
            eeprom->close(closing);
            local.assign(closing);
            if (local.isFatal() && codes[index] == 0) codes[index] = local.code;
        }
    };
    std::thread first(user, 0);
    std::thread second(user, 1);
    first.join();
    second.join();
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(chip.byte(0x300), 40);
    EXPECT_EQ(chip.byte(0x301), 41);
    EXPECT_EQ(eeprom->getAccessMode(), 2u);
}

class tSimulatedNode final : public iDeviceTreeNode {
public:
    uint32_t getDeviceFlags(uint32_t, uint32_t) override { return 0; }
    iBusDevice* acquireBusDevice(int32_t*) override { return nullptr; }
    void releaseBusDevice(iBusDevice**, uint32_t) override {}
    uint32_t getU32Attribute(uint32_t, int32_t*) override { return 0; }
    uint32_t getFourCharAttribute(uint32_t, int32_t*) override { return kSimulatedDeviceCode; }
};

TEST_F(SPIEEPROM, ASimulatedIdentityTouchesNoHardware)
{
    tSimulatedNode node;
    nQVMERLR100::tDeviceIdentity identity;
    identity.initialize(nullptr, 0, &node, kRow, status);
    ASSERT_EQ(identity.isSimulated(), 1u);
    eeprom = make(&identity);
    start();
    eeprom->load(status);
    eeprom->openForReading(status);
    uint8_t bytes[4] = {1, 2, 3, 4};
    eeprom->read(0x120, 4, bytes, status, 1);
    eeprom->reload(status);
    eeprom->openForWriting(status);
    eeprom->write(0x120, 4, bytes, status, 1);
    eeprom->commit(status);
    eeprom->close(status);
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(chip.log().empty());
}

} // namespace
