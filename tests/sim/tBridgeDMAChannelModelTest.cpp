// The bridge DMA channel model on its own: which offsets are its, reset,
// start and stop with the running status bit, the limit and position in the
// memory behind the 64-bit registers, and an ending chain.

#include "tBridgeDMAChannelModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using nSim::tBridgeDMAChannelModel;

// Each test gets a fresh model with eight channels, so channel 7 is the last one whose offsets it
// claims.
class BridgeDMAChannelModel : public testing::Test {
protected:
    // The model reads and writes its 64-bit registers in this buffer, so the test sets and checks
    // them with store64 and load64 instead of register calls.
    BridgeDMAChannelModel() { model.bindMemory(reinterpret_cast<volatile unsigned char*>(memory.data())); }

    // memcpy places the value at any byte offset without alignment or aliasing concerns; offset
    // plus 8 must stay within the 0x3000-byte buffer.
    void store64(uint32_t offset, uint64_t value) { std::memcpy(reinterpret_cast<char*>(memory.data()) + offset, &value, 8); }
    uint64_t load64(uint32_t offset)
    {
        uint64_t value = 0;
        std::memcpy(&value, reinterpret_cast<char*>(memory.data()) + offset, 8);
        return value;
    }

    // 0x3000 bytes cover every offset used here, up to channel 7's words near 0x2700.
    std::vector<uint64_t> memory = std::vector<uint64_t>(0x3000 / 8, 0);
    tBridgeDMAChannelModel model{8};
};

TEST_F(BridgeDMAChannelModel, OwnsTheThirtyTwoBitRegistersOfItsChannels)
{
    // Channels are 0x100 apart from 0x2050, so 0x2760 is channel 7's 0x60 register.
    for (uint32_t offset : {0x2050u, 0x2054u, 0x2058u, 0x2060u, 0x2760u}) EXPECT_TRUE(model.handles(offset)) << offset;
    // 0x2860 would be channel 8, past the eight channels; 0x2048, 0x2090 and 0x20A0 lie outside
    // channel 0's 32-bit registers.
    for (uint32_t offset : {0x2048u, 0x2090u, 0x20A0u, 0x2860u, 0x1FFCu, 0x0Cu}) EXPECT_FALSE(model.handles(offset)) << offset;
}

TEST_F(BridgeDMAChannelModel, StartRunsOnTheLinkAndStopEnds)
{
    // Channel 3's link address lives in memory at 0x2348, where startedAt reads it once the
    // channel starts.
    store64(0x2348, 0xABC000);
    model.writeRegister(0x2350, 32, 0x40);
    model.writeRegister(0x2358, 32, 5);
    EXPECT_TRUE(model.isRunning(3));
    EXPECT_EQ(model.startedAt(3), 0xABC000u);
    EXPECT_EQ(model.linkSize(3), 0x40u);
    EXPECT_EQ(model.readRegister(0x2360, 32), 0x4000u);
    EXPECT_EQ(model.readRegister(0x2358, 32), 0u);   // commands clear themselves
    model.writeRegister(0x2358, 32, 2);
    EXPECT_FALSE(model.isRunning(3));
    EXPECT_EQ(model.readRegister(0x2360, 32), 0u);
}

TEST_F(BridgeDMAChannelModel, ResetLimitPositionAndEndOfChain)
{
    // Channel 1's registers sit at 0x2150, 0x100 above channel 0's.
    model.writeRegister(0x2158, 32, 1);
    model.writeRegister(0x2154, 32, 1);   // reset
    EXPECT_FALSE(model.isRunning(1));
    EXPECT_EQ(model.resets(1), 1u);
    // A value other than 1 in 0x2154 is kept and read back; the reset count stays at 1.
    model.writeRegister(0x2154, 32, 0x0E008002);
    EXPECT_EQ(model.readRegister(0x2154, 32), 0x0E008002u);

    store64(0x2190, 0x1000);
    // This command takes the limit from memory at 0x2190, so the value stored just before is what
    // limit returns.
    model.writeRegister(0x2158, 32, 0x2000000);
    EXPECT_EQ(model.limit(1), 0x1000u);
    // setPosition writes into memory at 0x21A0 rather than into a 32-bit register.
    model.setPosition(1, 0x880);
    EXPECT_EQ(load64(0x21A0), 0x880u);

    model.writeRegister(0x2158, 32, 1);
    EXPECT_EQ(model.endChain(1), 0x8000u);
    EXPECT_FALSE(model.isRunning(1));
    EXPECT_EQ(model.readRegister(0x2160, 32), 0x8000u);
}

} // namespace
