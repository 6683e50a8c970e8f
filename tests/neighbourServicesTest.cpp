// What the board driver relies on of the foundation libraries and of the chip
// bus, checked where the driver's code meets them: the status merge, the
// allocation operators with their flags and status, the never-throwing
// containers, and the bus accessor's window, flush and status rules; and
// what the interrupt dispatchers and the bus object use of the trigger,
// board-services, counter, stream-circuit and analog maps.

#include "nQVRSK/registerWindow.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tAI.h"
#include "qvvor3/tAO.h"
#include "qvvor3/tBrdServices.h"
#include "qvvor3/tCounter.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "qvvor3/tStreamCircuitRegMap.h"
#include "qvvor3/tTriggers.h"
#include "standIn/callLog.h"
#include "tSimulatedBoard.h"
#include "support/tRecordingBusAccessor.h"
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

// The trigger and board-services maps as the bus object and the general
// dispatcher use them: built and deleted without a bus access, and the two
// general interrupt registers written at once, one 32-bit write each, nothing
// under an error.
TEST_F(NeighbourServices, TriggerAndBoardServicesMapsOfferWhatTheDispatchersUse)
{
    using namespace nTestSupport;
    tRecordingBusAccessor bus;
    tStatus2 status;
    {
        nQVVOR3100::tTriggers triggers(&bus, &status);
        nQVVOR3100::tBrdServices boardServices(&bus, &status);
        EXPECT_EQ(boardServices.getBusAccessor(), &bus);
        EXPECT_TRUE(bus.accesses().empty());

        using tBS = nQVVOR3100::tBrdServices;
        boardServices.reg<tBS::tGen_Interrupt1_Register>().writeRegister(0x10001, &status);
        boardServices.reg<tBS::tGen_Interrupt2_Register>().writeRegister(0x1, nullptr);
        tStatus2 failed;
        failed.code = -1;
        boardServices.reg<tBS::tGen_Interrupt1_Register>().writeRegister(0x20000, &failed);
        EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x70, 0x10001), W32(0x74, 0x1)}));
        // Fields at bits 0, 1, 16 and 17.
        EXPECT_EQ(tBS::tGen_Interrupt1_Register::maskFor(1, &status), 0x1u);
        EXPECT_EQ(tBS::tGen_Interrupt1_Register::maskFor(2, &status), 0x2u);
        EXPECT_EQ(tBS::tGen_Interrupt2_Register::maskFor(4, &status), 0x10000u);
        EXPECT_EQ(tBS::tGen_Interrupt2_Register::maskFor(5, &status), 0x20000u);
        bus.clear();
    }
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(status.code, 0);
}

// The counter, analog and stream-circuit maps: the counter's two interrupt
// registers and its status register refreshed (all ones, no read, under an
// error), the analog maps' embedded timing engines at 0x40 and 0x70 with their
// interrupt registers, and the stream circuit's accessor reaching its FIFO
// size register at 0x814.
TEST_F(NeighbourServices, CounterAnalogAndStreamMapsOfferWhatTheDispatchersAndTheBusUse)
{
    using namespace nTestSupport;
    using namespace nQVVOR3100;
    tRecordingBusAccessor bus;
    tStatus2 status;
    tCounter counter(&bus, &status);
    tAI analogInput(&bus, &status);
    tAO analogOutput(&bus, &status);
    tStreamCircuitRegMap stream(&bus, &status);
    EXPECT_TRUE(bus.accesses().empty());

    counter.reg<tCounter::tGi_Interrupt1_Register>().writeRegister(0x20008000, &status);
    counter.reg<tCounter::tGi_Interrupt2_Register>().writeRegister(0x8000, nullptr);
    bus.setReadValue(0x0C, 0x800);
    auto& counterStatus = counter.reg<tCounter::tGi_Status_Register>();
    counterStatus.refresh(&status);
    EXPECT_EQ(counterStatus.getRegister(), 0x800u);
    // One-bit fields: bits 3-15, 19-22 and 24-31.
    EXPECT_EQ(tCounter::tGi_Interrupt1_Register::maskFor(2, &status), 0x8u);
    EXPECT_EQ(tCounter::tGi_Interrupt1_Register::maskFor(16, &status), 0x80000u);
    EXPECT_EQ(tCounter::tGi_Interrupt1_Register::maskFor(28, &status), 0x80000000u);

    analogInput.timer().reg<tInTimer::tInterrupt1_Register>().writeRegister(0x400100, &status);
    analogInput.timer().reg<tInTimer::tInterrupt2_Register>().writeRegister(0x100, &status);
    analogOutput.timer().reg<tOutTimer::tInterrupt1_Register>().writeRegister(0x10200, &status);
    analogOutput.timer().reg<tOutTimer::tInterrupt2_Register>().writeRegister(0x200, &status);
    stream.getBusAccessor()->write32(0x814, 8190, &status);
    EXPECT_EQ(bus.accesses(),
              (std::vector<tBusAccess>{W32(0x2C, 0x20008000), W32(0x30, 0x8000), R32(0x0C, 0x800),
                                       W32(0x6C, 0x400100), W32(0x70, 0x100), W32(0x98, 0x10200),
                                       W32(0x9C, 0x200), W32(0x814, 8190)}));
    EXPECT_EQ(stream.getBusAccessor(), &bus);
    EXPECT_EQ(tStreamCircuitRegMap::kAddressById[tStreamCircuitRegMap::kStreamFifoSizeReg], 0x814u);

    bus.clear();
    tStatus2 failed;
    failed.code = -1;
    counterStatus.refresh(&failed);
    EXPECT_EQ(counterStatus.getRegister(), 0xFFFFFFFFu);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(status.code, 0);
}

} // namespace
