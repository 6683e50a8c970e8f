/*
 * Tests the scatter-gather list builder by reading the chain it writes back out of memory exactly
 * as the device would walk it, then comparing the descriptors and link headers with what was
 * appended. readLink decodes one link: a 16-byte header of next size, flags and next address,
 * followed by descriptors of 16 bytes for addresses or 8 bytes for immediate writes, told apart by
 * whether the second word is zero. walk follows next addresses from the first link until it meets
 * the last flag, a zero address or a return to the first link. Fixed cases pin down sizes, flags,
 * compaction and rebalancing, and seeded random rounds check order along with the format rules in
 * checkChainShape.
 */
#include "qvmirl/protons/Hollin/tHollinSGL.h"

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/protons/dma/tDMAConfiguration.h"
#include "standIn/callLog.h"
#include "support/hostWords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVMERLR100::nQVMIRL000::tHollinSGL;
using nQVMERLR100::nQVMIRL000::tHollinSGLChunkyLink;

using nTestSupport::word32;
using nTestSupport::word64;

// One descriptor as the device reads it.
struct tDescriptor {
    // True for the 8-byte immediate form, false for the 16-byte address form.
    bool immediate;
    uint32_t word0;    // byte count, or the value
    uint64_t word1;    // bus address, or offset with marker and size code
    // The defaulted comparison lets whole descriptor vectors be checked with EXPECT_EQ.
    bool operator==(const tDescriptor&) const = default;
};

// One link as the device reads it: the header, then the descriptors.
struct tDeviceLink {
    uint64_t address;
    // How many bytes the walk read at this link, taken from the previous header or from
    // getFirstLinkSize.
    uint32_t bytes;
    // Header fields: the size, flags and address of the following link.
    uint32_t nextBytes;
    uint32_t flags;
    uint64_t nextAddress;
    std::vector<tDescriptor> descriptors;
};

// The stand-in's bus addresses are kernel addresses: the chain is read here
// exactly as the device would walk it, from the first link's descriptor.
tDeviceLink readLink(uint64_t address, uint32_t bytes)
{
    // The header holds the next size at offset 0, the flags at 4 and the next address at 8;
    // descriptors start at 16.
    tDeviceLink link{address, bytes, word32(address), word32(address + 4), word64(address + 8), {}};
    // The loop stops at the link's stated size, so bytes past the used part are never decoded.
    for (uint32_t at = 16; at < bytes;) {
        const uint32_t second = word32(address + at + 4);
        // A zero second word marks an address descriptor, with its count at +0 and its bus address
        // at +8. Any other value is an immediate's offset word, which always carries the
        // 0x80000000 marker, so for example 0x80000020 makes an 8-byte entry.
        if (second == 0) {
            link.descriptors.push_back({false, word32(address + at), word64(address + at + 8)});
            at += 16;
        } else {
            link.descriptors.push_back({true, word32(address + at), second});
            at += 8;
        }
    }
    return link;
}

// Walks until a link with the last flag or one that points back to the first.
std::vector<tDeviceLink> walk(const tHollinSGL& list, size_t limit = 10000)
{
    std::vector<tDeviceLink> links;
    uint64_t address = list.getFirstLinkAddress();
    uint32_t bytes = list.getFirstLinkSize();
    // The limit stops a chain that loops without coming back to the first link.
    while (links.size() < limit) {
        links.push_back(readLink(address, bytes));
        const tDeviceLink& link = links.back();
        // Bit 31 of the flags or a zero next address ends a linear chain.
        if ((link.flags & 0x80000000u) != 0 || link.nextAddress == 0) break;
        // A ring closes on the first link, and stopping there reads each link exactly once.
        if (link.nextAddress == list.getFirstLinkAddress()) break;
        address = link.nextAddress;
        bytes = link.nextBytes;
    }
    return links;
}

// Flattens the descriptors of all links in walk order, so they can be compared with the append
// order.
std::vector<tDescriptor> descriptorsOf(const std::vector<tDeviceLink>& links)
{
    std::vector<tDescriptor> all;
    for (const tDeviceLink& link : links) all.insert(all.end(), link.descriptors.begin(), link.descriptors.end());
    return all;
}

// Builds an expected address descriptor; the count comes first to match the word order in memory.
tDescriptor address(uint64_t bus, uint32_t count) { return {false, count, bus}; }

