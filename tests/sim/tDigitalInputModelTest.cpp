// The simulated board's digital-input blocks: the static input register
// answers the port-line levels a test drives, per controller, and the offsets
// where a read register and a write register share bytes keep their views
// apart.

#include "tControllerModel.h"
#include "tDigitalInputModel.h"
#include "tSimulatedBoard.h"
#include "nQVRSK/nQVRSK.h"
#include "platform/tStandInFixture.h"

#include <gtest/gtest.h>

using nSim::tDigitalInputModel;
using nSim::tSimulatedBoard;

namespace {

// Digital-input blocks at 0x530 of each controller's register space.
constexpr uint64_t kBlock[2] = {0x20530, 0x40530};

class DigitalInputModel : public tStandInFixture {
protected:
    volatile void* at(uint64_t offset) { return board_.window() + offset; }
    tDigitalInputModel& model(unsigned controller) { return board_.controller(controller).digitalInput(); }
    tSimulatedBoard board_;
};

} // namespace

TEST_F(DigitalInputModel, TheStaticInputAnswersTheDrivenLevelsOfEachController)
{
    EXPECT_EQ(model(0).blockBase(), kBlock[0]);
    EXPECT_EQ(model(1).blockBase(), kBlock[1]);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[0])), 0u) << "no line driven high at power-up";

    model(0).drivePortLines(0x80FF0001);
    model(1).drivePortLines(0x12345678);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[0])), 0x80FF0001u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[1])), 0x12345678u);
    // Narrower reads see their lanes.
    EXPECT_EQ(nQVRSK100_memoryRead8(at(kBlock[0] + 3)), 0x80u);
    EXPECT_EQ(nQVRSK100_memoryRead16(at(kBlock[1] + 2)), 0x1234u);

    model(0).drivePortLine(31, false);
    model(0).drivePortLine(4, true);
    EXPECT_EQ(model(0).portLines(), 0x00FF0011u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[0])), 0x00FF0011u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[1])), 0x12345678u);
}

TEST_F(DigitalInputModel, WritesAtSharedOffsetsReachOnlyTheWriteView)
{
    model(1).drivePortLines(0xA5A5A5A5);
    board_.setReadView(kBlock[1] + 0x10, 32, 0x2);   // change-detection status: overflow
    board_.setReadView(kBlock[1] + 0x30, 32, 0x00010000);   // timing engine's Status 1
    // DMA select and personality bytes, mode, mask enable, the edge enables,
    // the timing engine's command and Mode 1.
    nQVRSK100_memoryWrite8(at(kBlock[1] + 0x00), 0x8F);
    nQVRSK100_memoryWrite8(at(kBlock[1] + 0x01), 0x80);
    nQVRSK100_memoryWrite32(at(kBlock[1] + 0x04), 0xF800);
    nQVRSK100_memoryWrite32(at(kBlock[1] + 0x08), 0xFFFFFFFF);
    nQVRSK100_memoryWrite32(at(kBlock[1] + 0x10), 0xFFFFFFFF);
    nQVRSK100_memoryWrite32(at(kBlock[1] + 0x14), 0xFFFFFFFF);
    nQVRSK100_memoryWrite32(at(kBlock[1] + 0x18), 0xFFFFFFFF);
    nQVRSK100_memoryWrite32(at(kBlock[1] + 0x30), 0x20);
    nQVRSK100_memoryWrite32(at(kBlock[1] + 0x34), 0x7);

    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[1] + 0x00)), 0xA5A5A5A5u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[1] + 0x04)), 0u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[1] + 0x08)), 0u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[1] + 0x10)), 0x2u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[1] + 0x14)), 0u);
    EXPECT_EQ(nQVRSK100_memoryRead16(at(kBlock[1] + 0x18)), 0u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[1] + 0x30)), 0x00010000u);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(kBlock[1] + 0x34)), 0u);

    EXPECT_EQ(board_.writeView(kBlock[1] + 0x00, 8), 0x8Fu);
    EXPECT_EQ(board_.writeView(kBlock[1] + 0x01, 8), 0x80u);
    EXPECT_EQ(board_.writeView(kBlock[1] + 0x10, 32), 0xFFFFFFFFu);
    EXPECT_EQ(board_.writeView(kBlock[1] + 0x30, 32), 0x20u);
    // The other controller's block is untouched.
    EXPECT_FALSE(board_.wasWritten(kBlock[0] + 0x10));
    EXPECT_EQ(board_.writeView(kBlock[0] + 0x10, 32), 0u) << "edge enables start at 0";
}

using DigitalInputModelDeathTest = DigitalInputModel;

TEST_F(DigitalInputModelDeathTest, LinesAndControllersThatDoNotExistStop)
{
    EXPECT_DEATH(model(2).drivePortLines(0), "controller 2 does not exist");
    EXPECT_DEATH(model(0).drivePortLine(32, true), "port line 32 does not exist");
}
