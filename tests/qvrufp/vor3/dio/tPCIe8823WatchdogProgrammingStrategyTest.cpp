// The watchdog strategy and its register helper over recording accessors of
// two controllers' board-services, digital-output and trigger blocks: key
// sequences, timeout, pet, enable and disable, per-line modes and safe
// states, and the line masks handed to the observers.

#include "qvrufp/vor3/dio/tPCIe8823WatchdogProgrammingStrategy.h"

#include "standIn/callLog.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace nQVMERLP100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;
using nQVYSK000::tWatchdogExpirationState;

namespace {

// Keeps the last held and driven masks and counts setWatchdogLines calls. Both masks start at
// 0xDEAD, so an expected 0 can only come from a call that passed 0.
struct tObserver final : iVOR3WatchdogObserver {
    void watchdogExpired(tStatus2&) override {}
    void watchdogCleared(tStatus2&) override {}
    void setWatchdogLines(uint32_t h, uint32_t d, tStatus2&) override
    {
        held = h;
        driven = d;
        ++calls;
    }
    uint32_t held = 0xDEAD, driven = 0xDEAD;
    int calls = 0;
};

// Each controller gets recording accessors for board services, digital output and triggers. The
// number passed to each accessor (0x60, 0x00, 0xDC) is the address its posting reads show up at in
// the expectations below.
class WatchdogStrategy : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        for (int c = 0; c < 2; ++c) {
            brdBus[c] = std::make_unique<tRecordingBusAccessor>(0x60);
            doBus[c] = std::make_unique<tRecordingBusAccessor>(0x00);
            trigBus[c] = std::make_unique<tRecordingBusAccessor>(0xDC);
            brd[c] = std::make_unique<nQVVOR3100::tBrdServices>(brdBus[c].get(), &status);
            dout[c] = std::make_unique<nQVVOR3100::tDO>(doBus[c].get(), &status);
            trig[c] = std::make_unique<nQVVOR3100::tTriggers>(trigBus[c].get(), &status);
            // The lists hold raw pointers into the unique_ptr arrays. strategy is declared last,
            // so it is destroyed first, while those blocks still exist.
            brdList.push_back(brd[c].get());
            doList.push_back(dout[c].get());
            trigList.push_back(trig[c].get());
        }
        // The strategy is given the addresses of the three lists, not copies of them. Its
        // construction must not report a fatal status.
        strategy = std::make_unique<tPCIe8823WatchdogProgrammingStrategy>(&brdList, &doList, &trigList, status);
        ASSERT_FALSE(status.isFatal());
    }
    std::vector<tBusAccess> brdAccesses(int c) const { return brdBus[c]->accesses(); }
    // Empties every recording, so each expectation sees only the accesses made by the call under
    // test.
    void clearAll()
    {
        for (int c = 0; c < 2; ++c) {
            brdBus[c]->clear();
            doBus[c]->clear();
            trigBus[c]->clear();
        }
    }

    tStatus2 status;
    std::unique_ptr<tRecordingBusAccessor> brdBus[2], doBus[2], trigBus[2];
    std::unique_ptr<nQVVOR3100::tBrdServices> brd[2];
    std::unique_ptr<nQVVOR3100::tDO> dout[2];
    std::unique_ptr<nQVVOR3100::tTriggers> trig[2];
    std::vector<nQVVOR3100::tBrdServices*> brdList;
    std::vector<nQVVOR3100::tDO*> doList;
    std::vector<nQVVOR3100::tTriggers*> trigList;
    std::unique_ptr<tPCIe8823WatchdogProgrammingStrategy> strategy;
};

