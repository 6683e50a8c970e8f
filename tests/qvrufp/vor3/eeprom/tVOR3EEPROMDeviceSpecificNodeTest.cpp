/*
 * Checks tVOR3EEPROMDeviceSpecificNode, which validates a node in a generated image at the
 * builder's node offset while being constructed, then answers key lookups from its entry area.
 * tChecked builds the status, the memory EEPROM and the node in that order, so the constructor
 * reports into the status the test reads. Tests cover two- and four-byte entries, a length ending
 * mid-pair, each refused length, CRC and format, and a null image.
 */
#include "qvrufp/vor3/eeprom/tVOR3EEPROMDeviceSpecificNode.h"

#include "qvrufr/vor3/boardDescriptorTable.h"
#include "support/statusReport.h"
#include "support/tEEPROMImageBuilder.h"
#include "support/tMemoryEEPROM.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using nQVMERLP100::tVOR3EEPROMDeviceSpecificNode;
using nQVTRAW100::tStatus2;
using nTestSupport::tEEPROMImageBuilder;

const char* const kSource = "qvrufp/vor3/eeprom/tVOR3EEPROMDeviceSpecificNode";
const nQVMERLR100::tBoardDescriptor* const kRow = nQVMERLR100::kBoardDescriptorTable[1];

struct tChecked {
    explicit tChecked(const tEEPROMImageBuilder& builder)
        : eeprom(kRow, nullptr, builder.build(), status), node(builder.nodeOffset, &eeprom, kRow, status)
    {
    }
    tStatus2 status;
    nTestSupport::tMemoryEEPROM eeprom;
    tVOR3EEPROMDeviceSpecificNode node;
};

TEST(DeviceSpecificNode, TwoByteEntriesAreReadAndTheImageLeftOpen)
{
    tEEPROMImageBuilder builder;
    tChecked checked(builder);
    ASSERT_EQ(checked.status.code, 0);
    EXPECT_EQ(checked.node.getEntryWidth(), 2u);
    // The entry area begins 12 bytes into the node at 0x80. The default image holds seven
    // key/value pairs of two two-byte words each, so the area is 7 × 4 = 28 bytes.
    EXPECT_EQ(checked.node.getEntryAreaStart(), 0x80u + 12);
    EXPECT_EQ(checked.node.getEntryAreaLength(), 7u * 4);
    EXPECT_EQ(checked.node.getValue(16, checked.status), 0x100u);
    EXPECT_EQ(checked.node.getValue(34, checked.status), 0x128u);
    EXPECT_EQ(checked.node.getValue(2, checked.status), 0x1234u);
    // An absent key gives 0xFFFF, not an error, and the status stays 0 for the check above.
    EXPECT_EQ(checked.node.getValue(99, checked.status), 0xFFFFu);
    EXPECT_EQ(checked.eeprom.getAccessMode(), 0u);   // the caller closes
}

TEST(DeviceSpecificNode, FourByteEntriesAndWholeWordKeys)
{
    tEEPROMImageBuilder builder;
    builder.format = 4;
    builder.entries = {{0x10010, 7}, {16, 0x12345678}};   // upper key bits never match a 16-bit key
    tChecked checked(builder);
    ASSERT_EQ(checked.status.code, 0);
    EXPECT_EQ(checked.node.getEntryWidth(), 4u);
    // Only the second entry matches key 16, and its full 32-bit value comes back unchanged.
    EXPECT_EQ(checked.node.getValue(16, checked.status), 0x12345678u);
}

TEST(DeviceSpecificNode, OnlyWholePairsAreEntries)
{
    tEEPROMImageBuilder builder;
    builder.entries = {{16, 0x100}, {17, 0x108}};
    builder.overrideLength = true;
    builder.length = 8 + 4 + 2;   // one pair and a lone key
    tChecked checked(builder);
    ASSERT_EQ(checked.status.code, 0);
    EXPECT_EQ(checked.node.getValue(16, checked.status), 0x100u);
    // The second pair's key has no value after it, so key 17 is treated as absent.
    EXPECT_EQ(checked.node.getValue(17, checked.status), 0xFFFFu);
}

TEST(DeviceSpecificNode, BadNodesAreRefusedWithTheirCodeAndLine)
{
    struct tCase {
        const char* what;
        std::function<void(tEEPROMImageBuilder&)> change;
        int32_t code;
        uint32_t line;
    };
    // Returns a change that forces the node's stored length to value instead of the one the
    // builder would compute.
    auto length = [](uint32_t value) {
        return [value](tEEPROMImageBuilder& b) {
            b.overrideLength = true;
            b.length = value;
        };
    };
    // Lengths 0, 3 and 7 fail at one check and 4 at another. The overrun check catches a plain
    // overrun, a length where 0x80 + 0xFFFFFFF8 wraps to 0x78 in 32 bits, and a node at 0x7FC
    // whose length word lies past the 0x800-byte EEPROM. A change in either CRC byte is caught.
    // Formats 1 and 2 share a code at separate places, and format 5 has another.
    const tCase cases[] = {
        {"length 0", length(0), -200152, 62},
        {"length 3", length(3), -200152, 62},
        {"empty body", length(4), -200152, 85},
        {"no room for the format word", length(7), -200152, 62},
        {"runs past the EEPROM", length(0x800 - 0x80 - 7), -200152, 70},
        {"length that wraps", length(0xFFFFFFF8), -200152, 70},
        {"length word past the EEPROM",
         [](tEEPROMImageBuilder& b) { b.nodeOffset = 0x7FC; }, -200152, 70},
        {"CRC differs in its upper byte", [](tEEPROMImageBuilder& b) { b.crcXor = 0x0100; }, -200152, 100},
        {"CRC differs in its lower byte", [](tEEPROMImageBuilder& b) { b.crcXor = 0x0001; }, -200152, 100},
        {"format 1", [](tEEPROMImageBuilder& b) { b.format = 1; }, -224600, 124},
        {"format 2", [](tEEPROMImageBuilder& b) { b.format = 2; }, -224600, 128},
        {"format 5", [](tEEPROMImageBuilder& b) { b.format = 5; }, -50152, 132},
    };
    for (const tCase& c : cases) {
        tEEPROMImageBuilder builder;
        c.change(builder);
        tChecked checked(builder);
        EXPECT_TRUE(nTestSupport::reportedAt(checked.status, c.code, kSource, c.line)) << c.what;
        // With the status already failed, getValue returns 0. With a fresh status, the failed node
        // gives the absent-key value.
        EXPECT_EQ(checked.node.getValue(16, checked.status), 0u) << c.what;
        tStatus2 fresh;
        EXPECT_EQ(checked.node.getValue(16, fresh), 0xFFFFu) << c.what << ": a failed node has no entries";
    }
}

TEST(DeviceSpecificNode, NullImageIsRefused)
{
    tStatus2 status;
    // The null EEPROM is reported by the constructor itself, with no separate load step.
    tVOR3EEPROMDeviceSpecificNode node(0x80, nullptr, kRow, status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50004, kSource, 46));
}

} // namespace
