// The DMA channel adapter: attaching an observer registers the adapter with
// the interrupt manager and enables the channel's four causes; causes reach
// the observer in a fixed order, only while enabled; the channel operations
// pass through, and a status holding an error stops them.

#include "qvvor3/tVOR3_DMAChannel.h"

#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"
#include "support/dmaChannelWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;

namespace {

using tLines = std::vector<std::string>;

// Records each DMA attach and detach together with its channel number, and keeps the handler it
// was given. With failAttach set, attach sets -50003 after recording the call. The other handler
// kinds are ignored.
class tManagerProbe final : public iVOR3InterruptManager {
public:
    void attachStatusPushHandler(iHollinStatusPushInterruptHandler*, tStatus2&) override {}
    void detachStatusPushHandler(tStatus2&) override {}
    void attachIOHandler(iHollinIOInterruptHandler*, uint32_t, tStatus2&) override {}
    void detachIOHandler(uint32_t, tStatus2&) override {}
    void attachDMAHandler(iHollinDMAInterruptHandler* handler, uint32_t channel, tStatus2& status) override
    {
        calls.push_back("attach " + std::to_string(channel));
        attached = handler;
        if (failAttach) status.code = -50003;
    }
    void detachDMAHandler(uint32_t channel, tStatus2&) override
    {
        calls.push_back("detach " + std::to_string(channel));
        attached = nullptr;
    }
    bool claimInterrupt() override { return false; }
    void serviceInterrupt() override {}

    std::vector<std::string> calls;
    iHollinDMAInterruptHandler* attached = nullptr;
    bool failAttach = false;
};

// Records each cause callback by its bit number; bit 27's callback also records the cause word it
// receives.
class tObserverProbe final : public iVOR3_DMAEventObserver {
public:
    void onDMAEventBit26() override { calls.push_back("26"); }
    void onDMAEventBit15() override { calls.push_back("15"); }
    void onDMAEventBit27(uint32_t cause) override { calls.push_back("27 " + std::to_string(cause)); }
    void onDMAEventBit25() override { calls.push_back("25"); }
    std::vector<std::string> calls;
};

class VOR3DMAChannel : public testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override
    {
        nStandIn::stopTraceCapture();
        nStandIn::resetAll();
    }

    nTestSupport::tDMAChannelWindow window;
    nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters bridge{window.base(), 0x3000};
    tManagerProbe manager;
    tObserverProbe observer;
    // The adapter under test serves channel 4 and registers itself with the probe manager.
    tVOR3_DMAChannel channel{&manager, &bridge, 4};
    tStatus2 status;
};

TEST_F(VOR3DMAChannel, AttachRegistersThenEnablesTheFourCauses)
{
    nStandIn::startTraceCapture();
    channel.attachObserver(&observer, status);
    // Enabling is a read-modify-write of 0x2454. The 0x2 already there is kept, and 0x0E008000
    // (bits 27, 26, 25 and 15) is added, giving 0x0E008002.
    EXPECT_EQ(nStandIn::stopTraceCapture(), (tLines{"R32 0x00002454 0x00000002", "W32 0x00002454 0x0e008002"}));
    EXPECT_EQ(status.code, 0);
    // Attach registers channel 4 with the manager, with the adapter itself as the handler.
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"attach 4"}));
    EXPECT_EQ(manager.attached, &channel);
    EXPECT_EQ(channel.getChannelNumber(), 4u);

    nStandIn::startTraceCapture();
    channel.detachObserver(status);
    // Detach clears exactly those four bits, restoring 0x2, and then unregisters channel 4.
    EXPECT_EQ(nStandIn::stopTraceCapture(), (tLines{"R32 0x00002454 0x0e008002", "W32 0x00002454 0x00000002"}));
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"attach 4", "detach 4"}));
}

TEST_F(VOR3DMAChannel, ANullObserverIsRefused)
{
    nStandIn::startTraceCapture();
    // A null observer is refused before any register access or registration takes place.
    channel.attachObserver(nullptr, status);
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(manager.calls.empty());
}