class HollinSGL : public testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    // Shared by most tests in this fixture; a nonzero code here makes later operations do nothing.
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeShortStatus();
    tDMAConfiguration configuration{2, nullptr};
};

// 16 header bytes plus 15 sixteen-byte descriptors fill 256 bytes exactly, so the sixteenth append
// opens a new link holding 16 + 16 = 32 bytes.
TEST_F(HollinSGL, ALinkOf256BytesHoldsFifteenAddressDescriptors)
{
    tHollinSGL list;
    list.initialize(&configuration, 256, status);
    for (uint32_t i = 0; i < 15; ++i) list.appendAddress(0x1000 * (i + 1), 0x100, status, false);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(list.firstLink(), list.currentLink());
    EXPECT_EQ(list.firstLink()->usedBytes, 256u);
    list.appendAddress(0x99000, 0x100, status, false);
    EXPECT_NE(list.firstLink(), list.currentLink());
    EXPECT_EQ(list.currentLink()->usedBytes, 32u);
}

// Width 1 repeats the low byte four times (0x12AB becomes 0xABABABAB), width 2 repeats the low
// half, and widths 0 and 3 keep the whole value. The second word is the offset 0x20 ORed with
// 0x80000000, 0x88000000 or 0x98000000.
TEST_F(HollinSGL, ImmediateWritesCarryValueMarkerAndSizeCode)
{
    tHollinSGL list;
    list.initialize(&configuration, 256, status);
    const struct {
        uint32_t width;
        uint32_t value;
        uint32_t word0;
        uint32_t word1;
    } cases[] = {
        {1, 0xAB, 0xABABABAB, 0x80000000 | 0x20},
        {1, 0x12AB, 0xABABABAB, 0x80000000 | 0x20},
        {2, 0x1234, 0x12341234, 0x88000000 | 0x20},
        {0, 0xCAFEF00D, 0xCAFEF00D, 0x98000000 | 0x20},
        {3, 0x01020304, 0x01020304, 0x98000000 | 0x20},
    };
    for (const auto& c : cases) {
        const tHollinSGL::tWrittenDescriptor written = list.appendImmediateWrite(0x20, c.value, c.width, status, false);
        ASSERT_EQ(status.code, 0);
        ASSERT_EQ(written.link, list.firstLink());
        const uint64_t at = written.link->busAddress + written.offset;
        EXPECT_EQ(word32(at), c.word0) << "width " << c.width;
        EXPECT_EQ(word32(at + 4), c.word1) << "width " << c.width;
    }
    // The header plus five 8-byte immediates gives 56 bytes.
    EXPECT_EQ(list.firstLink()->usedBytes, 16u + 5 * 8);
}

// A zero-byte segment, width index 4, or an offset that reaches 0x08000000 each report -52005 and
// leave the link at its bare 16-byte header.
TEST_F(HollinSGL, RefusalsAddNothing)
{
    tHollinSGL list;
    list.initialize(&configuration, 256, status);
    const struct {
        const char* what;
        void (*call)(tHollinSGL&, nQVMIRLS100::tStatus&);
        int64_t code;
    } cases[] = {
        {"empty segment", [](tHollinSGL& l, nQVMIRLS100::tStatus& s) { l.appendAddress(0x1000, 0, s, false); }, -52005},
        {"width index 4",
         [](tHollinSGL& l, nQVMIRLS100::tStatus& s) { l.appendImmediateWrite(0x10, 1, 4, s, false); }, -52005},
        {"offset into the marker bits",
         [](tHollinSGL& l, nQVMIRLS100::tStatus& s) { l.appendImmediateWrite(0x08000000, 1, 0, s, false); }, -52005},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh status, because a status that already holds an error would skip
        // the call altogether.
        auto local = nQVMIRLS100::makeShortStatus();
        c.call(list, local);
        EXPECT_EQ(local.code, c.code) << c.what;
        EXPECT_EQ(list.firstLink()->usedBytes, 16u) << c.what;
    }
    // The largest offset that leaves the marker alone is taken.
    list.appendImmediateWrite(0x07FFFFFF, 1, 0, status, false);
    EXPECT_EQ(status.code, 0);
}

