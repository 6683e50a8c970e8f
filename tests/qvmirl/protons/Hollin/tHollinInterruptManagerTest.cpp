#include "qvmirl/protons/Hollin/tHollinInterruptManager.h"
#include "qvmirl/protons/Hollin/tHollinInterruptManagerISP.h"

#include "nQVRSK/registerWindow.h"
#include "platformLayer/memoryAllocator.h"
#include "standIn/callLog.h"
#include "tSimulatedBoard.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;
using nQVMERLR100::nQVMIRL000::tHollinInterruptManager;
using nQVMERLR100::nQVMIRL000::tHollinInterruptManagerISP;
using tLines = std::vector<std::string>;

// Formats a 64-bit write the way the trace records it, zero-padded to 16 hex digits so the strings
// compare equal; for example, offset "0x000003b8" with value 0x1000 gives "W64 0x000003b8
// 0x0000000000001000".
std::string line64(const char* offset, uint64_t value)
{
    // The longest line built here is 33 characters plus the terminator, which fits in 64 bytes.
    char text[64];
    std::snprintf(text, sizeof text, "W64 %s 0x%016llx", offset, static_cast<unsigned long long>(value));
    return text;
}

// The arming sequence for a ring at this bus address, typed from the bridge's description.
tLines armingLines(uint64_t ringAddress)
{
    // The comparison is exact, so the order matters: a zero write to 0x3B4, eight zeroed 64-bit
    // registers from 0x3C0 to 0x3F8, the ring address at 0x3B8, then the nonzero value at 0x3B4
    // and finally the write to 0x5C.
    return {"W32 0x000003b4 0x00000000",          line64("0x000003c0", 0), line64("0x000003c8", 0),
            line64("0x000003d0", 0),              line64("0x000003d8", 0), line64("0x000003e0", 0),
            line64("0x000003e8", 0),              line64("0x000003f0", 0), line64("0x000003f8", 0),
            line64("0x000003b8", ringAddress),    "W32 0x000003b4 0x00011840", "W32 0x0000005c 0x00000001"};
}

// Takes the first list by value, so callers can pass a braced list and get the joined copy back.
tLines concat(tLines a, const tLines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class HollinInterruptManager : public testing::Test {
protected:
    // Clears failure injection, recordings and counts left behind by any earlier test.
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override
    {
        // Ends any capture left running when an ASSERT returned before the test's own stop call.
        nStandIn::stopTraceCapture();
        nStandIn::resetAll();
    }

    std::unique_ptr<tHollinInterruptManagerISP> makeISP(bool platformFlag, nQVMIRLS100::tStatus& status)
    {
        // Every subclass instance here gets the same bridge, DMA configuration and the arguments 8
        // and 3; only platformFlag and the status vary.
        return std::make_unique<tHollinInterruptManagerISP>(&bridge, &dma, 8, 3, platformFlag, status);
    }

    // Makes reads of a bridge register return the given value.
    void answer(uint64_t offset, uint32_t value)
    {
        // The handler ignores the board, offset and width arguments and returns the fixed value;
        // the claim loops rely on a later call for the same offset replacing the earlier value.
        board.onRead(offset, [value](nSim::tSimulatedBoard&, uint64_t, unsigned) { return value; });
    }

    nSim::tSimulatedBoard board;
    // The window is built over the board's memory, so every access through the bridge reaches the
    // board and shows up in the trace.
    tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x10000};
    // The failure test switches the first argument to 0 through setup, which makes ring setup
    // report -52002.
    tDMAConfiguration dma{2, nullptr};
};

