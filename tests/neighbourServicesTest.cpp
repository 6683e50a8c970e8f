// What the board driver relies on of the foundation libraries and of the chip
// bus, checked where the driver's code meets them: the status merge, the
// allocation operators with their flags and status, the never-throwing
// containers, and the bus accessor's window, flush and status rules.

#include "nQVRSK/registerWindow.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "standIn/callLog.h"
#include "tSimulatedBoard.h"
#include "support/testReport.h"

#include <gtest/gtest.h>

namespace {

using nQVTRAW100::tStatus2;

class NeighbourServices : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }
};

TEST_F(NeighbourServices, StatusMergeKeepsTheFirstError)
{
    struct tCase {
        int32_t current;
        int32_t incoming;
        int32_t result;
        bool stored;
    };
    const tCase cases[] = {
        {0, 0, 0, false},   {0, 5, 5, true},       {0, -5, -5, true},     {5, 6, 5, false},
        {5, -6, -6, true},  {-5, -6, -5, false},   {-5, 6, -5, false},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        if (c.current != 0) QV_SET_CODE(status, c.current);
        EXPECT_EQ(QV_SET_CODE(status, c.incoming), c.stored) << c.current << " " << c.incoming;
        EXPECT_EQ(status.code, c.result) << c.current << " " << c.incoming;

        tStatus2 other;
        other.code = c.incoming;
        tStatus2 target;
        target.code = c.current;
        target.assign(other);
        EXPECT_EQ(target.code, c.result);
    }

    tStatus2 status;
    ASSERT_TRUE(status.setCode(-50150, "qvmerlrk", "qvrufr/vor3/tKivDriver", 106));
    ASSERT_NE(status.details, nullptr);
    EXPECT_EQ(status.details->component, "qvmerlrk");
    EXPECT_EQ(status.details->file, "qvrufr/vor3/tKivDriver");
    EXPECT_EQ(status.details->line, 106u);
    status.clear();
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.details, nullptr);
}

TEST_F(NeighbourServices, AllocationPassesItsFlagsAndReportsFailure)
{
    struct tBlock {
        uint64_t words[4];
    };
    nStandIn::startRecording();
    int32_t code = 0;
    tBlock* withStatus = new (nQVMIRLS100::kAllocDefault, &code) tBlock{};
    tBlock* withFlags = new (tMemAllocationFlags{0}) tBlock{};
    nStandIn::stopRecording();
    ASSERT_NE(withStatus, nullptr);
    ASSERT_NE(withFlags, nullptr);
    EXPECT_EQ(code, 0);
    const auto calls = nStandIn::recordedCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "_memNewUsingCRT");
    EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{sizeof(tBlock), 4}));
    EXPECT_EQ(calls[1].args, (std::vector<uint64_t>{sizeof(tBlock), 0}));
    delete withStatus;
    delete withFlags;

    // Failure: null, and with a status a negative code; an error already held stays.
    nStandIn::failEvery(nStandIn::tFailKind::platformAllocation);
    EXPECT_EQ(new (nQVMIRLS100::kAllocDefault, &code) tBlock{}, nullptr);
    EXPECT_LT(code, 0);
    int32_t held = -3;
    EXPECT_EQ(new (nQVMIRLS100::kAllocDefault, &held) tBlock{}, nullptr);
    EXPECT_EQ(held, -3);
    EXPECT_EQ(new (nQVMIRLS100::kAllocDefault) tBlock{}, nullptr);
    nStandIn::clearFailures();
    delete static_cast<tBlock*>(nullptr);
}

TEST_F(NeighbourServices, ContainersReportOutOfMemoryFromTheirFlag)
{
    nQVMIRLS100::tVector<int> list;
    tStatus2 status;
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    EXPECT_FALSE(list.append(1, status));
    EXPECT_TRUE(list.failed());
    EXPECT_EQ(status.code, -50352);
    // The flag stays: a later append that works still reports.
    tStatus2 later;
    list.append(2, later);
    EXPECT_EQ(later.code, -50352);
}

TEST_F(NeighbourServices, AccessorReachesItsWindowAndFlushesWhateverTheStatus)
{
    nSim::tSimulatedBoard board;
    tStatus2 status;
    const uint64_t base = reinterpret_cast<uint64_t>(board.window()) + 0x20000 + 0x530;
    nQVVOR3100::tHollinVOR3BusAccessor accessor(base, 0x80, 0x4, status);
    ASSERT_EQ(status.code, 0);

    tStatus2 failed;
    failed.code = -1;
    nStandIn::startTraceCapture();
    accessor.write32(0x10, 0xA5A5A5A5, &failed);
    accessor.flush(&failed);
    const auto trace = nStandIn::stopTraceCapture();
    EXPECT_EQ(trace, (std::vector<std::string>{"W32 0x00020540 0xa5a5a5a5", "R32 0x00020534 0x00000000"}));
    EXPECT_EQ(failed.code, -1);
    EXPECT_EQ(board.writeView(0x20540, 32), 0xA5A5A5A5u);

    // Its spin lock cannot be created: -52000.
    nStandIn::failNth(nStandIn::tFailKind::spinLock, 1);
    tStatus2 noLock;
    nQVVOR3100::tHollinVOR3BusAccessor broken(base, 0x80, 0x4, noLock);
    nStandIn::clearFailures();
    EXPECT_EQ(noLock.code, -52000);
}

} // namespace