// A long status is used because it carries the component and file fields checked below.
TEST_F(HollinSGL, AReportNamesItsSource)
{
    tHollinSGL list;
    list.initialize(&configuration, 256, status);
    auto local = nQVMIRLS100::makeLongStatus();
    list.appendAddress(0x1000, 0, local, false);
    EXPECT_EQ(local.code, -52005);
    EXPECT_STREQ(local.component, "qvmerlrk");
    EXPECT_STREQ(local.file, "qvmirl/protons/Hollin/tHollinSGL");
}

// With no configuration, initialize reports -52017 and makes no link; an append on a list that was
// never initialized reports the same code.
TEST_F(HollinSGL, WithoutConfigurationNoLinkIsMade)
{
    tHollinSGL list;
    list.initialize(nullptr, 256, status);
    EXPECT_EQ(status.code, -52017);
    EXPECT_EQ(list.firstLink(), nullptr);

    tHollinSGL never;
    auto local = nQVMIRLS100::makeShortStatus();
    never.appendAddress(0x1000, 16, local, false);
    EXPECT_EQ(local.code, -52017);
}

// An error code already in the status makes initialize, both appends and finishCircular do
// nothing, and the code stays at -1.
TEST_F(HollinSGL, AStatusHoldingAnErrorStopsEveryOperation)
{
    tHollinSGL list;
    status.code = -1;
    list.initialize(&configuration, 256, status);
    EXPECT_EQ(list.firstLink(), nullptr);
    status.code = 0;
    list.initialize(&configuration, 256, status);
    status.code = -1;
    list.appendAddress(0x1000, 16, status, false);
    list.appendImmediateWrite(0x10, 1, 0, status, false);
    list.finishCircular(status);
    EXPECT_EQ(list.firstLink()->usedBytes, 16u);
    EXPECT_EQ(list.firstLink()->next, nullptr);
    EXPECT_EQ(status.code, -1);
}

// Each kind is made to fail on every call; whichever step of link creation fails, the result is
// -52000 and no first link.
TEST_F(HollinSGL, PlatformFailuresReachTheStatus)
{
    const struct {
        nStandIn::tFailKind kind;
        int64_t code;
    } cases[] = {
        {nStandIn::tFailKind::kernelMalloc, -52000},    // the link record
        {nStandIn::tFailKind::pageList, -52000},        // the link memory's buffer
        {nStandIn::tFailKind::kernelMapping, -52000},   // its kernel mapping
        {nStandIn::tFailKind::platformAllocation, -52000},
    };
    for (const auto& c : cases) {
        nStandIn::resetAll();
        nStandIn::failEvery(c.kind);
        tHollinSGL list;
        auto local = nQVMIRLS100::makeShortStatus();
        list.initialize(&configuration, 256, local);
        EXPECT_EQ(local.code, c.code) << static_cast<unsigned>(c.kind);
        EXPECT_EQ(list.firstLink(), nullptr);
        nStandIn::clearFailures();
    }
}

// 64-byte links hold three address descriptors (16 + 3 × 16). The fourth append needs a new link,
// whose record allocation fails with -52000, and the fifth is then skipped because of the error.
// finishLinear still closes the first link, so the walk finds its three descriptors intact.
TEST_F(HollinSGL, ALinkThatCannotBeMadeStopsTheAppendsAndKeepsTheChain)
{
    tHollinSGL list;
    list.initialize(&configuration, 64, status);
    nStandIn::failEvery(nStandIn::tFailKind::kernelMalloc);
    for (uint32_t i = 1; i <= 5; ++i) list.appendAddress(0x1000 * i, i, status, false);
    nStandIn::clearFailures();
    EXPECT_EQ(status.code, -52000);
    list.finishLinear();
    const std::vector<tDeviceLink> links = walk(list);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(descriptorsOf(links),
              (std::vector<tDescriptor>{address(0x1000, 1), address(0x2000, 2), address(0x3000, 3)}));
}

