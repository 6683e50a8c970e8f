// One immediate read or write of a static digital group end to end on the
// simulated board: the delegator, the group's accessor, the register maps and
// the block accessors over the board's window. The trace shows every bus
// access; the lines show what the outside world sees.

#include "qvrufp/dio/tStaticDigitalPrimitiveDelegator.h"
#include "qvrufp/vor3/dio/tPCIe8823ImmedDigAccessor.h"
#include "qvrufp/vor3/dio/tPCIe8823KOLImmedDigAccessor.h"

#include "nQVRSK/registerWindow.h"
#include "platform/tStandInFixture.h"
#include "support/simulatedBlockAccessor.h"
#include "tControllerModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace nQVMERLP100;
using nQVTRAW100::tStatus2;
using tTrace = std::vector<std::string>;

namespace {

// For each of the two controllers, block accessors over the digital-input, digital-output and
// trigger blocks carry the register maps; group0 sits on the port accessor, which is given only
// the first controller's input and output maps, and group1 sits on the function-line accessor,
// which spans both controllers' trigger maps.
class ImmediateDigitalOnTheBoard : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        for (unsigned c = 0; c < 2; ++c) {
            // In the traces the first controller's accesses land at 0x20000 plus the register
            // offset and the second's at 0x40000 plus it: input lines are read at 0x20530, output
            // writes go to 0x204b0 with a posting read at 0x204ac, and function lines sit at 0xe0
            // with a posting read at 0xdc.
            diBus[c] = nTestSupport::simulatedBlockAccessor(board, c, 0x530, 0x80, 0x4, status);
            doBus[c] = nTestSupport::simulatedBlockAccessor(board, c, 0x4AC, 0x84, 0x0, status);
            trigBus[c] = nTestSupport::simulatedBlockAccessor(board, c, 0x0, 0x107, 0xDC, status);
            di[c] = std::make_unique<nQVVOR3100::tDI>(diBus[c].get(), &status);
            dout[c] = std::make_unique<nQVVOR3100::tDO>(doBus[c].get(), &status);
            trig[c] = std::make_unique<nQVVOR3100::tTriggers>(trigBus[c].get(), &status);
        }
        ports = std::make_unique<tPCIe8823ImmedDigAccessor>(di[0].get(), dout[0].get());
        functions = std::make_unique<tPCIe8823KOLImmedDigAccessor>(trig[0].get(), trig[1].get(), status);
        group0 = std::make_unique<tStaticDigitalPrimitiveDelegator>(ports.get(), identity, status);
        group1 = std::make_unique<tStaticDigitalPrimitiveDelegator>(functions.get(), identity, status);
        // Bring-up: every line an input, and the registers written once.
        group0->configure(nullptr, 0, status);
        group1->configure(nullptr, 0, status);
        ASSERT_FALSE(status.isFatal());
    }
    void TearDown() override
    {
        // Stops any capture a test left running, so it cannot carry over into the next test.
        nStandIn::stopTraceCapture();
        tStandInFixture::TearDown();
    }

    nSim::tSimulatedBoard board;
    tStatus2 status;
    nQVMERLR100::tDeviceIdentity identity;
    std::unique_ptr<nQVVOR3100::tHollinVOR3BusAccessor> diBus[2], doBus[2], trigBus[2];
    std::unique_ptr<nQVVOR3100::tDI> di[2];
    std::unique_ptr<nQVVOR3100::tDO> dout[2];
    std::unique_ptr<nQVVOR3100::tTriggers> trig[2];
    std::unique_ptr<tPCIe8823ImmedDigAccessor> ports;
    std::unique_ptr<tPCIe8823KOLImmedDigAccessor> functions;
    std::unique_ptr<tStaticDigitalPrimitiveDelegator> group0, group1;
};

