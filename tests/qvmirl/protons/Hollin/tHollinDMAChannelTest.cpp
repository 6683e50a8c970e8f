// The bridge DMA channel driver: where it finds its block, and the exact
// register sequences of reset, start, limit, enables and configuration, read
// from the register trace over a window with the channel model behind it.

#include "qvmirl/protons/Hollin/tHollinDMAChannel.h"

#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"
#include "support/dmaChannelWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;
using nQVMERLR100::nQVMIRL000::tHollinDMAChannel;
using tLines = std::vector<std::string>;

class HollinDMAChannel : public testing::Test {
protected:
    // Every test starts from a clean nStandIn state with no capture running.
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override
    {
        // Stops capture in case a test failed between starting and stopping it.
        nStandIn::stopTraceCapture();
        nStandIn::resetAll();
    }

    // Declared before bridge so it is constructed first; bridge's initializer needs window.base().
    nTestSupport::tDMAChannelWindow window;
    tHollinBridgeRegisters bridge{window.base(), 0x3000};
};

TEST_F(HollinDMAChannel, FindsItsBlockFromTheBridgeLayoutAndResets)
{
    nStandIn::startTraceCapture();
    // The constructor reads two bridge registers (0x0c gives 0x80000, 0x1c gives 0x2000), places
    // channel 3 at 0x2000 + 3 × 0x100 = 0x2300, then writes the reset sequence to block offsets
    // 0x54 and 0x58.
    tHollinDMAChannel channel3(&bridge, 3);
    const tLines trace = nStandIn::stopTraceCapture();
    EXPECT_EQ(trace, (tLines{"R32 0x0000000c 0x00080000", "R32 0x0000001c 0x00002000", "W32 0x00002354 0x00000001",
                             "W32 0x00002358 0x00000002", "W32 0x00002354 0x00000002"}));
    EXPECT_EQ(channel3.getBlock(), window.base() + 0x2300);
    EXPECT_EQ(channel3.getStride(), 0x100u);
    EXPECT_FALSE(channel3.isLinked());
    EXPECT_EQ(window.model.resets(3), 1u);

    tHollinDMAChannel channel15(&bridge, 15);
    // Same layout: 0x2000 + 15 × 0x100 = 0x2F00.
    EXPECT_EQ(channel15.getBlock(), window.base() + 0x2F00);
}

TEST_F(HollinDMAChannel, AFailedStatusLeavesTheChannelUntouched)
{
    auto status = nQVMIRLS100::makeShortStatus();
    status.code = -1;
    nStandIn::startTraceCapture();
    // With a failed status passed in, the constructor makes no register access and leaves the
    // block at 0.
    tHollinDMAChannel channel(&bridge, 2, status);
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    EXPECT_EQ(channel.getChannelNumber(), 2);
    EXPECT_EQ(channel.getBlock(), 0u);

    // Without a block every register operation does nothing: none may reach
    // the addresses near 0 that the missing block would give.
    channel.reset();
    channel.deactivate();
    channel.reactivate();
    channel.startWithLink({0x1000, 0x40}, true);
    channel.setLimit(0x200);
    // Reads without a block return 0 instead of touching a register.
    EXPECT_EQ(channel.readPosition(), 0u);
    channel.setInterruptEnables(tHollinDMAChannel::kInterruptEnableBits);
    channel.configure(0xFFFFFFFF, 1, 2, 3, 4);
    channel.writeCommand(tHollinDMAChannel::kStart);
    EXPECT_EQ(channel.readStatus(), 0u);
    EXPECT_FALSE(channel.isLinked());
    EXPECT_EQ(channel.getEnableMask(), 0u);
}

TEST_F(HollinDMAChannel, StartWritesLinkThenSizeThenCommand)
{
    tHollinDMAChannel channel(&bridge, 1);
    // The flag only changes the command value written last at block offset 0x58 (0x5 with it, 0x1
    // without), after the 64-bit link address at 0x48 and the size at 0x50; channel 1's block is
    // 0x2100.
    for (bool flag : {false, true}) {
        nStandIn::startTraceCapture();
        channel.startWithLink({0x123456789A0ull, 0x40}, flag);
        const tLines trace = nStandIn::stopTraceCapture();
        EXPECT_EQ(trace, (tLines{"W64 0x00002148 0x00000123456789a0", "W32 0x00002150 0x00000040",
                                 flag ? "W32 0x00002158 0x00000005" : "W32 0x00002158 0x00000001"}));
        EXPECT_TRUE(channel.isLinked());
    }
    EXPECT_TRUE(window.model.isRunning(1));
    EXPECT_EQ(window.model.startedAt(1), 0x123456789A0ull);
    // The test expects bit 0x4000 in the status the model reports after a start.
    EXPECT_EQ(channel.readStatus() & 0x4000, 0x4000u);
}

