// The sample ring a hardware-timed controller runs on: every segment of a
// loaded map, in order, closed as a ring; and the divisor its transfer size
// is programmed from.

#include "qvvor3/greatestCommonDivisor.h"
#include "qvvor3/loadSGLFromDMAMap.h"

#include "nQVRSK/nQVRSK.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "qvmirl/protons/dma/tDirectDMAMap.h"
#include "standIn/callLog.h"
#include "support/hostWords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using nQVMERLR100::nQVMIRL000::tDirectDMAMap;
using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVMERLR100::nQVMIRL000::tDMAMapCore;
using nQVMERLR100::nQVMIRL000::tHollinSGL;
using nQVMERLR100::nQVMIRL000::tPageList;

using nTestSupport::word32;
using nTestSupport::word64;

// Each case is checked both ways round, and zero is the identity: gcd(12, 0) is 12, and gcd(0, 0)
// is 0. In {1028, 4096, 4}, 1028 is 4 × 257 and 4096 is 2^12, so only the factor 4 is shared.
TEST(GreatestCommonDivisor, IsTrueForEitherOrderAndZero)
{
    const struct {
        uint32_t a, b, gcd;
    } cases[] = {
        {12, 8, 4}, {8, 12, 4}, {12, 0, 12}, {0, 12, 12}, {7, 7, 7}, {0, 0, 0},
        {1, 0xFFFFFFFF, 1}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {1028, 4096, 4}, {4096, 1028, 4},
    };
    // The streamed operands name the failing case, because a bare table row gives no other label.
    for (const auto& c : cases) EXPECT_EQ(nQVVOR3100::greatestCommonDivisor(c.a, c.b), c.gcd) << c.a << ", " << c.b;
}

class LoadSGLFromDMAMap : public testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override
    {
        configuration.freeDMABuffer(buffer);
        nStandIn::resetAll();
    }

    tDMAConfiguration configuration{2, nullptr};
    tPageList buffer{};
};

TEST_F(LoadSGLFromDMAMap, TheRingHoldsEverySegmentOfTheMapInOrder)
{
    auto platform = nQVMIRLS100::makeShortStatus();
    // Three 4096-byte pages are allocated. The load below starts 100 bytes in and covers 8192
    // bytes, so it ends at byte 8292, inside the third page, and the map can yield more than one
    // segment.
    configuration.allocateDMABuffer(buffer, 3 * 4096, 4, platform, 8);
    tDirectDMAMap map(&configuration, platform);
    map.load(buffer, 100, 2 * 4096, tDMAMapCore::kDeviceToHost, platform);
    tHollinSGL list;
    list.initialize(&configuration, 256, platform);
    ASSERT_EQ(platform.code, 0);

    // Whatever the map handed out before, the list gets all of it.
    map.getNextSGLSegment();
    nQVTRAW100::tStatus2 status;
    nQVVOR3100::loadSGLFromDMAMap(list, map, status);
    ASSERT_EQ(status.code, 0);

    std::vector<tDMAMapCore::tSegment> expected;
    // The expected segments come from a fresh walk of the same map, in its own order.
    map.resetSGLIterator();
    while (map.moreSGLSegments()) expected.push_back(map.getNextSGLSegment());
    ASSERT_FALSE(expected.empty());

    // One link: its descriptors are repeated into a second, and the ring closes.
    const uint64_t first = list.getFirstLinkAddress();
    // word64 and word32 read host memory at a raw address. The first link's second word points to
    // the repeated link, and that link's second word points back to the first link, which closes
    // the ring.
    const uint64_t second = word64(first + 8);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(word64(second + 8), first);
    EXPECT_EQ(word32(second + 4), 0x40000000u);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Each 16-byte descriptor follows a 16-byte link header: the size at +0, a zero word at +4
        // and the address at +8.
        const uint64_t at = first + 16 + 16 * i;
        EXPECT_EQ(word32(at), expected[i].size);
        EXPECT_EQ(word32(at + 4), 0u);
        EXPECT_EQ(word64(at + 8), expected[i].address);
    }
}

TEST_F(LoadSGLFromDMAMap, TheListsFailureReachesTheStatusAndAnErrorStopsAll)
{
    auto platform = nQVMIRLS100::makeShortStatus();
    configuration.allocateDMABuffer(buffer, 4096, 4, platform, 8);
    tDirectDMAMap map(&configuration, platform);
    map.load(buffer, 0, 4096, tDMAMapCore::kDeviceToHost, platform);

    tHollinSGL uninitialised;
    nQVTRAW100::tStatus2 status;
    // An uninitialised list makes the list itself fail, and its code -52017 is passed on as it
    // stands.
    nQVVOR3100::loadSGLFromDMAMap(uninitialised, map, &status);
    EXPECT_EQ(status.code, -52017);
    // A platform status carries no place of its own.
    ASSERT_NE(status.details, nullptr);
    EXPECT_EQ(status.details->file, "");

    tHollinSGL list;
    list.initialize(&configuration, 256, platform);
    nQVVOR3100::loadSGLFromDMAMap(list, map, &status);
    // Because status still holds -52017, nothing is loaded and the link stays at its 16-byte
    // header size. A null status leaves it the same.
    EXPECT_EQ(list.getFirstLinkSize(), 16u);
    nQVVOR3100::loadSGLFromDMAMap(list, map, nullptr);
    EXPECT_EQ(list.getFirstLinkSize(), 16u);
}

} // namespace