// newLink set to true forces every append into a fresh link; whatever the link size, consecutive
// links start 512 bytes apart and the first is 512-aligned.
TEST_F(HollinSGL, EachNewLinkStarts512BytesAfterThePrevious)
{
    for (uint32_t linkSize : {64u, 256u, 512u}) {
        tHollinSGL list;
        list.initialize(&configuration, linkSize, status);
        for (int i = 0; i < 4; ++i) list.appendAddress(0x1000, 16, status, true);
        ASSERT_EQ(status.code, 0);
        std::vector<uint64_t> starts;
        for (const tHollinSGLChunkyLink* l = list.firstLink(); l != nullptr; l = l->next) starts.push_back(l->busAddress);
        ASSERT_EQ(starts.size(), 4u);
        for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i], starts[i - 1] + 512) << linkSize;
        EXPECT_EQ(starts[0] % 512, 0u);
    }
}

// The last header holds a next size of 0, flags of 0x80000000 and a next address of 0; the size of
// 32 is the header plus one address descriptor.
TEST_F(HollinSGL, FinishLinearOnASingleLinkWritesALastHeader)
{
    tHollinSGL list;
    list.initialize(&configuration, 256, status);
    list.appendAddress(0xABC000, 0x40, status, false);
    list.finishLinear();
    const uint64_t first = list.getFirstLinkAddress();
    EXPECT_EQ(word32(first), 0u);
    EXPECT_EQ(word32(first + 4), 0x80000000u);
    EXPECT_EQ(word64(first + 8), 0u);
    EXPECT_EQ(list.getFirstLinkSize(), 32u);
    const tHollinSGL::tLinkDescriptor link = list.getFirstLink();
    EXPECT_EQ(link.address, first);
    EXPECT_EQ(link.byteCount, 32u);
}

// A single 64-byte link becomes two links, each holding three copies (16 + 48 bytes). The second
// link carries 0x40000000 and points back to the first with a size of 64.
TEST_F(HollinSGL, ASingleLinkRingRepeatsItsDescriptorIntoTwoLinks)
{
    tHollinSGL list;
    list.initialize(&configuration, 64, status);
    list.appendAddress(0x5000, 0x80, status, false);
    list.finishCircular(status);
    ASSERT_EQ(status.code, 0);
    const std::vector<tDeviceLink> links = walk(list);
    ASSERT_EQ(links.size(), 2u);
    const std::vector<tDescriptor> three(3, address(0x5000, 0x80));
    EXPECT_EQ(links[0].descriptors, three);
    EXPECT_EQ(links[1].descriptors, three);
    EXPECT_EQ(links[0].flags, 0u);
    EXPECT_EQ(links[1].flags, 0x40000000u);
    EXPECT_EQ(links[0].nextBytes, 64u);
    EXPECT_EQ(links[1].nextAddress, list.getFirstLinkAddress());
    EXPECT_EQ(links[1].nextBytes, 64u);
}

TEST_F(HollinSGL, ASingleLinkRingOfMixedDescriptorsRepeatsTheWholeSequence)
{
    // 24 bytes of descriptors into 96-byte links: 80 bytes of room hold three
    // whole copies; the fourth copy is split where its descriptors end.
    tHollinSGL list;
    list.initialize(&configuration, 96, status);
    list.appendAddress(0x7000, 0x10, status, false);
    list.appendImmediateWrite(0x44, 9, 0, status, false);
    list.finishCircular(status);
    ASSERT_EQ(status.code, 0);
    const std::vector<tDeviceLink> links = walk(list);
    ASSERT_EQ(links.size(), 2u);
    const std::vector<tDescriptor> all = descriptorsOf(links);
    ASSERT_EQ(all.size() % 2, 0u);
    // Every descriptor equals the one at the same parity, so the pair repeats whole all the way
    // through both links.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], all[i % 2]) << i;
    EXPECT_LE(links[0].bytes, 96u);
    EXPECT_LE(links[1].bytes, 96u);
}

TEST_F(HollinSGL, ResetKeepsTheFirstLinkWhereItWas)
{
    // 100 descriptors in 64-byte links fill 34 links, in five link memories.
    tHollinSGL list;
    list.initialize(&configuration, 64, status);
    const uint64_t first = list.getFirstLinkAddress();
    for (int i = 0; i < 100; ++i) list.appendAddress(0x1000 + i, 16, status, false);
    list.finishCircular(status);
    list.reset();
    EXPECT_EQ(list.getFirstLinkAddress(), first);
    // After the reset, the first link is back to its bare 16-byte header and is unlinked from the
    // rest.
    EXPECT_EQ(list.getFirstLinkSize(), 16u);
    EXPECT_EQ(list.firstLink()->next, nullptr);
    // The next link comes right after the first again.
    list.appendAddress(0x1000, 16, status, false);
    // A forced new link lands at first + 512 again, not after the link memories the earlier chain
    // used.
    list.appendAddress(0x2000, 16, status, true);
    EXPECT_EQ(list.currentLink()->busAddress, first + 512);
}

