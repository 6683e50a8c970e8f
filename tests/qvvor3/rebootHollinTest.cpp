// The bridge reboot sequence on the simulated board: its exact register
// trace, the handshakes over the BIM block's read agent, each way it fails
// (-50150, -50152 at every wait, a window that cannot be mapped) and what it
// leaves held. Waits run on the test clock.

#include "qvvor3/rebootHollin.h"

#include "nQVRSK/registerWindow.h"
#include "platform/tStandInFixture.h"
#include "platformLayer/timeServices.h"
#include "standIn/heldCounts.h"
#include "support/statusReport.h"
#include "tBimManagementModel.h"
#include "tBridgeModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using nQVTRAW100::tStatus2;
using nQVVOR3100::rebootHollin;
using nSim::tBimManagementModel;
using nTestSupport::reportedAt;
using tLines = std::vector<std::string>;
using tOperation = tBimManagementModel::tOperation;

// Given to every reboot and checked as the last argument of the mapping call. Four bytes more
// cannot be mapped, and that fails with -52000.
constexpr uint32_t kWindowSize = 0x60000;
// At the test clock's 1 ms per reading, the final wait of two seconds gives about two thousand
// reads of 0x58 before it times out.
constexpr uint32_t kFinalWaitSeconds = 2;

// Handshake over route {2, 0, 0, 0, 0}: register 0 written 1, then read back.
const tLines kFirstRoute = {
    "R32 0x00000740 0x00000001", "W32 0x0000068c 0x00000001", "W32 0x00000688 0x00000201", "W32 0x00000740 0x00000002",
    "R32 0x00000740 0x00000001", "W32 0x00000688 0x00000202", "R32 0x00000688 0x00000204", "R32 0x0000068c 0x00000001",
    "W32 0x00000740 0x00000002",
};
// Over route {3, 0, 0, 0, 0}: register 4 written 0x0F021201, then read back.
const tLines kSecondRoute = {
    "R32 0x00000740 0x00000001", "W32 0x0000068c 0x0f021201", "W32 0x00000688 0x04000301", "W32 0x00000740 0x00000002",
    "R32 0x00000740 0x00000001", "W32 0x00000688 0x04000302", "R32 0x00000688 0x04000304", "R32 0x0000068c 0x0f021201",
    "W32 0x00000740 0x00000002",
};
// These zeroes are the writes that happen even after a failed handshake, so every timeout test
// expects them as the trace's tail.
const tLines kZeroes = {
    "W32 0x00000100 0x00000000", "W32 0x00000104 0x00000000", "W32 0x00000380 0x00000000", "W32 0x000000c0 0x00000000",
    "W32 0x000000c4 0x00000000", "W32 0x000000c8 0x00000000", "W32 0x000000cc 0x00000000",
};
// The read of 0x410 must give 0x00010001, which SetUp installs. Any other value ends the sequence
// right after that read with -50150.
const tLines kSetup = {
    "W32 0x00000058 0x00000000", "R32 0x00000410 0x00010001", "W32 0x00000580 0x19044408", "W32 0x00000584 0x80180808",
    "W32 0x00000588 0x00000008", "W32 0x0000058c 0x00030006", "W32 0x00000444 0x00000000", "W32 0x00000510 0x00000100",
    "W32 0x00000514 0xffffff14", "W32 0x00000538 0x0000001b", "W32 0x00000538 0x00000000", "W32 0x00000590 0xbebd1480",
    "W32 0x00000594 0xbec00101",
};
// The bridge's capabilities 0x02090004: n = 9.
const tLines kRestart = {
    "W32 0x00000090 0x00000005", "R32 0x00000010 0x02090004", "W32 0x00000084 0x19990004", "W32 0x000000b0 0x0000000a",
    "W32 0x00000058 0x00000001", "R32 0x00000058 0x00000001",
};

