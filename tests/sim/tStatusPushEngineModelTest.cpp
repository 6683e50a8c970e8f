// The status-push engine model on its own: its registers, the busy bit after
// a command, and the copies it writes into host memory.

#include "tStatusPushEngineModel.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using nSim::tStatusPushEngineModel;

class StatusPushEngineModel : public testing::Test {
protected:
    // The model reads controller registers through the first callback and writes copy words into
    // host memory through the second, here a map keyed by byte address.
    StatusPushEngineModel()
        : model([this](uint32_t offset, unsigned width) { return readController(offset, width); },
                [this](uint64_t address, uint32_t value) { host[address] = value; })
    {
    }

    // Each read is logged with its width so a test can check which registers the engine read and
    // how wide; unset registers answer 0.
    uint32_t readController(uint32_t offset, unsigned width)
    {
        reads.push_back({offset, width});
        return registers.count(offset) != 0 ? registers[offset] : 0;
    }

    // The words of a group's copy from the table at 0x10000, 16 words per group.
    std::vector<uint32_t> copyOf(unsigned group, unsigned words)
    {
        std::vector<uint32_t> out;
        // Groups are 64 bytes, 16 words, apart in the table, so group 6 starts at 0x10180.
        for (unsigned w = 0; w < words; ++w) out.push_back(host[0x10000 + group * 64 + 4 * w]);
        return out;
    }

    void setUpChangeDetectionGroup()
    {
        // Table address low word; the high word at 0x200C stays 0.
        model.writeRegister(0x2008, 32, 0x10000);
        // Group 6's entries start at 0x24C0; the reads check below shows 0x544 and 0x540 read at
        // 32 bits and 0x548 at 16 bits, and the zero entry ends the list.
        model.writeRegister(0x24C0, 32, 0xC0000544);
        model.writeRegister(0x24C4, 32, 0x80000548);
        model.writeRegister(0x24C8, 32, 0xC0000540);
        model.writeRegister(0x24CC, 32, 0x0);
    }

    std::map<uint32_t, uint32_t> registers{{0x544, 0x12345678}, {0x548, 0xABCDEF}, {0x540, 0x3}};
    std::vector<std::pair<uint32_t, unsigned>> reads;
    std::map<uint64_t, uint32_t> host;
    tStatusPushEngineModel model;
};

TEST_F(StatusPushEngineModel, RegistersReadBackAsTheHardwareDoes)
{
    EXPECT_EQ(model.readRegister(0x2000, 32), 0x0B08u);
    model.setGeometry(4, 16);
    // The two arguments fill the two bytes: 4 in the high byte, 16 (0x10) in the low byte.
    EXPECT_EQ(model.readRegister(0x2000, 32), 0x0410u);
    model.writeRegister(0x2008, 32, 0x89ABC000);
    model.writeRegister(0x200C, 32, 0x1);
    // The high word 1 from 0x200C sits above the low word, giving 0x1'89ABC000.
    EXPECT_EQ(model.tableAddress(), 0x189ABC000ull);
    EXPECT_EQ(model.readRegister(0x2008, 32), 0x89ABC000u);
    EXPECT_TRUE(tStatusPushEngineModel::handles(0x25FC));
    EXPECT_FALSE(tStatusPushEngineModel::handles(0x2600));
    // 0x2204 is refused though it lies below 0x2600, so the range has gaps.
    EXPECT_FALSE(tStatusPushEngineModel::handles(0x2204));
}

TEST_F(StatusPushEngineModel, CopyLayoutHeaderEngineWordValuesTrailer)
{
    setUpChangeDetectionGroup();
    EXPECT_EQ(model.readRegister(0x2118, 32), 3u);   // group 6's count
    // 0x2004 turns the engine on, and 0x2098 (0x2080 + 4 * 6) starts group 6, which writes the
    // first copy at once.
    model.writeRegister(0x2004, 32, 0x1);
    model.writeRegister(0x2098, 32, 0x1);
    EXPECT_TRUE(model.isStarted(6));
    // The 16-bit register gives its low half.
    EXPECT_EQ(copyOf(6, 6), (std::vector<uint32_t>{1, 0, 0x12345678, 0xCDEF, 0x3, 1}));
    EXPECT_EQ(reads, (std::vector<std::pair<uint32_t, unsigned>>{{0x544, 32}, {0x548, 16}, {0x540, 32}}));

    registers[0x540] = 0x1;
    model.push();
    EXPECT_EQ(copyOf(6, 6), (std::vector<uint32_t>{2, 0, 0x12345678, 0xCDEF, 0x1, 2}));
}

TEST_F(StatusPushEngineModel, HeadersCountModulo256AndRestartAtOne)
{
    setUpChangeDetectionGroup();
    model.writeRegister(0x2004, 32, 0x1);
    model.writeRegister(0x2098, 32, 0x1);
    // The start copy plus 255 pushes make 256 copies, and 256 mod 256 gives header 0.
    for (int i = 0; i < 255; ++i) model.push();
    EXPECT_EQ(copyOf(6, 1)[0], 0u);   // 256 copies
    model.push();
    EXPECT_EQ(copyOf(6, 1)[0], 1u);
    model.writeRegister(0x2098, 32, 0x2);
    model.writeRegister(0x2098, 32, 0x1);
    // A continuing count would give 2; a stop and start begins again at 1.
    EXPECT_EQ(copyOf(6, 1)[0], 1u);
}

TEST_F(StatusPushEngineModel, NoCopyWhileTheEngineIsOffOrTheGroupStopped)
{
    setUpChangeDetectionGroup();
    model.writeRegister(0x2098, 32, 0x1);   // engine off
    EXPECT_TRUE(host.empty());
    // With on and off set together, off wins and push writes nothing.
    model.writeRegister(0x2004, 32, 0x3);   // on and off together: off
    model.push();
    EXPECT_TRUE(host.empty());
    model.writeRegister(0x2004, 32, 0x1);
    model.writeRegister(0x2098, 32, 0x3);   // start and stop together: stopped
    model.push();
    EXPECT_TRUE(host.empty());
    EXPECT_EQ(model.copies(6), 0u);
}

TEST_F(StatusPushEngineModel, BusyClearsAfterACommandUnlessHeld)
{
    EXPECT_EQ(model.readRegister(0x2098, 32), 0u);
    model.writeRegister(0x2098, 32, 0x2);
    // Busy reads 1 once after a command, then clears.
    EXPECT_EQ(model.readRegister(0x2098, 32), 1u);
    EXPECT_EQ(model.readRegister(0x2098, 32), 0u);
    model.holdBusy(6, true);
    // Held busy reads 1 on every read until released.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(model.readRegister(0x2098, 32), 1u);
    model.holdBusy(6, false);
    EXPECT_EQ(model.readRegister(0x2098, 32), 0u);
}

TEST_F(StatusPushEngineModel, ATornCopyHasADifferentTrailerOnce)
{
    setUpChangeDetectionGroup();
    model.writeRegister(0x2004, 32, 0x1);
    model.writeRegister(0x2098, 32, 0x1);
    model.tearNextCopy(6);
    model.push();
    const auto torn = copyOf(6, 6);
    // A torn copy's trailer differs from its header; the next push writes a whole copy again.
    EXPECT_NE(torn[0], torn[5]);
    model.push();
    const auto whole = copyOf(6, 6);
    EXPECT_EQ(whole[0], whole[5]);
}

} // namespace
