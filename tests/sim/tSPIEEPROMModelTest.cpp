// The simulated SPI EEPROM's instruction log: kept only while a test asks
// for it, so that a chip read thousands of times on every board start holds
// no more memory than its content.

#include "tSPIEEPROMModel.h"
#include "tSimulatedBoard.h"
#include "nQVRSK/nQVRSK.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SPIEEPROMModel, KeepsItsLogOnlyWhileAsked)
{
    nSim::tSimulatedBoard board;
    nSim::tSPIEEPROMModel chip(board, 0, {0x5A, 0x5B});
    // Port 0 in read mode: eleven address bits, the read-data prefix.
    nQVRSK100_memoryWrite32(board.window() + 0x584, 11u << 16);
    nQVRSK100_memoryWrite32(board.window() + 0x58C, 0x03u << 16);

    const std::size_t held = chip.heldBytes();
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(chip.readRegister(0, 8), 0x5Au) << i;
    EXPECT_TRUE(chip.log().empty());
    EXPECT_EQ(chip.heldBytes(), held);

    chip.keepLog(true);
    EXPECT_EQ(chip.readRegister(1, 8), 0x5Bu);
    chip.keepLog(false);
    EXPECT_EQ(chip.readRegister(0, 8), 0x5Au);
    EXPECT_EQ(chip.logText(), (std::vector<std::string>{"03 @0001 -> 5b"}));
    chip.clearLog();
    EXPECT_TRUE(chip.log().empty());

    // Writes likewise: port 0's write prefix is register 3's low byte.
    nQVRSK100_memoryWrite32(board.window() + 0x588, 11u << 16);
    const auto writeByte = [&](uint32_t address, uint8_t value) {
        nQVRSK100_memoryWrite32(board.window() + 0x58C, (0x03u << 16) | nSim::tSPIEEPROMModel::kWriteEnable);
        chip.writeRegister(0, 8, 0);
        nQVRSK100_memoryWrite32(board.window() + 0x58C, (0x03u << 16) | nSim::tSPIEEPROMModel::kWriteData);
        chip.writeRegister(address, 8, value);
    };
    const std::size_t heldBeforeWrites = chip.heldBytes();
    for (int i = 0; i < 1000; ++i) writeByte(1, static_cast<uint8_t>(i));
    EXPECT_TRUE(chip.log().empty());
    EXPECT_EQ(chip.heldBytes(), heldBeforeWrites);
    EXPECT_EQ(chip.readRegister(1, 8), 0xE7u);   // the last of them, 999 & 0xFF, landed

    chip.keepLog(true);
    writeByte(0, 0x42);
    chip.keepLog(false);
    writeByte(0, 0x43);
    EXPECT_EQ(chip.logText(), (std::vector<std::string>{"06", "02 @0000 <- 42"}));
}