TEST_F(HollinSGL, CompactionDropsEmptiedLinksBeforeARingCloses)
{
    // Four links of one descriptor each compact into 3 + 1 and two emptied
    // links; rebalancing then leaves 2 + 2, a two-link ring.
    tHollinSGL list;
    list.initialize(&configuration, 64, status);
    std::vector<tDescriptor> appended;
    for (uint32_t i = 1; i <= 4; ++i) {
        list.appendAddress(0x1000 * i, i, status, true);
        appended.push_back(address(0x1000 * i, i));
    }
    list.finishCircular(status);
    ASSERT_EQ(status.code, 0);
    const std::vector<tDeviceLink> links = walk(list);
    ASSERT_EQ(links.size(), 2u);
    // 48 bytes is the header plus two address descriptors.
    EXPECT_EQ(links[0].bytes, 48u);
    EXPECT_EQ(links[1].bytes, 48u);
    EXPECT_EQ(links[1].flags, 0x40000000u);
    EXPECT_EQ(links[1].nextAddress, list.getFirstLinkAddress());
    EXPECT_EQ(descriptorsOf(links), appended);
    // The current link is now the second link of the ring, so later appends go there.
    EXPECT_EQ(list.currentLink(), list.firstLink()->next);
}

// The first finish marks link 0 as last; appending into a new link clears that flag, and the
// second finish marks the new link as last instead.
TEST_F(HollinSGL, AppendingAfterAFinishOpensTheChainAgain)
{
    tHollinSGL list;
    list.initialize(&configuration, 64, status);
    list.appendAddress(0x1000, 16, status, false);
    list.finishLinear();
    list.appendAddress(0x2000, 16, status, true);
    list.finishLinear();
    const std::vector<tDeviceLink> links = walk(list);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].flags, 0u);
    EXPECT_EQ(links[1].flags, 0x80000000u);
    EXPECT_EQ(descriptorsOf(links), (std::vector<tDescriptor>{address(0x1000, 16), address(0x2000, 16)}));
}

// Random appends of random kinds into links of random sizes; the chain the
// device walks holds every appended descriptor once, in order, and no link
// breaks the rules of the format.
struct tAppended {
    std::vector<tDescriptor> descriptors;
};

// Checks the format rules on a walked chain: size limits, 512-byte alignment, no empty or
// overlapping links, headers that match the next link, and the tail's flags and pointer for a ring
// or a linear finish.
void checkChainShape(const tHollinSGL& list, const std::vector<tDeviceLink>& links, bool ring)
{
    const uint32_t linkSize = list.linkSize();
    for (size_t i = 0; i < links.size(); ++i) {
        const tDeviceLink& link = links[i];
        EXPECT_LE(link.bytes, linkSize) << "link " << i;
        // More than 16 bytes means every link holds at least one descriptor besides its header.
        EXPECT_GT(link.bytes, 16u) << "an empty link in the chain, link " << i;
        EXPECT_EQ(link.address % 512, 0u) << "link " << i;
        // A link of up to 512 bytes never crosses a page of its link memory.
        EXPECT_EQ(link.address / 4096, (link.address + linkSize - 1) / 4096) << "link " << i;
        const bool last = i + 1 == links.size();
        if (!last) {
            EXPECT_EQ(link.nextAddress, links[i + 1].address);
            EXPECT_EQ(link.nextBytes, links[i + 1].bytes);
        }
    }
    // Two links never share memory.
    for (size_t i = 0; i < links.size(); ++i)
        for (size_t j = i + 1; j < links.size(); ++j)
            EXPECT_TRUE(links[i].address + linkSize <= links[j].address || links[j].address + linkSize <= links[i].address);
    const tDeviceLink& tail = links.back();
    if (ring) {
        EXPECT_EQ(tail.nextAddress, list.getFirstLinkAddress());
        EXPECT_EQ(tail.nextBytes, list.getFirstLinkSize());
        EXPECT_EQ(tail.flags & 0x80000000u, 0u);
        // A ring's tail carries 0x40000000 only when the ring has exactly two links; otherwise its
        // flags are 0.
        EXPECT_EQ(tail.flags, links.size() == 2 ? 0x40000000u : 0u);
    } else {
        EXPECT_EQ(tail.nextAddress, 0u);
        EXPECT_EQ(tail.nextBytes, 0u);
        EXPECT_EQ(tail.flags, 0x80000000u);
    }
    // Every link before the tail has flags of 0.
    for (size_t i = 0; i + 1 < links.size(); ++i) EXPECT_EQ(links[i].flags, 0u) << "link " << i;
}