TEST_F(HollinDMAChannel, LimitAndPosition)
{
    tHollinDMAChannel channel(&bridge, 0);
    nStandIn::startTraceCapture();
    // Writes the 64-bit limit at offset 0x90, then 0x02000000 to the command register at 0x58.
    channel.setLimit(0x1000);
    // The position is set in the model, so readPosition must read it from the 64-bit register at
    // offset 0xa0.
    window.model.setPosition(0, 0x880);
    EXPECT_EQ(channel.readPosition(), 0x880u);
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tLines{"W64 0x00002090 0x0000000000001000", "W32 0x00002058 0x02000000",
                      "R64 0x000020a0 0x0000000000000880"}));
    EXPECT_EQ(window.model.limit(0), 0x1000u);
}

TEST_F(HollinDMAChannel, InterruptEnablesKeepTheOtherControlBits)
{
    tHollinDMAChannel channel(&bridge, 0);
    nStandIn::startTraceCapture();
    // Reads control at 0x54 (0x2 after the reset) and writes the enables combined with those bits.
    channel.setInterruptEnables(0x0E008000);
    channel.setInterruptEnables(0x0E008000);   // unchanged: no access at all
    // Masked to 0x0E008000, equal to the cached mask, so this call makes no access either; the
    // last read and write in the trace come from the call with 0, which writes back only 0x2.
    channel.setInterruptEnables(0x0E008003);   // reset bits are not enables
    channel.setInterruptEnables(0);
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tLines{"R32 0x00002054 0x00000002", "W32 0x00002054 0x0e008002", "R32 0x00002054 0x0e008002",
                      "W32 0x00002054 0x00000002"}));
    EXPECT_EQ(channel.getEnableMask(), 0u);
}

TEST_F(HollinDMAChannel, ConfigureReadsControlFirstThenWritesTheSelectedRegisters)
{
    tHollinDMAChannel channel(&bridge, 0);
    struct {
        uint32_t bits;
        tLines trace;
    } const cases[] = {
        {0x0, {"R32 0x00002054 0x00000002", "W32 0x00002054 0x00000002"}},
        {0x40000,
         {"R32 0x00002054 0x00000002", "W32 0x00002030 0x0000000c", "W64 0x00002028 0x000000000000000b",
          "W32 0x00002054 0x00040002"}},
        {0x800000,
         {"R32 0x00002054 0x00040002", "W64 0x00002020 0x000000000000000a", "W32 0x00002034 0x0000000d",
          "W32 0x00002054 0x00800002"}},
    };
    for (const auto& c : cases) {
        nStandIn::startTraceCapture();
        // Bit 0x40000 writes 0xC at 0x30 and 0xB at 0x28; bit 0x800000 writes 0xA at 0x20 and 0xD
        // at 0x34; control is written last, and in the third case 0x40000 is replaced by 0x800000.
        channel.configure(c.bits, 0xC, 0xA, 0xD, 0xB);
        EXPECT_EQ(nStandIn::stopTraceCapture(), c.trace) << c.bits;
    }
}

TEST_F(HollinDMAChannel, OnlyAnEndingStatusUnlinks)
{
    tHollinDMAChannel channel(&bridge, 0);
    channel.startWithLink({0x1000, 8}, false);
    // 0x2000000 is not an ending status, so the channel stays linked.
    channel.noteInterruptStatus(0x2000000);
    EXPECT_TRUE(channel.isLinked());
    channel.deactivate();   // a stop leaves the flag to the next ending status
    EXPECT_TRUE(channel.isLinked());
    // Each of these three values ends the transfer and clears the linked flag.
    for (uint32_t ending : {0x8000u, 0x4000000u, 0x8000000u}) {
        channel.startWithLink({0x1000, 8}, false);
        channel.noteInterruptStatus(ending);
        EXPECT_FALSE(channel.isLinked()) << ending;
    }
    channel.startWithLink({0x1000, 8}, false);
    // Unlike deactivate, reactivate clears the linked flag itself.
    channel.reactivate();
    EXPECT_FALSE(channel.isLinked());
}

} // namespace
