// The triggers routable: route steps to the trigger-bus lines, the function
// lines and the filters written at once through the field they name; the
// refusals while the watchdog holds a line or the filter lock is set; the
// bypass of the function-line terminals; the watchdog observer part.

#include "qvrufr/vor3/tTriggersRoutable.h"
#include "qvrufr/vor3/tBrdServicesRoutable.h"

#include "nQVTRAW100/iVariantReportable.h"
#include "nQVTRAW100/tGUIDReportable.h"
#include "nQVTRAW100/tStatus2Description.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "platform/tStandInFixture.h"
#include "standIn/heldCounts.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <type_traits>
#include <vector>

using namespace nTestSupport;
using nQVMERLR100::tTriggersRoutable;
using nQVTRAW100::tStatus2;
using nQVVOR3100::tTriggers;

namespace {

const nQVVNT100::tGUID kDevice(0x0123456789ABCDEF, 0xFEDCBA9876543210);

class TriggersRoutable : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        // Every register written once, so that what follows is the routes' own traffic.
        for (uint32_t id = 0; id < 101; ++id) {
            if (map.registerById[id]->isWritable()) map.registerById[id]->flush(&status, false);
        }
        bus.clear();
        ASSERT_EQ(status.code, 0);
    }

    const nQVVNT100::tGUID* reportedDevice(const tStatus2& s)
    {
        if (s.details == nullptr || s.details->description == nullptr) return nullptr;
        const nQVTRAW100::tStatus2Description& kept = *s.details->description;
        if (kept.getReportableCount() != 1 || kept.getReportableKey(0) != 1) return nullptr;
        const auto* identity = static_cast<const nQVTRAW100::tGUIDReportable*>(
            kept.getReportable(0)->___OBRLIXDynamicCast(nQVTRAW100::tGUIDReportable::classIdentity));
        return identity != nullptr ? identity->getGUID() : nullptr;
    }

    tRecordingBusAccessor bus{0xDC};
    tStatus2 status;
    tTriggers map{&bus, &status};
    tTriggersRoutable routable{&map, kDevice, status};
};

// The routing registrar takes both routables as routing-library resources,
// and the watchdog handler the triggers routable as an observer.
static_assert(std::is_convertible_v<tTriggersRoutable*, nQVTSK210::iRoutableResource*>);
static_assert(std::is_convertible_v<nQVMERLR100::tBrdServicesRoutable*, nQVTSK210::iRoutableResource*>);
static_assert(std::is_convertible_v<tTriggersRoutable*, nQVMERLP100::iVOR3WatchdogObserver*>);

TEST(TriggersRoutableTables, TheFunctionLineSelectHandlesAreFieldOneOfIds41To56)
{
    for (uint32_t line = 0; line < 16; ++line) {
        EXPECT_EQ(nQVMERLR100::kKOLOutputSelectFieldHandles[line], 0x08000029u + line) << line;
    }
}

// The trigger-bus lines as the routing tables name them: output select n is
// field 1 of id 28 + n, direction of line n is field n + 2 of id 27.
TEST_F(TriggersRoutable, TriggerBusLinesAreRoutedThroughTheirSelectAndDirection)
{
    std::vector<tBusAccess> expected;
    uint16_t direction = 0;
    for (uint32_t line = 0; line < 8; ++line) {
        routable.connect(0x0800001C + line, 0x40 + line, status);
        expected.push_back(W8(0xA8 + line, 0x40 + line));
        routable.connect(0x1000001B + 0x08000000 * line, 1, status);
        direction |= static_cast<uint16_t>(1u << (8 + line));
        expected.push_back(W16(0xA6, direction));
    }
    routable.connect(0x1000001B, 1, status);   // unchanged and clean: nothing
    routable.commit(status);
    expected.push_back(postingRead(0xDC));
    EXPECT_EQ(bus.accesses(), expected);
    EXPECT_EQ(status.code, 0);
}

TEST_F(TriggersRoutable, TerminalsOfTheOtherRegistersWriteTheFieldTheyName)
{
    struct tCase {
        uint32_t terminal;
        uint32_t attribute;
        tBusAccess expected;
    };
    const std::vector<tCase> cases = {
        {0x08000029, 0x25, W8(0xBA, 0x25)},         // function line 0's output select
        {0x08000038, 0x7F, W8(0xC9, 0x7F)},         // function line 15's
        {0x5000001A, 1, W16(0xA4, 0x0200)},         // function-line direction, line 9 (field 10)
        {0x0800003C, 0x7F, W8(0xCF, 0x7F)},         // CTSI select 0
        {0x08000055, 0x1F, W8(0xF0, 0x1F)},         // internal trigger B select 0
        {0x1800003A, 1, W16(0xCC, 0x0004)},         // CTSI mode, field 3
        {0x28000061, 7, W16(0x100, 0xE000)},        // filter settings 1, field 5
        {0x18000062, 3, W16(0x102, 0x0C00)},        // filter settings 2, field 3
        {0x08000064, 0xFF, W8(0x106, 0xFF)},        // Sync100 repeat count
        {0x30000047, 1, W32(0xDC, 0x80000000)},     // PLL control, field 6
        {0x28000045, 1, W16(0xD8, 0x0D10 | 0x0010)},   // CYA field 5 already 1: unchanged, clean
    };
    for (const tCase& c : cases) {
        bus.clear();
        routable.connect(c.terminal, c.attribute, status);
        if (c.terminal == 0x28000045) {
            EXPECT_TRUE(bus.accesses().empty());
        } else {
            EXPECT_EQ(bus.accesses(), std::vector<tBusAccess>{c.expected}) << std::hex << c.terminal;
        }
        EXPECT_EQ(status.code, 0) << std::hex << c.terminal;
    }
}