TEST_F(WatchdogStrategy, KeysGoToEveryControllerTimeoutAndPetToTheFirstOnly)
{
    // The expected list is the three calls in order. arm(false) writes key 0x0640 and a posting
    // read; arm(true) writes 0x5678 and a read; clearExpiration writes 0x0640 and 0xC1EA, then one
    // read. Both controllers must get the identical sequence.
    strategy->arm(false, status);
    strategy->arm(true, status);
    strategy->clearExpiration(status);
    const std::vector<tBusAccess> keys = {W16(0x6E, 0x0640), postingRead(0x60), W16(0x6E, 0x5678), postingRead(0x60),
                                          W16(0x6E, 0x0640), W16(0x6E, 0xC1EA), postingRead(0x60)};
    EXPECT_EQ(brdAccesses(0), keys);
    EXPECT_EQ(brdAccesses(1), keys);

    clearAll();
    // The timeout is a single 32-bit write to 0x68 plus a posting read, on the first controller
    // only.
    strategy->setTimeout(1000, status);
    EXPECT_EQ(brdAccesses(0), (std::vector<tBusAccess>{W32(0x68, 1000), postingRead(0x60)}));
    EXPECT_TRUE(brdAccesses(1).empty());

    // Each row makes the read of 0x68 return state. States 1 and 0x7A each lead to their own
    // 16-bit key write and a posting read. States 0 and 3 stop after the read.
    struct {
        uint32_t state;
        std::vector<tBusAccess> expected;
    } pets[] = {
        {1, {R32(0x68, 1), W16(0x6E, 0xFEED), postingRead(0x60)}},
        {0x7A, {R32(0x68, 0x7A), W16(0x6E, 0xF00D), postingRead(0x60)}},
        {0, {R32(0x68, 0)}},
        {3, {R32(0x68, 3)}},
    };
    for (const auto& p : pets) {
        clearAll();
        brdBus[0]->setReadValue(0x68, p.state);
        strategy->pet(status);
        // Streaming p.state names the table row that failed.
        EXPECT_EQ(brdAccesses(0), p.expected) << p.state;
        EXPECT_TRUE(brdAccesses(1).empty());
    }
    EXPECT_FALSE(status.isFatal());
}

TEST_F(WatchdogStrategy, EnableAndDisableReachTheHardwareOnEveryChange)
{
    // From the freshly built state, disable writes only 0x200 to 0x6C, followed by two posting
    // reads.
    strategy->disable(status);
    EXPECT_EQ(brdAccesses(0), (std::vector<tBusAccess>{W16(0x6C, 0x200), postingRead(0x60), postingRead(0x60)}));
    clearAll();
    strategy->enable(8, status);
    // After enable(8) the first controller may show nothing or just two posting reads. The second
    // controller gets 0x300 then 0x100, each followed by a posting read.
    EXPECT_TRUE(brdAccesses(0).empty() || brdAccesses(0) == (std::vector<tBusAccess>{postingRead(0x60), postingRead(0x60)}));
    EXPECT_EQ(brdAccesses(1), (std::vector<tBusAccess>{W16(0x6C, 0x300), postingRead(0x60), W16(0x6C, 0x100),
                                                       postingRead(0x60)}));
    clearAll();
    strategy->enable(7, status);
    EXPECT_EQ(brdAccesses(0), (std::vector<tBusAccess>{W16(0x6C, 0x300), postingRead(0x60), W16(0x6C, 0x100),
                                                       postingRead(0x60)}));
    clearAll();
    // With both controllers enabled, disable writes 0x300 and then 0x200 to each of them.
    strategy->disable(status);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(brdAccesses(c), (std::vector<tBusAccess>{W16(0x6C, 0x300), postingRead(0x60), W16(0x6C, 0x200),
                                                           postingRead(0x60)}));
    }
}

