// The simulated board's register window as the kernel layer sees it: the
// bridge identity, read and write views, hooks, the trace, the interrupt and
// the block models.

#include "tBridgeModel.h"
#include "tControllerModel.h"
#include "tSimulatedBoard.h"
#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/registerWindow.h"
#include "platform/tStandInFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using nSim::tSimulatedBoard;

namespace {

// Every test gets its own board, so views, hooks and controller state start fresh.
class SimulatedBoard : public tStandInFixture {
protected:
    volatile void* at(uint64_t offset) { return board_.window() + offset; }
    tSimulatedBoard board_;
};

} // namespace

TEST_F(SimulatedBoard, TheBridgeAnswersWhatBringUpReads)
{
    // The first identity word; the other board variant answers the same value.
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x0)), 0xC0107AD0u);
    // 17 means a register space of 2^17 = 128 KiB.
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x1090)) & 0x1F, 17u) << "log2 of the bridge's register space";
    const uint32_t layout = nQVRSK100_memoryRead32(at(0xC));
    // The 4-bit field holds log2 of the channel count: 2^4 = 16.
    EXPECT_EQ((layout >> 20) & 0xF, 4u) << "sixteen DMA channels";
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x1C)), 0x2000u);

    // Identity registers are read-only: a write is seen in the write view only.
    nQVRSK100_memoryWrite32(at(0x0), 0);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x0)), 0xC0107AD0u);
    // The write view keeps the 0 written, while the read view keeps the identity.
    EXPECT_EQ(board_.writeView(0x0, 32), 0u);
    EXPECT_TRUE(board_.wasWritten(0x0));
}

TEST_F(SimulatedBoard, VariantsDifferInSubsystemId)
{
    tSimulatedBoard pxie(tSimulatedBoard::tVariant::pxie8823);
    EXPECT_EQ(board_.pciSubsystemId(), 0x7326u);
    EXPECT_EQ(pxie.pciSubsystemId(), 0x7A77u);
    EXPECT_STREQ(board_.name(), "PCIe-8823");
    EXPECT_STREQ(pxie.name(), "PXIe-8823");
    EXPECT_EQ(nQVRSK100_memoryRead32(pxie.window()), 0xC0107AD0u);
}

TEST_F(SimulatedBoard, PlainRegistersReadBackAndSeparateViewsDoNot)
{
    nQVRSK100_memoryWrite32(at(0x20100), 0x11223344);
    nQVRSK100_memoryWrite8(at(0x20101), 0xAA);
    // A byte write replaces only its lane: byte 1 of 0x11223344 is 0x33, so writing 0xAA there
    // gives 0x1122AA44.
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x20100)), 0x1122AA44u);
    EXPECT_EQ(nQVRSK100_memoryRead16(at(0x20102)), 0x1122u);

    // After this the offset keeps its read and write values apart; without it the write below
    // would read back 5.
    board_.separateViews(0x40200);
    board_.setReadView(0x40200, 32, 0x0000BEEF);
    nQVRSK100_memoryWrite32(at(0x40200), 0x5);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x40200)), 0xBEEFu) << "the read view is the read-only register";
    EXPECT_EQ(board_.writeView(0x40200, 32), 0x5u) << "the write view is the write-only register";
    // Only the written offset is marked; its neighbour four bytes up is not.
    EXPECT_FALSE(board_.wasWritten(0x40204));

    // 64-bit loads reach the read view directly.
    board_.setReadView(0x20300, 32, 0x89ABCDEF);
    board_.setReadView(0x20304, 32, 0x01234567);
    // The two 32-bit read views join little-endian, the word at 0x20300 forming the low half.
    EXPECT_EQ(*reinterpret_cast<volatile uint64_t*>(board_.window() + 0x20300), 0x0123456789ABCDEFULL);
}

TEST_F(SimulatedBoard, HooksGiveAnOffsetItsBehaviour)
{
    // A command register whose bits clear themselves, and a counter that moves per read.
    board_.onWrite(0x20400, [](tSimulatedBoard& board, uint64_t offset, unsigned width, uint32_t value) {
        // The hook stores the written value with bit 0 cleared into the read view, so writing 0x3
        // reads back 0x2 while the write view keeps 0x3.
        board.setReadView(offset, width, value & ~0x1u);
    });
    uint32_t reads = 0;
    // The counter is captured by reference; each read through the window runs the hook and returns
    // the next count.
    board_.onRead(0x20404, [&reads](tSimulatedBoard&, uint64_t, unsigned) { return ++reads; });

    nQVRSK100_memoryWrite32(at(0x20400), 0x3);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x20400)), 0x2u);
    EXPECT_EQ(board_.writeView(0x20400, 32), 0x3u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x20404)), 1u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x20404)), 2u);
    EXPECT_EQ(board_.readView(0x20404, 32), 0u) << "views do not run hooks";
}