TEST_F(HollinInterruptManager, ConstructionMasksThenArmsAZeroedRing)
{
    auto status = nQVMIRLS100::makeShortStatus();
    nStandIn::startTraceCapture();
    auto isp = makeISP(false, status);
    // Capture covers construction only, so the trace is just the 0x5C write followed by the arming
    // sequence.
    const tLines trace = nStandIn::stopTraceCapture();

    ASSERT_EQ(status.code, 0);
    ASSERT_NE(isp->ringAddress(), nullptr);
    EXPECT_TRUE(isp->armed());
    // Six four-byte cause words take 24 bytes, which is why the pushed-status area starts 24 bytes
    // into the ring.
    EXPECT_EQ(isp->causeEntries(), 6u);
    EXPECT_EQ(isp->pushedStatusArea(), isp->ringAddress() + 24);
    // The stand-in's bus address of host memory is its kernel address.
    EXPECT_EQ(trace, concat({"W32 0x0000005c 0x54000500"}, armingLines(reinterpret_cast<uint64_t>(isp->ringAddress()))));

    // Fresh pages arrive filled with a pattern; the bridge and the chips must
    // find none of it in the cause words or the pushed-status area.
    for (unsigned i = 0; i < 88; ++i) ASSERT_EQ(isp->ringAddress()[i], 0) << "byte " << i;
}

// Destruction reverses the order of deactivate: 0x3B4 is cleared and read back before the 0x5C
// write, and recording is limited to the reset so that only the destructor's kernel calls are
// listed.
TEST_F(HollinInterruptManager, DestructionTurnsTheRingOffThenMasks)
{
    auto status = nQVMIRLS100::makeShortStatus();
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    auto isp = makeISP(false, status);
    nStandIn::startTraceCapture();
    nStandIn::startRecording();
    isp.reset();
    nStandIn::stopRecording();
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tLines{"W32 0x000003b4 0x00000000", "R32 0x000003b4 0x00000000", "W32 0x0000005c 0x40000000"}));
    // Equal held counts show the destructor released every resource that construction took.
    EXPECT_EQ(nStandIn::heldCounts(), before);
    std::vector<std::string> kernelCalls;
    for (const std::string& name : nStandIn::recordedNames()) {
        // rfind with position 0 is a prefix test, so only names that start with nQVRSK are kept.
        if (name.rfind("nQVRSK", 0) == 0) kernelCalls.push_back(name);
    }
    EXPECT_EQ(kernelCalls,
              (std::vector<std::string>{"nQVRSK220_tPageList_unmapFromKernel", "nQVRSK220_tPageList_destroy"}));
}