// Appends a random mix of descriptors and records each one exactly as readLink will decode it, so
// the walk can be compared with this list.
tAppended appendRandomly(tHollinSGL& list, std::mt19937& random, nQVMIRLS100::tStatus& status, size_t count)
{
    tAppended appended;
    for (size_t i = 0; i < count; ++i) {
        // About one append in 17 forces a new link, and one in 4 is an immediate write.
        const bool newLink = random() % 17 == 0;
        if (random() % 4 == 0) {
            const uint32_t width = random() % 4;
            // The offset stays below 0x08000000 and the width below 4, so no immediate is refused.
            const uint32_t offset = random() % 0x08000000;
            const uint32_t value = static_cast<uint32_t>(random());
            list.appendImmediateWrite(offset, value, width, status, newLink);
            uint32_t word0 = value;
            // These are the expected size codes: width 1 gives 0, width 2 gives 0x08000000, and
            // widths 0 and 3 give 0x18000000, ORed with the 0x80000000 marker. For example, width
            // 2 with value 0x1234 gives a first word of 0x12341234 and a second word of offset |
            // 0x88000000.
            uint32_t code = 0x18000000;
            if (width == 1) {
                word0 = (value & 0xFF) * 0x01010101u;
                code = 0;
            } else if (width == 2) {
                word0 = (value & 0xFFFF) * 0x00010001u;
                code = 0x08000000;
            }
            appended.descriptors.push_back({true, word0, offset | 0x80000000u | code});
        } else {
            const uint64_t bus = (static_cast<uint64_t>(random()) << 12) | (random() % 4096);
            // Counts run from 1 to 0x20000, so no address append is refused as empty.
            const uint32_t bytes = 1 + random() % 0x20000;
            list.appendAddress(bus, bytes, status, newLink);
            appended.descriptors.push_back(address(bus, bytes));
        }
    }
    return appended;
}

TEST_F(HollinSGL, RandomAppendsSurviveALinearFinishInOrder)
{
    // The fixed seed makes every round reproducible.
    std::mt19937 random(24);
    for (int round = 0; round < 60; ++round) {
        const uint32_t linkSize = 32 + 8 * (random() % 61); // 32 to 512 bytes
        tHollinSGL list;
        auto local = nQVMIRLS100::makeShortStatus();
        list.initialize(&configuration, linkSize, local);
        const tAppended appended = appendRandomly(list, random, local, 1 + random() % 200);
        list.finishLinear();
        // The status is checked after finishing, so an error from any append or link allocation
        // fails the round.
        ASSERT_EQ(local.code, 0) << "round " << round;
        const std::vector<tDeviceLink> links = walk(list);
        EXPECT_EQ(descriptorsOf(links), appended.descriptors) << "round " << round << ", link size " << linkSize;
        checkChainShape(list, links, false);
    }
}