// Concatenates the parts in the order given, so a trace's expected sections read as they are
// listed.
tLines joined(std::initializer_list<tLines> parts)
{
    tLines all;
    for (const tLines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class RebootHollin : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        // 1 ms per clock reading: a one-second poll gives up after about a thousand reads.
        nStandIn::useTestClock(1000000);
        // The readiness the normal path needs. The not-ready test builds its own boards instead of
        // changing this one.
        board.setReadView(0x410, 32, 0x00010001);
    }
    void TearDown() override
    {
        nStandIn::stopTraceCapture();
        nStandIn::useRealClock();
        tStandInFixture::TearDown();
    }

    // Only the reboot itself is captured. status is a member and keeps its value from one call to
    // the next, so tests that reboot more than once clear it or set it on purpose.
    tLines reboot(int skip, bool firstRoute)
    {
        nStandIn::startTraceCapture();
        rebootHollin(skip, &board.deviceNode(), kWindowSize, firstRoute, status, kFinalWaitSeconds);
        return nStandIn::stopTraceCapture();
    }

    tBimManagementModel& bim() { return board.bridge().bimManagement(); }

    // The board's model keeps its own records in memory, so only what the
    // platform hands the sequence is counted.
    static void expectWindowAndBusDeviceGivenBack()
    {
        EXPECT_EQ(nStandIn::heldCount(nStandIn::tHeldKind::registerMappings), 0);
        EXPECT_EQ(nStandIn::heldCount(nStandIn::tHeldKind::busDevices), 0);
    }

    void expectNothingHeld()
    {
        expectWindowAndBusDeviceGivenBack();
        // A handshake that fails partway must still release the read agent, and no register access
        // may happen without holding it.
        EXPECT_FALSE(bim().agentHeld());
        EXPECT_EQ(bim().accessesWithoutAgent(), 0u);
    }

    nSim::tSimulatedBoard board;
    tStatus2 status;
};

TEST_F(RebootHollin, ReprogramsTheBridgeInItsExactOrder)
{
    // Records platform calls, not register accesses, so the order of acquire, map, unmap and
    // release can be checked.
    nStandIn::startRecording();
    const tLines trace = reboot(0, true);
    nStandIn::stopRecording();
    EXPECT_EQ(trace, joined({kFirstRoute, kSecondRoute, kZeroes, kSetup, kRestart}));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(bim().operations(), (std::vector<tOperation>{{'W', 2, 0, 1}, {'R', 2, 0, 1},
                                                           {'W', 3, 4, 0x0F021201}, {'R', 3, 4, 0x0F021201}}));
    expectNothingHeld();

    tLines calls;
    for (const auto& call : nStandIn::recordedCalls()) {
        // Names starting with _mem are the board model's own memory records, not calls made by the
        // sequence.
        if (call.name.rfind("_mem", 0) != 0) calls.push_back(call.name);   // the model's own records aside
    }
    EXPECT_EQ(calls, (tLines{"iPlatformDevice::acquireBusDevice", "iBusDevice::mapRegisterWindow",
                             "iBusDevice::unmapRegisterWindow", "iPlatformDevice::releaseBusDevice"}));
    ASSERT_GE(nStandIn::recordedCalls().size(), 2u);
    // The index is into the unfiltered record. Its last argument is the window size that was asked
    // for.
    EXPECT_EQ(nStandIn::recordedCalls()[1].args, (std::vector<uint64_t>{0x40000003, 1, 0, kWindowSize}));
}

TEST_F(RebootHollin, WithoutTheFirstRouteOnlyTheSecondHandshakeIsMade)
{
    // With firstRoute false, only the handshake over route {3, 0, 0, 0, 0} runs.
    EXPECT_EQ(reboot(0, false), joined({kSecondRoute, kZeroes, kSetup, kRestart}));
    EXPECT_EQ(status.code, 0);
    expectNothingHeld();
}

TEST_F(RebootHollin, ASkipFlagOrAnErrorTouchesNothing)
{
    nStandIn::startRecording();
    EXPECT_TRUE(reboot(1, true).empty());
    // A negative code on entry makes the call do nothing at all and leaves the code unchanged,
    // just as a nonzero skip flag does.
    status.code = -7;
    EXPECT_TRUE(reboot(0, true).empty());
    EXPECT_EQ(status.code, -7);
    EXPECT_TRUE(stopAndCalls().empty());
}