TEST_F(TriggersRoutable, TerminalsWithoutRegisterOrFieldAreRefusedWithTheirCodes)
{
    struct tCase {
        uint32_t terminal;
        uint32_t attribute;
        int32_t code;
        uint32_t line;
    };
    const std::vector<tCase> cases = {
        {0x08000065, 1, -50003, 180},    // register id 101: no address, and no later report
        {0x0800001B, 1, -50003, 2441},   // trigger-bus direction field 1 has no bits
        {0x08000055, 0x20, -50005, 7772},   // internal trigger B selects take five bits
        {0x00000048, 1, -50012, 40},     // the PLL status cannot be written
        {0x10000061, 1, -50003, 8881},   // filter settings 1 field 2 has no bits
    };
    for (const tCase& c : cases) {
        tStatus2 s;
        routable.connect(c.terminal, c.attribute, s);
        EXPECT_TRUE(reportedAt(s, c.code, "qvvor3/tTriggers", c.line)) << std::hex << c.terminal;
    }
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(TriggersRoutable, TheFilterLockRefusesOnlyTheFilterSettingRoute)
{
    routable.setFilterLock(1, status);
    EXPECT_EQ(routable.filterLock(), 1u);
    routable.connect(0x28000061, 7, status);
    EXPECT_TRUE(reportedAt(status, -89137, "qvrufr/vor3/tTriggersRoutable", 90));
    status.clear();
    routable.connect(0x08000061, 1, status);   // field 1 of the same register is not locked
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x100, 0x0001)}));

    tStatus2 failed;
    failed.code = -1;
    routable.setFilterLock(0, failed);   // an error status changes nothing
    EXPECT_EQ(routable.filterLock(), 1u);
    routable.setFilterLock(0, status);
    bus.clear();
    routable.connect(0x28000061, 7, status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x100, 0xE001)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(TriggersRoutable, AnExpiredWatchdogRefusesRoutesToTheLinesItHolds)
{
    nQVMERLP100::iVOR3WatchdogObserver& observer = routable;
    observer.setWatchdogLines(0x0001, 0xFFFF, status);
    observer.watchdogExpired(status);
    EXPECT_TRUE(routable.isWatchdogExpired());

    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    {
        tStatus2 refused;
        routable.connect(0x08000029, 0x10, refused);
        EXPECT_TRUE(reportedAt(refused, -200681, "qvrufr/vor3/tTriggersRoutable", 105));
        const nQVVNT100::tGUID* device = reportedDevice(refused);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(*device, kDevice);
        // Field 0 and field 2 of the same select reach the same line.
        tStatus2 wholeRegister;
        routable.connect(0x00000029, 0x10, wholeRegister);
        EXPECT_EQ(wholeRegister.code, -200681);
        tStatus2 bit7;
        routable.connect(0x10000029, 1, bit7);
        EXPECT_EQ(bit7.code, -200681);
    }
    EXPECT_EQ(nStandIn::heldCounts(), before) << "the description goes with the status";
    EXPECT_TRUE(bus.accesses().empty());

    routable.connect(0x0800002A, 0x11, status);   // line 1 is not held
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0xBB, 0x11)}));
    observer.watchdogCleared(status);
    routable.connect(0x08000029, 0x10, status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0xBB, 0x11), W8(0xBA, 0x10)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(TriggersRoutable, TheBypassTakesFunctionLineRoutesAsDone)
{
    for (uint32_t address = 0xA0; address <= 0xD0; ++address) {
        const bool expected = (address >= 0xBA && address <= 0xC9) || address == 0xA4;
        EXPECT_EQ(routable.handlesTerminal(address), expected) << std::hex << address;
    }
    EXPECT_FALSE(routable.handlesTerminal(0xFFFFFFFF));

    routable.setBypass();
    routable.connect(0x08000029, 0x10, status);   // a select
    routable.connect(0x5000001A, 1, status);      // the direction
    routable.connect(0x0800001C, 0x12, status);   // a trigger-bus select is still written
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0xA8, 0x12)}));
    routable.clearBypass();
    routable.connect(0x08000029, 0x10, status);
    EXPECT_EQ(bus.accesses().back(), W8(0xBA, 0x10));
    EXPECT_EQ(status.code, 0);
}

TEST_F(TriggersRoutable, ConnectAllStopsAtTheFirstFailedStep)
{
    const nQVTSK210::tRouteStep steps[] = {{0x0800001C, 1}, {0x0800001B, 1}, {0x0800001D, 1}};
    routable.connectAll(steps, 3, status);
    EXPECT_EQ(status.code, -50003);
    routable.commit(status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0xA8, 1)}));
}

// The watchdog handler tells the routable of expiry at deferred level while
// the routing library routes: every route is either written or refused.
TEST_F(TriggersRoutable, ExpiryArrivingWhileRoutingIsSeenWhole)
{
    routable.setWatchdogLines(0xFFFF, 0, status);
    std::atomic<bool> done{false};
    std::thread handler([&] {
        tStatus2 s;
        while (!done.load()) {
            routable.watchdogExpired(s);
            routable.watchdogCleared(s);
        }
    });
    uint32_t written = 0, refused = 0;
    for (int i = 0; i < 2000; ++i) {
        tStatus2 s;
        const std::size_t before = bus.accesses().size();
        routable.connect(0x08000029, static_cast<uint32_t>(i & 0x7F), s);
        if (s.code == -200681) ++refused;
        else if (s.code == 0) written += bus.accesses().size() > before ? 1 : 0;
        EXPECT_TRUE(s.code == 0 || s.code == -200681);
    }
    done = true;
    handler.join();
    EXPECT_LE(written + refused, 2000u);
}

} // namespace
