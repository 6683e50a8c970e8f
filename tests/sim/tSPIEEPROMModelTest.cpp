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
}
