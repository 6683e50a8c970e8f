/*
 * Tests the walk in which tHollinRootNode finds a node's offset in the image by its id. The cases
 * cover a selector bit choosing between two list heads, absolute and relative links, and the empty
 * list. They also cover bad lists, which must fail with a set code and line, return 0xFFFFFFFF and
 * never write to the chip. Each walk runs on an in-memory EEPROM opened for reading, and a null
 * image is refused at construction.
 */
#include "qvrufp/vor3/eeprom/tHollinRootNode.h"

#include "qvrufr/vor3/boardDescriptorTable.h"
#include "support/statusReport.h"
#include "support/tEEPROMImageBuilder.h"
#include "support/tMemoryEEPROM.h"

#include <gtest/gtest.h>

namespace {

using nQVMERLP100::tHollinRootNode;
using nQVTRAW100::tStatus2;
using nTestSupport::tEEPROMImageBuilder;

const char* const kSource = "qvrufp/vor3/eeprom/tHollinRootNode";
const nQVMERLR100::tBoardDescriptor* const kRow = nQVMERLR100::kBoardDescriptorTable[1];

// Walks the image for the id on a fresh status.
struct tWalk {
    // status is declared before eeprom, so it is constructed first and is valid when eeprom's
    // constructor receives it.
    explicit tWalk(const std::vector<uint8_t>& image, uint16_t id = 1) : eeprom(kRow, nullptr, image, status)
    {
        eeprom.openForReading(status);
        tHollinRootNode root(&eeprom, kRow, status);
        found = root.findNode(id, status);
    }
    tStatus2 status;
    nTestSupport::tMemoryEEPROM eeprom;
    uint32_t found = 0;
};

TEST(HollinRootNode, FindsTheNodeThroughAnAbsoluteLink)
{
    tWalk walk(tEEPROMImageBuilder().build());
    EXPECT_EQ(walk.status.code, 0);
    EXPECT_EQ(walk.found, 0x80u);
    // Id 5 is the node at the list head, 0x40.
    EXPECT_EQ(tWalk(tEEPROMImageBuilder().build(), 5).found, 0x40u);
}

TEST(HollinRootNode, SelectorBitChoosesTheSecondListHead)
{
    tEEPROMImageBuilder builder;
    builder.selector = 0xFFFFFFF1;   // only bit 0 counts
    builder.head0 = 0x7F0;           // would lead nowhere
    builder.head1 = 0x40;
    tWalk walk(builder.build());
    EXPECT_EQ(walk.status.code, 0);
    EXPECT_EQ(walk.found, 0x80u);
}

TEST(HollinRootNode, RelativeLinkAddsToTheNodeOffset)
{
    tEEPROMImageBuilder builder;
    // Low bits of 2 mark a relative link: 0x40 + 0x20 reaches 0x60, then 0x60 + 0x20 reaches 0x80.
    builder.nodes = {{0x40, 5, 0x20 | 2}, {0x60, 6, 0x20 | 2}};   // 0x40 -> 0x60 -> 0x80
    tWalk walk(builder.build());
    EXPECT_EQ(walk.status.code, 0);
    EXPECT_EQ(walk.found, 0x80u);
}

TEST(HollinRootNode, EmptyListHoldsOnlyIdZero)
{
    tEEPROMImageBuilder builder;
    builder.head0 = 0;
    tWalk zero(builder.build(), 0);
    EXPECT_EQ(zero.status.code, 0);
    EXPECT_EQ(zero.found, 0u);
    tWalk one(builder.build(), 1);
    EXPECT_EQ(one.found, 0xFFFFFFFFu);
    EXPECT_TRUE(nTestSupport::reportedAt(one.status, -50152, kSource, 164));
}

TEST(HollinRootNode, BadListsEndWithTheirCodeAndNeverReadPastTheImage)
{
    struct tCase {
        const char* what;
        std::function<void(tEEPROMImageBuilder&)> change;
        int32_t code;
        uint32_t line;
    };
    const tCase cases[] = {
        {"head past the image", [](tEEPROMImageBuilder& b) { b.head0 = 0x800; }, -50152, 117},
        {"head far past the image", [](tEEPROMImageBuilder& b) { b.head0 = 0xFFFFFFFF; }, -50152, 117},
        {"header ends past the image", [](tEEPROMImageBuilder& b) { b.head0 = 0x7FD; }, -50152, 127},
        {"link type 1", [](tEEPROMImageBuilder& b) { b.nodes[0].link = 0x80 | 1; }, -50152, 156},
        {"link type 3", [](tEEPROMImageBuilder& b) { b.nodes[0].link = 0x80 | 3; }, -50152, 156},
        {"end of list without the id", [](tEEPROMImageBuilder& b) { b.nodes[0].link = 0; }, -50152, 164},
        {"link past the image", [](tEEPROMImageBuilder& b) { b.nodes[0].link = 0xFFFC; }, -50152, 127},
        {"relative link past the image",
         [](tEEPROMImageBuilder& b) {
             // A relative link of 0x10 from 0x7F0 lands at 0x800, one past the image.
             b.head0 = 0x7F0;
             b.nodes[0] = {0x7F0, 5, 0x10 | 2};
         },
         -50152, 127},
        // A relative link of 0 points back at its own node.
        {"self link", [](tEEPROMImageBuilder& b) { b.nodes[0].link = 0 | 2; }, -50152, 156},
        {"two-node cycle",
         [](tEEPROMImageBuilder& b) { b.nodes = {{0x40, 5, 0x60}, {0x60, 6, 0x40}}; }, -50152, 156},
        {"selector offset past the image", [](tEEPROMImageBuilder& b) { b.selectorOffset = 0x7FE; }, -50003, 105},
        {"selector offset wraps", [](tEEPROMImageBuilder& b) { b.selectorOffset = 0xFFFFFFFE; }, -50003, 105},
    };
    for (const tCase& c : cases) {
        tEEPROMImageBuilder builder;
        c.change(builder);
        tWalk walk(builder.build());
        EXPECT_EQ(walk.found, 0xFFFFFFFFu) << c.what;
        EXPECT_TRUE(nTestSupport::reportedAt(walk.status, c.code, kSource, c.line)) << c.what;
        EXPECT_TRUE(walk.eeprom.chipWrites.empty()) << c.what;
    }
}

TEST(HollinRootNode, NullImageIsRefused)
{
    tStatus2 status;
    tHollinRootNode root(nullptr, kRow, status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50004, kSource, 50));
    EXPECT_EQ(root.findNode(1, status), 0xFFFFFFFFu);
}

} // namespace
