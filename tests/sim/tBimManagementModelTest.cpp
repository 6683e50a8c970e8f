// The BIM management registers of the simulated bridge, driven through the
// kernel layer as the driver drives them: the read agent's grant and release,
// far registers written and read over a route, and the two switches.

#include "tBimManagementModel.h"
#include "tBridgeModel.h"
#include "tSimulatedBoard.h"
#include "nQVRSK/nQVRSK.h"
#include "platform/tStandInFixture.h"

#include <gtest/gtest.h>

using nSim::tBimManagementModel;
using tOperation = tBimManagementModel::tOperation;

namespace {

class BimManagementModel : public tStandInFixture {
protected:
    uint32_t read(uint64_t offset) { return nQVRSK100_memoryRead32(board.window() + offset); }
    void write(uint64_t offset, uint32_t value) { nQVRSK100_memoryWrite32(board.window() + offset, value); }
    tBimManagementModel& bim() { return board.bridge().bimManagement(); }

    nSim::tSimulatedBoard board;
};

TEST_F(BimManagementModel, FarRegistersAreWrittenAndReadOverTheirRoute)
{
    EXPECT_EQ(read(0x740), 1u);
    EXPECT_TRUE(bim().agentHeld());
    write(0x68C, 0xA5);
    write(0x688, 0x05000A01);   // route 0x0A, register 5, write
    EXPECT_EQ(read(0x688), 0x05000A04u) << "done, the operation bits cleared";
    write(0x68C, 0);
    write(0x688, 0x05000A02);
    EXPECT_EQ(read(0x688), 0x05000A04u);
    EXPECT_EQ(read(0x68C), 0xA5u);
    write(0x740, 2);
    EXPECT_FALSE(bim().agentHeld());
    EXPECT_EQ(bim().farRegister(0x0A, 5), 0xA5u);
    EXPECT_EQ(bim().operations(), (std::vector<tOperation>{{'W', 0x0A, 5, 0xA5}, {'R', 0x0A, 5, 0xA5}}));
    EXPECT_EQ(bim().accessesWithoutAgent(), 0u);

    // A pinned far register answers its value, whatever was written.
    bim().pinFarRegister(0x0A, 5, 0x81);
    read(0x740);
    write(0x688, 0x05000A02);
    EXPECT_EQ(read(0x68C), 0x81u);
    write(0x740, 2);
    read(0x68C);
    EXPECT_EQ(bim().accessesWithoutAgent(), 1u);
}

TEST_F(BimManagementModel, SwitchesBreakTheGrantAndTheHandshake)
{
    bim().setAgentNeverGrants(true);
    EXPECT_EQ(read(0x740), 0u);
    EXPECT_FALSE(bim().agentHeld());
    bim().setAgentNeverGrants(false);

    bim().setHandshakeNeverCompletes(true);
    read(0x740);
    write(0x68C, 7);
    write(0x688, 0x00000301);
    write(0x688, 0x00000302);
    EXPECT_EQ(read(0x688), 0x00000300u) << "never done";
    EXPECT_EQ(read(0x68C), 7u);
    EXPECT_TRUE(bim().operations().empty());
    EXPECT_EQ(bim().farRegister(3, 0), 0u);
}

} // namespace
