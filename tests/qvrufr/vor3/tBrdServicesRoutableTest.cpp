// The board-services routable: a route step writes the field its handle
// names at once; the watchdog trigger select also reaches the watchdog
// primitive; handles without register and values too wide are refused with
// nothing written.

#include "qvrufr/vor3/tBrdServicesRoutable.h"

#include "platform/tStandInFixture.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nTestSupport;
using nQVMERLR100::tBrdServicesRoutable;
using nQVTRAW100::tStatus2;
using nQVVOR3100::tBrdServices;

namespace {

// A watchdog primitive that keeps what it was given and, like every
// operation of the driver, acts only on a clean status.
class tFakeWatchdogPrim final : public nQVYSK000::iWatchdogPrim {
public:
    struct tCall {
        uint32_t value;
        bool statusClean;
        bool operator==(const tCall&) const = default;
    };
    std::vector<tCall> enableCalls;
    uint32_t enableValue = 0xFFFFFFFF;

    void setEnableValue(uint32_t value, tStatus2& status) override
    {
        enableCalls.push_back({value, !status.isFatal()});
        if (!status.isFatal()) enableValue = value;
    }
    void arm(bool, tStatus2&) override {}
    void setTimeout(uint32_t, tStatus2&) override {}
    void setExpirationStates(const nQVYSK000::tWatchdogExpirationState*, uint32_t, tStatus2&) override {}
    void pet(tStatus2&) override {}
    void clearExpiration(tStatus2&) override {}
    bool isExpired(tStatus2&) override { return false; }
    void start(tStatus2&) override {}
    void stop(tStatus2&) override {}
    void resetExpirationStates(tStatus2&) override {}
};

class BrdServicesRoutable : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        // Every register written once, so that what follows is the routes' own traffic.
        // (The direct registers keep nothing to flush and refuse.)
        for (uint32_t id = 0; id < 48; ++id) {
            tStatus2 direct;
            if (map.registerById[id]->isWritable()) map.registerById[id]->flush(&direct, false);
        }
        bus.clear();
        ASSERT_EQ(status.code, 0);
    }

    tRecordingBusAccessor bus{0x60};
    tStatus2 status;
    tBrdServices map{&bus, &status};
    tFakeWatchdogPrim watchdog;
    tBrdServicesRoutable routable{&map, &watchdog};
};

TEST_F(BrdServicesRoutable, TheWatchdogTriggerSelectGoesToThePrimitiveAndTheRegister)
{
    routable.connect(0x0800002E, 3, status);
    EXPECT_EQ(watchdog.enableCalls, (std::vector<tFakeWatchdogPrim::tCall>{{3, true}}));
    EXPECT_EQ(watchdog.enableValue, 3u);
    routable.connect(0x2000002E, 1, status);   // field 4 takes the watchdog's trigger away
    EXPECT_EQ(watchdog.enableValue, 0xFFFFFFFFu);
    routable.connect(0x2800002E, 1, status);   // field 5: the register only
    EXPECT_EQ(watchdog.enableCalls.size(), 2u);
    routable.commit(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x6C, 0x0003), W16(0x6C, 0x0103), W16(0x6C, 0x0303),
                                                       postingRead(0x60)}));
}

TEST_F(BrdServicesRoutable, ATriggerSelectAboveSevenIsRefusedAndWritesNothing)
{
    routable.connect(0x0800002E, 9, status);
    EXPECT_TRUE(reportedAt(status, -50150, "qvrufr/vor3/tBrdServicesRoutable", 86));
    // The primitive is handed "no trigger" on the failed status: it keeps its value.
    EXPECT_EQ(watchdog.enableCalls, (std::vector<tFakeWatchdogPrim::tCall>{{0xFFFFFFFF, false}}));
    EXPECT_TRUE(bus.accesses().empty());

    // Without a primitive the map alone refuses the value: three bits.
    tBrdServicesRoutable alone(&map, nullptr);
    tStatus2 s;
    alone.connect(0x0800002E, 9, s);
    EXPECT_TRUE(reportedAt(s, -50005, "qvvor3/tBrdServices", 6985));
    EXPECT_TRUE(bus.accesses().empty());
}

// Terminals of the other registers: the field the handle names, written at
// once (the value changed), and nothing else.
TEST_F(BrdServicesRoutable, EveryRegisterIsReachedByItsHandle)
{
    struct tCase {
        uint32_t terminal;
        uint32_t attribute;
        std::vector<tBusAccess> expected;
    };
    const std::vector<tCase> cases = {
        {0x0800001A, 0x0640, {W16(0x2A, 0x0640)}},             // PWM value 3, field 1
        {0x08000012, 0xA5, {W8(0x1B, 0xA5)}},                  // page-spec register 3, field 1
        {0x18000021, 0xAB, {W32(0x58, 0x00AB0000)}},           // power and clock configuration 1, field 3
        {0x10000024, 1, {W8(0x60, 0x02)}},                     // power and clock command, field 2
        {0x38000027, 1, {W8(0x12, 0x40)}},                     // QOLT control, field 7: the strobe
        {0x00000026, 0x5A, {W8(0x10, 0x5A)}},                  // QOLT serial data out, written directly
        {0x04000001, 1, {W32(0x40, 0x80000000)}},              // LBug port-line direction, field 32
        {0x08000005, 1, {W32(0x70, 0x00000001)}},              // general interrupt 1, field 1
    };
    for (const tCase& c : cases) {
        bus.clear();
        routable.connect(c.terminal, c.attribute, status);
        EXPECT_EQ(bus.accesses(), c.expected) << std::hex << c.terminal;
        EXPECT_EQ(status.code, 0) << std::hex << c.terminal;
    }
    EXPECT_TRUE(watchdog.enableCalls.empty());
}

TEST_F(BrdServicesRoutable, HandlesWithoutRegisterOrFieldAreRefusedWithTheirCodes)
{
    struct tCase {
        uint32_t terminal;
        int32_t code;
        uint32_t line;
    };
    const std::vector<tCase> cases = {
        {0x08000030, -50003, 413},    // register id 48
        {0x00000009, -50012, 40},     // the status register cannot be written
        {0x1000002E, -50003, 7015},   // watchdog configuration field 2 has no bits
        {0x10000004, -50003, 2486},   // LBug command field 2 has no bits
        {0x10000016, -50003, 3884},   // calibration PWM field 2 has no bits
    };
    for (const tCase& c : cases) {
        tStatus2 s;
        routable.connect(c.terminal, 1, s);
        EXPECT_TRUE(reportedAt(s, c.code, "qvvor3/tBrdServices", c.line)) << std::hex << c.terminal;
    }
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(BrdServicesRoutable, ConnectAllStopsAtTheFirstFailedStepAndCommitNeedsACleanStatus)
{
    const nQVTSK210::tRouteStep steps[] = {{0x0800001A, 1}, {0x08000030, 1}, {0x0800001B, 1}};
    routable.connectAll(steps, 3, status);
    EXPECT_TRUE(reportedAt(status, -50003, "qvvor3/tBrdServices", 413));
    routable.commit(status);
    routable.connect(0x0800001B, 1, status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x2A, 1)}));
}

} // namespace