TEST_F(VOR3DMAChannel, CausesReachTheObserverInOrderThenUnlink)
{
    channel.attachObserver(&observer, status);
    channel.startWithLink({0x1000, 0x20}, false, status);
    ASSERT_TRUE(channel.isLinked(status));
    // The cause 0x0E009000 carries all four enabled bits plus bit 12.
    channel.handleDMAInterrupt(0x0E008000 | 0x1000);   // bit 12 is not enabled
    // Bit 27 comes first with the whole cause word, bit 12 included, followed by 26, 25 and 15.
    // After this the chain has ended, so the linked flag is cleared.
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"27 " + std::to_string(0x0E009000), "26", "25", "15"}));
    EXPECT_FALSE(channel.isLinked(status));

    observer.calls.clear();
    channel.startWithLink({0x1000, 0x20}, false, status);
    // Bit 25 alone reaches its callback but leaves the link standing.
    channel.handleDMAInterrupt(0x2000000);   // bit 25 alone does not end the chain
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"25"}));
    EXPECT_TRUE(channel.isLinked(status));
    // A cause with only bit 12 set reaches no callback at all.
    channel.handleDMAInterrupt(0x1000);
    EXPECT_EQ(observer.calls.size(), 1u);
}

TEST_F(VOR3DMAChannel, AfterDetachACauseInFlightCallsNobody)
{
    channel.attachObserver(&observer, status);
    channel.detachObserver(status);
    // Bits 27, 26, 25 and 15 arriving after detach still call no observer.
    channel.handleDMAInterrupt(0x0E008000);
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(VOR3DMAChannel, WithoutAnObserverTheLinkedFlagIsLeft)
{
    channel.startWithLink({0x1000, 0x20}, true, status);
    // Bit 15 with no observer attached leaves the linked flag set, unlike the case where an
    // observer is attached.
    channel.handleDMAInterrupt(0x8000);
    EXPECT_TRUE(channel.isLinked(status));
}

TEST_F(VOR3DMAChannel, ChannelOperationsPassThrough)
{
    nStandIn::startTraceCapture();
    // Start writes the 64-bit link address 0x2000 to 0x2448 and its 0x10 to 0x2450, then writes
    // command 0x5 to 0x2458.
    channel.startWithLink({0x2000, 0x10}, true, status);
    channel.setLimit(0x800, status);
    // Stop writes two command words to 0x2458, 0x02000000 and then 0x2; sendCommand4 then writes
    // 0x4 to the same register.
    channel.sendStopCommand(status);
    channel.sendCommand4();
    // Sets channel 4's position in the register model, so the 64-bit read at 0x24A0 returns 0x40.
    window.model.setPosition(4, 0x40);
    EXPECT_EQ(channel.readPosition(status), 0x40u);
    const uint32_t stopped = channel.readStatus();
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tLines{"W64 0x00002448 0x0000000000002000", "W32 0x00002450 0x00000010", "W32 0x00002458 0x00000005",
                      "W64 0x00002490 0x0000000000000800", "W32 0x00002458 0x02000000", "W32 0x00002458 0x00000002",
                      "W32 0x00002458 0x00000004", "R64 0x000024a0 0x0000000000000040", "R32 0x00002460 0x00000000"}));
    EXPECT_EQ(stopped, 0u);
    EXPECT_EQ(window.model.command4s(4), 1u);
    EXPECT_EQ(status.code, 0);
}

TEST_F(VOR3DMAChannel, AStatusHoldingAnErrorStopsEveryStatusOperation)
{
    tStatus2 failed;
    failed.code = -1;
    // The link is first started with a good status, so the false from isLinked below comes from
    // the failed status, not from an unlinked channel.
    channel.startWithLink({0x1000, 8}, false, status);
    nStandIn::startTraceCapture();
    channel.attachObserver(&observer, failed);
    channel.detachObserver(failed);
    EXPECT_EQ(channel.readPosition(failed), 0u);
    EXPECT_FALSE(channel.isLinked(failed));
    channel.startWithLink({0x1000, 8}, false, failed);
    channel.sendStopCommand(failed);
    channel.setLimit(1, failed);
    // No operation given the failed status reaches a register or the manager, and the code stays
    // -1.
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    EXPECT_TRUE(manager.calls.empty());
    EXPECT_EQ(failed.code, -1);
}

TEST_F(VOR3DMAChannel, AFailedRegistrationEnablesNothing)
{
    manager.failAttach = true;
    nStandIn::startTraceCapture();
    channel.attachObserver(&observer, status);
    // Registration fails before the enable step, so no bit is written.
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    EXPECT_EQ(status.code, -50003);
}

} // namespace