TEST_F(SimulatedBoard, TheTraceHasOneLinePerWindowAccessInOrder)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // Lines go both to this file and to the capture started next, and the two are compared at the
    // end.
    nStandIn::setTraceFile(file);
    nStandIn::startTraceCapture();
    nQVRSK100_memoryWrite32(at(0x20534), 0xFF);
    nQVRSK100_memoryWrite16(at(0x40002), 0xA);
    nQVRSK100_memoryWrite8(at(0x5FFFF), 0x7);
    (void)nQVRSK100_memoryRead8(at(0x5FFFF));
    (void)nQVRSK100_memoryRead32(at(0x0));
    uint32_t plain = 0;
    // An address outside the window is written directly and leaves no trace line.
    nQVRSK100_memoryWrite32(&plain, 1); // plain memory: not part of the trace
    const std::vector<std::string> captured = nStandIn::stopTraceCapture();
    nStandIn::setTraceFile(nullptr);

    // Each line holds the kind and width, the 8-digit hex offset and the value padded to the
    // access width.
    const std::vector<std::string> expected{
        "W32 0x00020534 0x000000ff", "W16 0x00040002 0x000a", "W8 0x0005ffff 0x07",
        "R8 0x0005ffff 0x07",        "R32 0x00000000 0xc0107ad0",
    };
    EXPECT_EQ(captured, expected);
    EXPECT_EQ(plain, 1u);

    std::rewind(file);
    std::vector<std::string> written;
    char line[64];
    while (std::fgets(line, sizeof line, file) != nullptr) written.emplace_back(line, std::strcspn(line, "\n"));
    std::fclose(file);
    EXPECT_EQ(written, expected);
}

TEST_F(SimulatedBoard, TheInterruptReachesThePrimaryEntryThenTheSecondary)
{
    // A resolver that records its name on each call and returns whether it claims the interrupt.
    struct tEntry : iBusInterruptResolver {
        tEntry(const char* n, bool claim) : name(n), claims(claim) {}
        bool handleBusInterrupt(void*) override
        {
            nStandIn::record(name);
            return claims;
        }
        const char* name;
        bool claims;
    };
    tEntry primary("primary", true);
    tEntry secondary("secondary", false);
    // Before registration there is no entry, so raising returns false.
    EXPECT_FALSE(board_.raiseInterrupt()) << "nothing registered";

    int32_t code = 0;
    iBusDevice* bus = board_.deviceNode().acquireBusDevice(&code);
    ASSERT_NE(bus, nullptr);
    void* handle = bus->registerInterrupt(0, 0, &primary, &secondary, &code);
    ASSERT_NE(handle, nullptr);
    nStandIn::startRecording();
    // When the primary entry claims, the secondary runs after it and raising returns true, hence
    // the recorded order primary, secondary, primary.
    EXPECT_TRUE(board_.raiseInterrupt());
    primary.claims = false; // not ours: the secondary entry does not run
    EXPECT_FALSE(board_.raiseInterrupt());
    const tNames names = stopAndNames();
    EXPECT_EQ(names, (tNames{"primary", "secondary", "primary"}));

    bus->unregisterInterrupt(&handle, 0);
    // Unregistering clears the caller's handle, and later raises reach no entry.
    EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(board_.raiseInterrupt());
    board_.deviceNode().releaseBusDevice(&bus, 0);
}

// Each controller owns its own blocks: what a test does to one controller's
// block is not seen at the other's.
TEST_F(SimulatedBoard, EachControllerOwnsItsBlocks)
{
    // Controllers lie 0x20000 apart in the window.
    EXPECT_EQ(board_.controller(0).base(), 0x20000u);
    EXPECT_EQ(board_.controller(1).base(), 0x40000u);
    // Both controllers reach the one bridge of the board.
    EXPECT_EQ(&board_.controller(1).bridge(), &board_.bridge());
    board_.controller(1).digitalInput().drivePortLines(0x0F0F0F0F);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x40530)), 0x0F0F0F0Fu);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x20530)), 0u);
    EXPECT_EQ(board_.controller(0).digitalInput().portLines(), 0u);
    board_.controller(0).boardServices().setSignature(0x0B5E5157);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x20060)), 0x0B5E5157u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x40060)), 0u);
}

using SimulatedBoardDeathTest = SimulatedBoard;

TEST_F(SimulatedBoardDeathTest, AnAccessThatRunsPastTheWindowEndStops)
{
    // The window ends at 0x60000: a 4-byte write at 0x5FFFE would run 2 bytes past it, while a
    // 1-byte access at 0x5FFFF fits.
    EXPECT_DEATH(nQVRSK100_memoryWrite32(at(0x5FFFE), 1), "crosses the end of a register window");
    EXPECT_DEATH((void)nQVRSK100_memoryRead16(at(0x5FFFF)), "crosses the end of a register window");
}

TEST_F(SimulatedBoardDeathTest, AControllerTheBoardDoesNotHaveStops)
{
    // The board has controllers 0 and 1 only.
    EXPECT_DEATH(board_.controller(2), "controller 2 does not exist");
}