TEST_F(HollinInterruptManager, FailedRingLeavesTheInterruptMaskedAndCleansUp)
{
    struct tCase {
        const char* what;
        nStandIn::tFailKind kind;
        int32_t mode;
        int64_t code;
        bool mapped;
    };
    // count_ marks a case with no injected failure; the DMA case fails instead because its
    // configuration mode is 0.
    const tCase cases[] = {
        {"no page list", nStandIn::tFailKind::pageList, 2, -52000, false},
        {"no kernel mapping", nStandIn::tFailKind::kernelMapping, 2, -52000, false},
        {"no DMA", nStandIn::tFailKind::count_, 0, -52002, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        nStandIn::resetAll();
        dma.setup(c.mode, nullptr);
        // failNth with 1 makes the first call of that kind fail, which is the one ring setup
        // makes.
        if (c.kind != nStandIn::tFailKind::count_) nStandIn::failNth(c.kind, 1);
        // Counts are taken after the reset and the injection, so the comparison after destruction
        // covers only what this failed construction took.
        const nStandIn::tHeldCounts before = nStandIn::heldCounts();
        auto status = nQVMIRLS100::makeShortStatus();
        nStandIn::startTraceCapture();
        auto isp = makeISP(false, status);
        // Only the first 0x5C write appears: a failed ring produces none of the arming writes.
        EXPECT_EQ(nStandIn::stopTraceCapture(), tLines{"W32 0x0000005c 0x54000500"});
        EXPECT_EQ(status.code, c.code);
        EXPECT_FALSE(isp->armed());
        EXPECT_EQ(isp->ringAddress(), nullptr);
        // Nothing to dequeue from a ring that has no mapping.
        EXPECT_EQ(isp->dequeueInterrupt(), 0u);

        nStandIn::startTraceCapture();
        isp.reset();
        // With no ring to turn off, destruction writes only 0x5C, with no 0x3B4 write or readback.
        EXPECT_EQ(nStandIn::stopTraceCapture(), tLines{"W32 0x0000005c 0x40000000"});
        EXPECT_EQ(nStandIn::heldCounts(), before);
    }
}

// One instance is reused, and each call is expected to produce a single 0x5C write whose value
// depends only on the flags it was given; for example, 0x200 | 0x800 gives 0x94000a00.
TEST_F(HollinInterruptManager, ControlWordsFromFlags)
{
    const struct {
        uint32_t flags;
        const char* line;
    } cases[] = {
        {0, "W32 0x0000005c 0x54000500"},
        {0x200, "W32 0x0000005c 0x94000600"},
        {0x800, "W32 0x0000005c 0x94000900"},
        {0x1000000, "W32 0x0000005c 0xa4000500"},
        {0x1000000 | 0x800, "W32 0x0000005c 0xa4000900"},
        {0x200 | 0x800, "W32 0x0000005c 0x94000a00"},
        {0x2000000, "W32 0x0000005c 0x98000500"},
    };
    auto status = nQVMIRLS100::makeShortStatus();
    auto isp = makeISP(false, status);
    for (const auto& c : cases) {
        nStandIn::startTraceCapture();
        isp->configureInterrupts(c.flags);
        EXPECT_EQ(nStandIn::stopTraceCapture(), tLines{c.line}) << std::hex << c.flags;
    }
}

// Claiming reads 0x5C and succeeds only when bit 31 is set and bit 0 is clear; 0xFFFFFFFE is
// claimed and 0x80000001 is not. A claim then writes 0x40000000.
TEST_F(HollinInterruptManager, RingClaimTestsBit31AndBit0)
{
    const struct {
        uint32_t control;
        bool claimed;
    } cases[] = {{0x80000000, true}, {0x80000001, false}, {0x00000000, false}, {0x00000001, false},
                 {0xFFFFFFFE, true}, {0xFFFFFFFF, false}};
    auto status = nQVMIRLS100::makeShortStatus();
    auto isp = makeISP(false, status);
    for (const auto& c : cases) {
        answer(0x5C, c.control);
        char read[64];
        std::snprintf(read, sizeof read, "R32 0x0000005c 0x%08x", c.control);
        nStandIn::startTraceCapture();
        EXPECT_EQ(isp->claimInterrupt(), c.claimed) << std::hex << c.control;
        // A refused claim leaves just the read in the trace.
        const tLines expected = c.claimed ? tLines{read, "W32 0x0000005c 0x40000000"} : tLines{read};
        EXPECT_EQ(nStandIn::stopTraceCapture(), expected);
    }

    auto platformStatus = nQVMIRLS100::makeShortStatus();
    // With the platform flag set, a claim succeeds without any register access.
    auto platform = makeISP(true, platformStatus);
    nStandIn::startTraceCapture();
    EXPECT_TRUE(platform->claimInterrupt());
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
}

TEST_F(HollinInterruptManager, DequeueHandsOutSixWordsThenRearmStartsOver)
{
    auto status = nQVMIRLS100::makeShortStatus();
    auto isp = makeISP(false, status);
    auto* words = reinterpret_cast<uint32_t*>(isp->ringAddress());
    // Ring memory is written directly through its kernel address, so the six cause words hold
    // known nonzero values.
    for (uint32_t i = 0; i < 6; ++i) words[i] = 0x40000000 | (0x100 + i);

    nStandIn::startTraceCapture();
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(isp->dequeueInterrupt(), 0x40000000 | (0x100 + i));
    words[0] = 0xDEAD; // not read again: the ring is exhausted
    EXPECT_EQ(isp->dequeueInterrupt(), 0u);
    // The index stays at six once the ring is exhausted, rather than wrapping.
    EXPECT_EQ(isp->ringIndex(), 6u);
    // Causes cost no register access; the re-arm is one write.
    isp->rearm();
    EXPECT_EQ(nStandIn::stopTraceCapture(), tLines{"W32 0x0000005c 0x80000001"});

    // Only word 0 is cleared; the reader stops there.
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0x40000101u);
    EXPECT_EQ(isp->ringIndex(), 0u);
    EXPECT_EQ(isp->dequeueInterrupt(), 0u);
    words[1] = 0x200;
    EXPECT_EQ(isp->dequeueInterrupt(), 0x200u);
}