// Only bytes whose value changes are written, low byte first, and each write carries the whole
// word so far. From 0x00004200 to 0x11223344, byte 0 goes to 0x44, then byte 1 to 0x33, byte 2 to
// 0x22 and byte 3 to 0x11, which makes four writes. The first call changes only byte 1, so it
// makes one.
TEST_F(ImmediateDigitalOnTheBoard, PortGroupWriteIsOneOutputWritePerChangedByteThenOnePostingRead)
{
    group0->setDirection(0xFFFFFFFF, 1, status);
    ASSERT_FALSE(status.isFatal());

    nStandIn::startTraceCapture();
    EXPECT_TRUE(group0->write(0x0000FF00, 0x00004200, status));
    EXPECT_EQ(nStandIn::stopTraceCapture(), (tTrace{"W32 0x000204b0 0x00004200", "R32 0x000204ac 0x00000000"}));
    EXPECT_EQ(board.controller(0).lines().portLines(), 0x00004200u);

    nStandIn::startTraceCapture();
    EXPECT_TRUE(group0->write(0xFFFFFFFF, 0x11223344, status));
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tTrace{"W32 0x000204b0 0x00004244", "W32 0x000204b0 0x00003344", "W32 0x000204b0 0x00223344",
                      "W32 0x000204b0 0x11223344", "R32 0x000204ac 0x00000000"}));
    EXPECT_EQ(board.controller(0).lines().portLines(), 0x11223344u);
    // The port accessor holds only the first controller's maps, so the second controller's lines
    // stay untouched.
    EXPECT_EQ(board.controller(1).lines().portLines(), 0u);
    EXPECT_FALSE(status.isFatal());
}

TEST_F(ImmediateDigitalOnTheBoard, PortGroupReadIsOne32BitReadOfTheLines)
{
    group0->setDirection(0x000000FF, 1, status);
    EXPECT_TRUE(group0->write(0x000000FF, 0x0000005A, status));
    board.controller(0).lines().forcePortLines(0xABCD00FF);

    nStandIn::startTraceCapture();
    uint32_t value = 0;
    EXPECT_TRUE(group0->read(0xFFFFFFFF, &value, status));
    EXPECT_EQ(nStandIn::stopTraceCapture(), (tTrace{"R32 0x00020530 0xabcd005a"}));
    // Driven lines read what the board drives, the others what is forced.
    EXPECT_EQ(value, 0xABCD005Au);
}

TEST_F(ImmediateDigitalOnTheBoard, FunctionLineWriteIsAtMostTwo16BitWritesPerControllerAndAPostingReadOnBoth)
{
    group1->setDirection(0xFFFFFFFF, 1, status);
    ASSERT_FALSE(status.isFatal());

    nStandIn::startTraceCapture();
    EXPECT_TRUE(group1->write(0xFFFFFFFF, 0xBEEF1234, status));
    // The low 16 bits go to the first controller and the high 16 to the second. Each gets two
    // 16-bit writes that add one byte at a time: 0x0034 then 0x1234, and 0x00ef then 0xbeef. A
    // posting read of each controller's trigger block follows.
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tTrace{"W16 0x000200e0 0x0034", "W16 0x000200e0 0x1234", "W16 0x000400e0 0x00ef",
                      "W16 0x000400e0 0xbeef", "R32 0x000200dc 0x00000000", "R32 0x000400dc 0x00000000"}));
    EXPECT_EQ(board.controller(0).lines().functionLines(), 0x1234);
    EXPECT_EQ(board.controller(1).lines().functionLines(), 0xBEEF);

    nStandIn::startTraceCapture();
    EXPECT_TRUE(group1->write(0x00010000, 0, status));
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tTrace{"W16 0x000400e0 0xbeee", "R32 0x000200dc 0x00000000", "R32 0x000400dc 0x00000000"}));
}

TEST_F(ImmediateDigitalOnTheBoard, FunctionLineReadIsTwo16BitReads)
{
    group1->setDirection(0x0000000F, 1, status);
    EXPECT_TRUE(group1->write(0x0000000F, 0x00000005, status));
    board.controller(0).lines().forceFunctionLines(0xFFF0);
    board.controller(1).lines().forceFunctionLines(0x8001);

    nStandIn::startTraceCapture();
    uint32_t value = 0;
    EXPECT_TRUE(group1->read(0xFFFFFFFF, &value, status));
    EXPECT_EQ(nStandIn::stopTraceCapture(), (tTrace{"R16 0x000200e0 0xfff5", "R16 0x000400e0 0x8001"}));
    EXPECT_EQ(value, 0x8001FFF5u);
}

} // namespace