TEST_F(WatchdogStrategy, ExpirationStatesSetModesAndSafeStatesPortByPort)
{
    // All twelve records are needed. Passing eleven is refused further down.
    tWatchdogExpirationState records[12] = {};
    records[0] = {{}, 0x03, {}, 0x02, 0xFF, 0x01, 0};   // line 0 mode 3 safe 1, line 1 mode 2
    records[0].modeBits = 0x02;
    records[0].firstState = 0xFF;
    records[0].secondState = 0x01;
    records[3].lineMask = 0x80;                         // port line 31, mode 3, safe 0
    records[5].lineMask = 0x01;                         // function line 8 of the first controller
    records[5].firstState = 0x01;
    records[5].secondState = 0x01;
    records[9].modeBits = 0xFF;                         // mask 0: mode 0 whatever else
    records[9].firstState = 0xFF;
    records[9].secondState = 0xFF;
    clearAll();
    strategy->setExpirationStates(records, 12, status);
    EXPECT_FALSE(status.isFatal());
    EXPECT_EQ(doBus[0]->accesses(), (std::vector<tBusAccess>{W32(0x28, 0x0000000B), W32(0x2C, 0xC0000000),
                                                             W32(0x24, 0x00000001), postingRead(0)}));
    EXPECT_EQ(trigBus[0]->accesses(), (std::vector<tBusAccess>{W32(0xE4, 0x00030000), W16(0xE2, 0x0100),
                                                               postingRead(0xDC)}));
    EXPECT_EQ(trigBus[1]->accesses(), (std::vector<tBusAccess>{W32(0xE4, 0), W16(0xE2, 0), postingRead(0xDC)}));
    // Records 8-11 are the second controller's ports. Record 9 puts 0xFF00 into 0x24 even though
    // its line mask is 0; its modes stay 0.
    EXPECT_EQ(doBus[1]->accesses(), (std::vector<tBusAccess>{W32(0x28, 0), W32(0x2C, 0), W32(0x24, 0x0000FF00),
                                                             postingRead(0)}));

    clearAll();
    // With eleven records the call is refused with -50150, and the empty recordings show the check
    // happens before any block is written.
    strategy->setExpirationStates(records, 11, status);
    EXPECT_TRUE(reportedAt(status, -50150, "qvrufp/vor3/dio/tPCIe8823WatchdogProgrammingStrategy", 166));
    for (int c = 0; c < 2; ++c) {
        EXPECT_TRUE(doBus[c]->accesses().empty());
        EXPECT_TRUE(trigBus[c]->accesses().empty());
    }
}

TEST_F(WatchdogStrategy, LineMasksGoToTheDelegatorsAndEachRoutableGetsItsControllersFunctionLines)
{
    tObserver group[3], routable[2];
    std::vector<iVOR3WatchdogObserver*> observers{&group[0], &group[1], &group[2]};
    std::vector<iVOR3WatchdogObserver*> extra{&routable[0], &routable[1]};
    // Each of the three groups is given 32 lines.
    std::vector<uint32_t> lines{32, 32, 32};
    tWatchdogExpirationState records[12] = {};
    records[6].lineMask = 0x08;   // function line 3 of the second controller, driven
    records[6].firstState = 0x08;
    records[1].lineMask = 0x11;   // port lines 8 and 12: 8 held (mode bit), 12 neither
    records[1].modeBits = 0x01;
    records[11].lineMask = 0xFF;
    records[11].firstState = 0x0F;
    records[11].modeBits = 0xF0;
    strategy->notifyWatchdogLines(records, 12, &observers, &lines, nullptr, &extra, status);
    EXPECT_FALSE(status.isFatal());
    EXPECT_EQ(group[0].held, 0x00000100u);
    EXPECT_EQ(group[0].driven, 0u);
    EXPECT_EQ(group[1].held, 1u << 19);
    EXPECT_EQ(group[1].driven, 1u << 19);
    EXPECT_EQ(routable[0].held, 0u);
    EXPECT_EQ(routable[1].held, 1u << 3);
    EXPECT_EQ(routable[1].driven, 1u << 3);
    EXPECT_EQ(group[2].held, 0xFF000000u);
    EXPECT_EQ(group[2].driven, 0x0F000000u);

    // Fewer records than the ports would be read past their end.
    tObserver fresh;
    std::vector<iVOR3WatchdogObserver*> others{&fresh, &fresh, &fresh};
    // The same observer fills all three slots, so a single call on any of them would show up in
    // fresh.calls.
    strategy->notifyWatchdogLines(records, 11, &others, &lines, nullptr, nullptr, status);
    EXPECT_EQ(status.code, -50150);
    EXPECT_EQ(fresh.calls, 0);
}

} // namespace