TEST_F(HollinSGL, RandomAppendsSurviveRebalancingIntoARing)
{
    std::mt19937 random(1113);
    int longerRings = 0;
    for (int round = 0; round < 60; ++round) {
        const uint32_t linkSize = 32 + 8 * (random() % 61);
        tHollinSGL list;
        auto local = nQVMIRLS100::makeShortStatus();
        list.initialize(&configuration, linkSize, local);
        const size_t count = 1 + random() % 200;
        const tAppended appended = appendRandomly(list, random, local, count);
        list.finishCircular(local);
        ASSERT_EQ(local.code, 0) << "round " << round;
        const std::vector<tDeviceLink> links = walk(list);
        const std::vector<tDescriptor> all = descriptorsOf(links);
        checkChainShape(list, links, true);
        if (links.size() > 2) ++longerRings;
        // A ring whose second link points back to the first and that holds a different number of
        // descriptors than were appended came from repeating a single link, so it is checked for
        // whole copies rather than exact order.
        if (list.firstLink()->next->next == list.firstLink() && all.size() != appended.descriptors.size()) {
            // A single link was repeated into two: the ring holds whole copies.
            const size_t n = appended.descriptors.size();
            ASSERT_EQ(all.size() % n, 0u) << "round " << round;
            for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], appended.descriptors[i % n]) << i;
        } else {
            EXPECT_EQ(all, appended.descriptors) << "round " << round << ", link size " << linkSize;
            // Rebalanced: the last link is not left nearly empty.
            if (links.size() >= 2) {
                // The last link's bytes plus 8 must reach at least half the link size.
                EXPECT_GE(links.back().bytes + 8, linkSize / 2) << "round " << round;
            }
        }
    }
    EXPECT_GT(longerRings, 20); // the seed must reach rebalancing across many links
}

TEST_F(HollinSGL, RebalancingFillsTheLastLinkFromItsPredecessors)
{
    // Links of 64 bytes hold three address descriptors: seven appends leave
    // 3, 3 and 1; the ring closes on 3, 2 and 2.
    tHollinSGL list;
    list.initialize(&configuration, 64, status);
    std::vector<tDescriptor> appended;
    for (uint32_t i = 1; i <= 7; ++i) {
        list.appendAddress(0x1000 * i, i, status, false);
        appended.push_back(address(0x1000 * i, i));
    }
    list.finishCircular(status);
    ASSERT_EQ(status.code, 0);
    const std::vector<tDeviceLink> links = walk(list);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].bytes, 64u);
    EXPECT_EQ(links[1].bytes, 48u);
    EXPECT_EQ(links[2].bytes, 48u);
    EXPECT_EQ(descriptorsOf(links), appended);
}

// Links of 64 bytes hold three address descriptors, so 5 appends fill two links (3 + 2) and 8 fill
// three (3 + 3 + 2). The first finish comes before the final append, and the second finish, of the
// other kind, must decide the flags and tail on its own.
TEST_F(HollinSGL, ASecondFinishTheOtherWayLeavesOnlyItsOwnFlag)
{
    // Links of 64 bytes hold three address descriptors; the appended one
    // fits in the last link, so the chain keeps its links between finishes.
    const struct {
        uint32_t appends; // 5: two links, 8: three links
        bool ringFirst;
    } cases[] = {{5, false}, {8, false}, {5, true}, {8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.appends << " appends, ring first " << c.ringFirst);
        tHollinSGL list;
        auto local = nQVMIRLS100::makeShortStatus();
        list.initialize(&configuration, 64, local);
        const auto finish = [&](bool ring) {
            if (ring)
                list.finishCircular(local);
            else
                list.finishLinear();
        };
        std::vector<tDescriptor> appended;
        for (uint32_t i = 1; i <= c.appends + 1; ++i) {
            // The first finish runs just before the final append.
            if (i == c.appends + 1) finish(c.ringFirst);
            list.appendAddress(0x1000 * i, i, local, false);
            appended.push_back(address(0x1000 * i, i));
        }
        finish(!c.ringFirst);
        ASSERT_EQ(local.code, 0);
        const std::vector<tDeviceLink> links = walk(list);
        EXPECT_EQ(links.size(), c.appends == 5 ? 2u : 3u);
        EXPECT_EQ(descriptorsOf(links), appended);
        checkChainShape(list, links, !c.ringFirst);
    }
}

// The same list is refilled after each reset, and every refill must still walk in append order and
// keep the format rules.
TEST_F(HollinSGL, RefillingAfterResetStillKeepsOrder)
{
    std::mt19937 random(7);
    tHollinSGL list;
    list.initialize(&configuration, 128, status);
    for (int round = 0; round < 10; ++round) {
        const tAppended appended = appendRandomly(list, random, status, 1 + random() % 100);
        list.finishLinear();
        ASSERT_EQ(status.code, 0);
        const std::vector<tDeviceLink> links = walk(list);
        EXPECT_EQ(descriptorsOf(links), appended.descriptors);
        checkChainShape(list, links, false);
        list.reset();
    }
}

} // namespace