TEST_F(RebootHollin, ABridgeThatIsNotReadyStopsBeforeTheRestartWithMinus50150)
{
    // Each value differs from 0x00010001. 0x1 and 0x10000 each carry only one of its two set bits,
    // and 0xFFFEFFFE carries every bit except those two, so no partial match passes.
    for (uint32_t readiness : {0x0u, 0x1u, 0x10000u, 0xFFFEFFFEu}) {
        SCOPED_TRACE(readiness);
        // A fresh board per value, so the trace and view of one round cannot leak into the next.
        nSim::tSimulatedBoard other;
        other.setReadView(0x410, 32, readiness);
        tStatus2 result;
        nStandIn::startTraceCapture();
        rebootHollin(0, &other.deviceNode(), kWindowSize, false, result, kFinalWaitSeconds);
        const tLines trace = nStandIn::stopTraceCapture();
        EXPECT_TRUE(reportedAt(result, -50150, "qvvor3/rebootHollin", 96));
        char read410[32];
        std::snprintf(read410, sizeof read410, "R32 0x00000410 0x%08x", readiness);
        // The trace ends at the readiness read: the rest of the setup and the restart are never
        // written.
        EXPECT_EQ(trace, joined({kSecondRoute, kZeroes, {"W32 0x00000058 0x00000000", read410}}));
    }
    // Even on -50150 the mapped window and the bus device are given back.
    expectWindowAndBusDeviceGivenBack();
}

// The zeroes of the bridge's own registers are written even after a failed
// handshake; nothing after them is.
TEST_F(RebootHollin, AnAgentThatNeverGrantsTimesOutAndIsNeverWrittenOrReleased)
{
    bim().setAgentNeverGrants(true);
    const tLines trace = reboot(0, true);
    EXPECT_TRUE(reportedAt(status, -50152, "qvvor3/tHardwarePollingTimer", 62));
    ASSERT_GT(trace.size(), kZeroes.size() + 2);
    // Everything before the tail is a grant poll that reads 0 until the test clock runs out.
    const tLines polls(trace.begin(), trace.end() - kZeroes.size());
    EXPECT_TRUE(std::all_of(polls.begin(), polls.end(), [](const std::string& l) { return l == "R32 0x00000740 0x00000000"; }));
    EXPECT_EQ(tLines(trace.end() - kZeroes.size(), trace.end()), kZeroes);
    // No far register was written or read, because the agent was never held.
    EXPECT_TRUE(bim().operations().empty());
    expectWindowAndBusDeviceGivenBack();
}

TEST_F(RebootHollin, AHandshakeThatNeverCompletesTimesOutAndGivesTheAgentBack)
{
    bim().setHandshakeNeverCompletes(true);
    const tLines trace = reboot(0, false);
    EXPECT_TRUE(reportedAt(status, -50152, "qvvor3/tHardwarePollingTimer", 62));
    // The second route up to and including the write that starts the read, which is where the
    // model stops answering.
    const tLines start(kSecondRoute.begin(), kSecondRoute.begin() + 6);
    ASSERT_GT(trace.size(), start.size() + 2 + kZeroes.size());
    EXPECT_EQ(tLines(trace.begin(), trace.begin() + 6), start);
    // Done never comes: the control register is read until the time runs
    // out, the data register is not read, and the agent is released.
    const tLines waits(trace.begin() + 6, trace.end() - kZeroes.size() - 1);
    EXPECT_TRUE(std::all_of(waits.begin(), waits.end(), [](const std::string& l) { return l == "R32 0x00000688 0x04000300"; }));
    // The agent is released once, just before the zeroes, although done never came.
    EXPECT_EQ(trace[trace.size() - kZeroes.size() - 1], "W32 0x00000740 0x00000002");
    EXPECT_EQ(tLines(trace.end() - kZeroes.size(), trace.end()), kZeroes);
    expectNothingHeld();
}

TEST_F(RebootHollin, AFarRegisterThatNeverMatchesIsPolledUntilTheTimeRunsOut)
{
    // Bit 7 set: (value XOR 1) AND 0x81 is never 0.
    bim().pinFarRegister(3, 4, 0x81);
    const tLines trace = reboot(0, false);
    EXPECT_TRUE(reportedAt(status, -50152, "qvvor3/tHardwarePollingTimer", 62));
    // Each grant is counted by its successful read of 0x740 and each release by its write of 2. A
    // read of 0x81 from the data register is one failed match.
    const auto grants = std::count(trace.begin(), trace.end(), "R32 0x00000740 0x00000001");
    const auto releases = std::count(trace.begin(), trace.end(), "W32 0x00000740 0x00000002");
    const auto reads = std::count(trace.begin(), trace.end(), "R32 0x0000068c 0x00000081");
    EXPECT_GT(reads, 2);
    // Every read of the far register takes its own grant, and the write before the reads takes one
    // more.
    EXPECT_EQ(grants, reads + 1) << "one grant for the write, one per read";
    EXPECT_EQ(releases, grants);
    EXPECT_EQ(tLines(trace.end() - kZeroes.size(), trace.end()), kZeroes);
    expectNothingHeld();
}

