// The digital-input map over the simulated board: the board driver's
// immediate input reads each controller's port lines through its own block,
// and the map's writes at the block's shared offsets leave the inputs alone.

#include "qvvor3/tDI.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "nQVRSK/registerWindow.h"
#include "platform/tStandInFixture.h"
#include "support/simulatedBlockAccessor.h"
#include "tControllerModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;

namespace {

// Fixture for one simulated board with two controllers; build(c) must run before readPortLines(c)
// or any use of map_[c], since both arrays start empty.
class DigitalInputOnTheBoard : public tStandInFixture {
protected:
    // A controller's digital-input block as the bus object builds it: window
    // at controller base + 0x530, 0x80 bytes, posting read at 0x4.
    void build(unsigned controller)
    {
        // The trace below shows where the blocks land: controller 0 at 0x20530 and controller 1 at
        // 0x40530. Any accessor failure is recorded in status_.
        accessor_[controller] = nTestSupport::simulatedBlockAccessor(board_, controller, 0x530, 0x80, 0x4, status_);
        // The map keeps only the raw accessor pointer. map_ is declared after accessor_, so the
        // maps are destroyed before the accessors they use.
        map_[controller] = std::make_unique<tDI>(accessor_[controller].get(), &status_);
    }

    // The board driver's immediate read of a controller's 32 port lines.
    uint32_t readPortLines(unsigned controller)
    {
        auto& input = map_[controller]->reg<tDI::tStatic_Digital_Input_Register>();
        // getRegister alone only returns the soft copy, so the refresh is what puts the current
        // bus value into it.
        input.refresh(&status_);
        return input.getRegister();
    }

    // The board holds the port-line state that drivePortLines/drivePortLine set and that the bus
    // reads return.
    nSim::tSimulatedBoard board_;
    tStatus2 status_;
    // There is one slot per controller, so only controllers 0 and 1 can be built.
    std::unique_ptr<tHollinVOR3BusAccessor> accessor_[2];
    std::unique_ptr<tDI> map_[2];
};

} // namespace

TEST_F(DigitalInputOnTheBoard, ImmediateInputReadsTheLinesOfItsOwnController)
{
    build(0);
    build(1);
    // This checks that building both blocks left no error before any lines are driven.
    ASSERT_EQ(status_.code, 0);
    board_.controller(0).digitalInput().drivePortLines(0x0000FFFF);
    board_.controller(1).digitalInput().drivePortLines(0xC0000003);

    // From here each bus access is recorded as a string of direction and width, absolute address
    // and value, compared at the end.
    nStandIn::startTraceCapture();
    EXPECT_EQ(readPortLines(0), 0x0000FFFFu);
    EXPECT_EQ(readPortLines(1), 0xC0000003u);
    board_.controller(1).digitalInput().drivePortLine(31, false);
    // readField on a readable register reads the bus first, so it sees the new lines; that read is
    // the third trace entry.
    EXPECT_EQ(map_[1]->reg<tDI::tStatic_Digital_Input_Register>().readField(1, &status_), 0x40000003u);
    EXPECT_EQ(nStandIn::stopTraceCapture(), (std::vector<std::string>{"R32 0x00020530 0x0000ffff",
                                                                       "R32 0x00040530 0xc0000003",
                                                                       "R32 0x00040530 0x40000003"}));
    EXPECT_EQ(status_.code, 0);
}

TEST_F(DigitalInputOnTheBoard, FlushingTheWriteRegistersLeavesTheInputsAlone)
{
    build(0);
    board_.controller(0).digitalInput().drivePortLines(0x5A5A5A5A);
    tDI& map = *map_[0];
    // DMA Select field 3 and Personality field 2 are both bit 0x80, at block offsets 0x0 and 0x1,
    // which is why the trace shows W8 0x80 at 0x20530 and 0x20531.
    map.reg<tDI::tDI_DMA_Select_Register>().setField(3, 1, &status_);
    map.reg<tDI::tDI_Personality_Register>().setField(2, 1, &status_);
    // ChangeIrqRE sits at block offset 0x10, the same offset as the read-only change-detection
    // status register read back below.
    map.reg<tDI::tDI_ChangeIrqRE_Register>().setRegister(0xFFFFFFFF, &status_);
    map.reg<tDI::tDI_ChangeDetectSP_Register>().setRegister(0xF, &status_);

    nStandIn::startTraceCapture();
    map.reg<tDI::tDI_DMA_Select_Register>().flush(&status_, false);
    map.reg<tDI::tDI_Personality_Register>().flush(&status_, false);
    map.reg<tDI::tDI_ChangeIrqRE_Register>().flush(&status_, false);
    map.reg<tDI::tDI_ChangeDetectSP_Register>().flush(&status_, false);
    // The timing engine starts at block offset 0x30, so this command write lands at 0x20560, with
    // field 6 set to 1 giving 0x20.
    map.timer().reg<tInTimer::tCommand_Register>().writeField(6, 1, &status_, false);
    // This emits the posting read at block offset 0x4, the R32 of 0x20534 in the trace.
    map.getBusAccessor()->flush(&status_);
    // The input read at 0x20530 still returns the driven lines after the 8-bit write to the same
    // address.
    EXPECT_EQ(readPortLines(0), 0x5A5A5A5Au);
    // The status register at 0x20540 reads 0 even though 0xFFFFFFFF was just written there.
    EXPECT_EQ(map.reg<tDI::tDI_ChangeDetectStatusRegister>().readField(0, &status_), 0u);
    EXPECT_EQ(map.timer().reg<tInTimer::tStatus_1_Register>().readField(0, &status_), 0u);
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (std::vector<std::string>{"W8 0x00020530 0x80", "W8 0x00020531 0x80", "W32 0x00020540 0xffffffff",
                                        "W32 0x00020558 0x0000000f", "W32 0x00020560 0x00000020",
                                        "R32 0x00020534 0x00000000", "R32 0x00020530 0x5a5a5a5a",
                                        "R32 0x00020540 0x00000000", "R32 0x00020560 0x00000000"}));
    // The written value is still held on the board's write side of 0x20540.
    EXPECT_EQ(board_.writeView(0x20540, 32), 0xFFFFFFFFu);
    EXPECT_EQ(status_.code, 0);
}