// Deactivate writes 0x5C before turning the ring off, while destruction does the reverse.
// Reactivate replays the construction sequence with the same ring address, so the ring memory is
// kept while deactivated.
TEST_F(HollinInterruptManager, DeactivateAndReactivate)
{
    auto status = nQVMIRLS100::makeShortStatus();
    auto isp = makeISP(false, status);
    const uint64_t ring = reinterpret_cast<uint64_t>(isp->ringAddress());
    nStandIn::startTraceCapture();
    isp->deactivate();
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (tLines{"W32 0x0000005c 0x40000000", "W32 0x000003b4 0x00000000", "R32 0x000003b4 0x00000000"}));
    nStandIn::startTraceCapture();
    isp->reactivate();
    EXPECT_EQ(nStandIn::stopTraceCapture(), concat({"W32 0x0000005c 0x54000500"}, armingLines(ring)));
}

// Without a ring, the base class claims from 0x60 by the same rule of bit 31 set and bit 0 clear,
// and dequeues from 0x68.
TEST_F(HollinInterruptManager, BaseClassWorksFromRegistersAlone)
{
    nStandIn::startTraceCapture();
    auto base = std::make_unique<tHollinInterruptManager>(&bridge, false);
    EXPECT_EQ(nStandIn::stopTraceCapture(), tLines{"W32 0x0000005c 0x54000500"});

    const struct {
        uint32_t status;
        bool claimed;
    } claims[] = {{0x80000000, true}, {0xFFFFFFFE, true}, {0xFFFFFFFF, false}, {0x7FFFFFFF, false}};
    for (const auto& c : claims) {
        answer(0x60, c.status);
        nStandIn::startTraceCapture();
        EXPECT_EQ(base->claimInterrupt(), c.claimed) << std::hex << c.status;
        const tLines trace = nStandIn::stopTraceCapture();
        // A claimed interrupt adds the 0x40000000 write after the read; a refused one leaves only
        // the read.
        EXPECT_EQ(trace.size(), c.claimed ? 2u : 1u);
        if (c.claimed) {
            EXPECT_EQ(trace[1], "W32 0x0000005c 0x40000000");
        }
    }

    answer(0x68, 0xFFFFFFFF);
    // A read of 0xFFFFFFFF dequeues as 0, while any other value shown is returned unchanged.
    EXPECT_EQ(base->dequeueInterrupt(), 0u);
    answer(0x68, 0x10000003);
    EXPECT_EQ(base->dequeueInterrupt(), 0x10000003u);

    nStandIn::startTraceCapture();
    base->rearm();
    base.reset();
    // The base class re-arms with 0x80000000, where the ring subclass writes 0x80000001, and its
    // destructor writes 0x40000000.
    EXPECT_EQ(nStandIn::stopTraceCapture(), (tLines{"W32 0x0000005c 0x80000000", "W32 0x0000005c 0x40000000"}));

    auto platform = std::make_unique<tHollinInterruptManager>(&bridge, true);
    nStandIn::startTraceCapture();
    // With the platform flag set, neither claim nor rearm touches a register.
    EXPECT_TRUE(platform->claimInterrupt());
    platform->rearm();
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
}

} // namespace