TEST_F(RebootHollin, ABridgeThatDoesNotComeBackTimesOutInTheFinalWait)
{
    board.separateViews(0x58);   // reads stay 0 whatever is written
    const tLines trace = reboot(0, false);
    EXPECT_TRUE(reportedAt(status, -50152, "qvvor3/tHardwarePollingTimer", 62));
    // The whole sequence except the last restart line, which is the first read of 0x58 and is
    // repeated from there on.
    const size_t head = kSecondRoute.size() + kZeroes.size() + kSetup.size() + kRestart.size() - 1;
    ASSERT_GT(trace.size(), head + 1000) << "about two seconds at 1 ms per reading";
    EXPECT_EQ(tLines(trace.begin(), trace.begin() + head),
              joined({kSecondRoute, kZeroes, kSetup, tLines(kRestart.begin(), kRestart.end() - 1)}));
    EXPECT_TRUE(std::all_of(trace.begin() + head, trace.end(), [](const std::string& l) { return l == "R32 0x00000058 0x00000000"; }));
    expectNothingHeld();
}

TEST_F(RebootHollin, AWindowThatCannotBeMappedTouchesNoRegister)
{
    {
        // Only the next mapping fails, and it fails with -52000 before any register is touched.
        nStandIn::tFailureSpan fail(nStandIn::tFailKind::registerMapping, 1);
        EXPECT_TRUE(reboot(0, true).empty());
    }
    EXPECT_EQ(status.code, -52000);
    expectWindowAndBusDeviceGivenBack();

    // Must be cleared: a negative status left from the last step would make the next reboot do
    // nothing.
    status.clear();
    {
        // A bus device that cannot be acquired ends the call with -50300, and no window is mapped.
        nStandIn::tFailureSpan fail(nStandIn::tFailKind::busDevice, 1);
        EXPECT_TRUE(reboot(0, true).empty());
    }
    EXPECT_EQ(status.code, -50300);

    status.clear();
    nStandIn::startTraceCapture();
    rebootHollin(0, &board.deviceNode(), kWindowSize + 4, true, status, kFinalWaitSeconds);
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    EXPECT_EQ(status.code, -52000);

    status.clear();
    // A null device node fails at once with -50003 inside rebootHollin, before any bus access.
    rebootHollin(0, nullptr, kWindowSize, true, status, kFinalWaitSeconds);
    EXPECT_TRUE(reportedAt(status, -50003, "qvvor3/rebootHollin", 41));
    EXPECT_TRUE(bim().operations().empty());
    expectWindowAndBusDeviceGivenBack();
}

// A warning +50152 on entry is cleared unless the bridge's state (bits
// 0-1 of 0x58) reads 2.
TEST_F(RebootHollin, AnEntryWarningIsClearedUnlessTheStateIsTwo)
{
    status.code = 50152;
    tLines trace = reboot(0, false);
    // The entry warning adds a read of 0x58 ahead of the handshake. With the state at 0 the
    // warning is cleared, and the reboot runs to its end.
    EXPECT_EQ(trace, joined({{"R32 0x00000058 0x00000000"}, kSecondRoute, kZeroes, kSetup, kRestart}));
    EXPECT_EQ(status.code, 0);

    // 0x6 & 0x3 is 2, so the state is 2 and the warning +50152 stays. The reboot still goes on,
    // because a positive code does not stop it.
    board.setReadView(0x58, 32, 0x6);
    status.code = 50152;
    trace = reboot(0, false);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "R32 0x00000058 0x00000006");
    EXPECT_EQ(status.code, 50152);
    // The other codes are not touched.
    status.code = 50151;
    // Any other positive code skips the state read, so the trace opens with the route's grant
    // poll.
    trace = reboot(0, false);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "R32 0x00000740 0x00000001");
    EXPECT_EQ(status.code, 50151);
}

} // namespace
