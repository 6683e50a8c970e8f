// The bridge of the simulated board reaches host memory through the physical
// addresses the host gave it, wherever the host's pages lie.

#include "tBridgeModel.h"
#include "tSimulatedBoard.h"
#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/physicalPages.h"
#include "platform/tStandInFixture.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <cstring>

using nSim::tBridgeInterruptModel;
using nSim::tSimulatedBoard;

namespace {
class BridgeModel : public tStandInFixture {
protected:
    void TearDown() override
    {
        // Passing an empty chooser restores the default page placement before the base teardown,
        // so the next test does not inherit pages above 4 GB.
        nStandIn::choosePhysicalPages({});
        tStandInFixture::TearDown();
    }
    // Offsets are bytes into the board's register window.
    volatile void* at(uint64_t offset) { return board_.window() + offset; }
    tSimulatedBoard board_;
};
} // namespace

TEST_F(BridgeModel, TheRingAndThePushedStatusAreaMayLieAbove4GB)
{
    // Taken first so the last check can show that unmapping and destroying the list gave back
    // everything the test took.
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    // Page n lands at 0x2'0000'0000 + 0x10000 * n, so page 0 of the list is at 0x2'0000'0000,
    // above 4 GB.
    nStandIn::choosePhysicalPages([](uint64_t page, uint64_t) { return 0x2'0000'0000 + 0x10000 * page; });
    void* list = nQVRSK220_tPageList_createFromAllocation(1, 0);
    ASSERT_NE(list, nullptr);
    auto* host = static_cast<unsigned char*>(nQVRSK220_tPageList_mapToKernel(list, 0, 1));
    std::memset(host, 0, 4096);
    const uint64_t physical = nQVRSK220_tPageList_getPhysicalAddress(list, 0, nullptr);
    ASSERT_EQ(physical, 0x2'0000'0000u);

    // Four ring entries, 48 bytes of pushed status after them; the ring handed to the bridge.
    nQVRSK100_memoryWrite32(at(0x3B8), static_cast<uint32_t>(physical));
    // The high half, 0x2 here, goes to its own register; dropping it would point the bridge below
    // 4 GB.
    nQVRSK100_memoryWrite32(at(0x3BC), static_cast<uint32_t>(physical >> 32));
    nQVRSK100_memoryWrite32(at(0x3B4), 0x10000 | (4 << 10) | 48);
    nQVRSK100_memoryWrite32(at(0x5C), 0x1);

    tBridgeInterruptModel& interrupts = board_.bridge().interrupts();
    interrupts.raiseDMACause(3, 0x8000);   // masked: pushed, not raised
    uint32_t cause = 0;
    // The pushed cause lands in the first 4-byte ring entry at the start of the page.
    std::memcpy(&cause, host, 4);
    EXPECT_EQ(cause, 0x10008003u);
    EXPECT_TRUE(interrupts.asserted());

    tBridgeInterruptModel::tStatusRecord record{};
    record[0] = 0x1234;
    record[10] = 0xBEEF;
    interrupts.pushStatusRecord(24, record);
    // The status area starts after the four 4-byte ring entries, 16 bytes, and the record goes 24
    // bytes into it.
    const unsigned char* area = host + 4 * 4 + 24;
    // Record entries are 16-bit words stored little-endian: word 0 fills bytes 0 and 1, and word
    // 10 fills bytes 20 and 21.
    EXPECT_EQ(area[0], 0x34);
    EXPECT_EQ(area[1], 0x12);
    EXPECT_EQ(area[20], 0xEF);
    EXPECT_EQ(area[21], 0xBE);

    nQVRSK220_tPageList_unmapFromKernel(list, host);
    nQVRSK220_tPageList_destroy(list);
    EXPECT_EQ(nStandIn::heldCounts(), before);
}
