/*
 * Tests the base EEPROM class through tMemoryEEPROM, an EEPROM held in memory whose chip bytes and
 * chip writes the tests can inspect. The cases cover refusing a size that cannot be held, the byte
 * order of values taken from the image, and how load finds the device node and closes again. The
 * rest cover the CRC regions: where they are found, how mismatches are reported, refused layouts,
 * and CRCs written at load or after a write inside a region. Each failure is checked by code,
 * source file and line through reportedAt, so moving a report in the class breaks these
 * expectations.
 */
#include "qvrufp/vor3/eeprom/tBaseVOR3EEPROM.h"

#include "qvrufr/vor3/boardDescriptorTable.h"
#include "support/statusReport.h"
#include "support/tEEPROMImageBuilder.h"
#include "support/tMemoryEEPROM.h"

#include <gtest/gtest.h>

namespace {

using nQVMERLP100::tBaseVOR3EEPROM;
using nQVTRAW100::tStatus2;
using nTestSupport::tEEPROMImageBuilder;
using nTestSupport::tMemoryEEPROM;

const char* const kSource = "qvrufp/vor3/eeprom/tBaseVOR3EEPROM";
// Row 1 of the board table, on which the CRC regions are off, as LoadHoldsTheNodeAndCloses relies
// on.
const nQVMERLR100::tBoardDescriptor& board() { return *nQVMERLR100::kBoardDescriptorTable[1]; }

// The row with the CRC regions switched on (only the pointer's presence counts).
struct tRegionRow {
    // marker and row live in one struct so the pointer stays valid for as long as the copied row
    // is used.
    tRegionRow() : row(board()) { row.regionTableDescriptor = reinterpret_cast<const nQVMERLR100::tRegionTableDescriptor*>(&marker); }
    int marker = 0;
    nQVMERLR100::tBoardDescriptor row;
};

TEST(BaseVOR3EEPROM, SizeThatCannotBeHeldIsRefused)
{
    class tSized : public tBaseVOR3EEPROM {
    public:
        explicit tSized(tStatus2& status) : tBaseVOR3EEPROM(&board(), nullptr, 0xFFFFFFFF, 0, status) {}
        void read(uint32_t, uint32_t, uint8_t*, tStatus2&, int) override {}
        void write(uint32_t, uint32_t, uint8_t*, tStatus2&, int) override {}
        void reload(tStatus2&) override {}
        void commit(tStatus2&) override {}
        void openForReading(tStatus2&) override {}
        void openForWriting(tStatus2&) override {}
        void close(tStatus2&) override {}
        void verifyRegionCRCs(tStatus2&) override {}
    };
    tStatus2 status;
    tSized sized(status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50150, kSource, 57));
}

TEST(BaseVOR3EEPROM, ImageValuesFollowTheByteOrder)
{
    tStatus2 status;
    // The bytes 12 34 56 78 at 0x300 in an otherwise zero image.
    std::vector<uint8_t> chip(0x800, 0);
    chip[0x300] = 0x12;
    chip[0x301] = 0x34;
    chip[0x302] = 0x56;
    chip[0x303] = 0x78;
    tMemoryEEPROM eeprom(&board(), nullptr, chip, status);
    eeprom.load(status);   // no node in this image: the image is still filled
    status.clear();
    uint8_t bytes[4] = {};
    // Order 0 reverses: bytes[0] gets 0x78 from 0x303 and bytes[3] gets 0x12 from 0x300. Orders 1
    // and 2 copy in image order.
    eeprom.readValue(0x300, 4, bytes, status, 0);
    EXPECT_EQ(bytes[0], 0x78);
    EXPECT_EQ(bytes[3], 0x12);
    for (int order : {1, 2}) {
        eeprom.readValue(0x300, 4, bytes, status, order);
        EXPECT_EQ(bytes[0], 0x12);
        EXPECT_EQ(bytes[3], 0x78);
    }
    EXPECT_EQ(status.code, 0);
}

TEST(BaseVOR3EEPROM, WriteValueGivesTheCallersBufferBackEvenWhenRefused)
{
    tStatus2 status;
    tMemoryEEPROM eeprom(&board(), nullptr, std::vector<uint8_t>(0x800, 0), status);
    uint8_t bytes[3] = {1, 2, 3};
    // Order 0 stores the bytes reversed, yet the caller's array must still read 1, 2, 3
    // afterwards.
    eeprom.writeValue(0x100, 3, bytes, status, 0);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
    uint8_t stored[3] = {};
    // Read back in image order, 3 comes first, which shows the write reversed into the image and
    // not into the caller's array.
    eeprom.readValue(0x100, 3, stored, status, 1);
    EXPECT_EQ(stored[0], 3);   // reversed into the image
    // 0x7FF + 3 runs past the 0x800 bytes. The refusal comes from tMemoryCache, and the buffer
    // must again be left as it was.
    eeprom.writeValue(0x7FF, 3, bytes, status, 0);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50007, "qvrufp/tMemoryCache", 421));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
    status.clear();
    // 0xFFFFFFFE + 4 wraps past 32 bits and must still be refused, not read as a small range.
    eeprom.readValue(0xFFFFFFFE, 4, stored, status, 1);
    EXPECT_EQ(status.code, -50007);
}

TEST(BaseVOR3EEPROM, LoadHoldsTheNodeAndCloses)
{
    tStatus2 status;
    tMemoryEEPROM eeprom(&board(), nullptr, tEEPROMImageBuilder().build(), status);
    eeprom.load(status);
    ASSERT_EQ(status.code, 0);
    ASSERT_NE(eeprom.getDeviceSpecificNode(status), nullptr);
    EXPECT_EQ(eeprom.getDeviceSpecificNode(status)->getNodeOffset(), 0x80u);
    EXPECT_EQ(eeprom.getAccessMode(), tBaseVOR3EEPROM::kModeClosed);
    // Each open made during load is matched by a close.
    EXPECT_EQ(eeprom.opens, eeprom.closes);
    // Regions off on this board: every region operation returns at once.
    EXPECT_EQ(eeprom.computeCRC(0, status), 0u);
    eeprom.checkCRC(7, status);
    EXPECT_EQ(status.code, 0);
}

TEST(BaseVOR3EEPROM, LoadWithoutNodeKeepsTheWalksCodeAndCloses)
{
    tEEPROMImageBuilder builder;
    // A link of 0 ends the list before the wanted node. load keeps the walk's own code and line
    // and does not replace them with one of its own.
    builder.nodes[0].link = 0;
    tStatus2 status;
    tMemoryEEPROM eeprom(&board(), nullptr, builder.build(), status);
    eeprom.load(status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50152, "qvrufp/vor3/eeprom/tHollinRootNode", 164));
    // A fresh status, so that what the getter reports is not mixed with what load reported.
    tStatus2 fresh;
    EXPECT_EQ(eeprom.getDeviceSpecificNode(fresh), nullptr);
    EXPECT_EQ(eeprom.getAccessMode(), tBaseVOR3EEPROM::kModeClosed);
}

TEST(BaseVOR3EEPROM, RegionsAreLocatedAndTheirCRCsChecked)
{
    tRegionRow regions;
    tEEPROMImageBuilder builder;
    builder.enableRegions();
    tStatus2 status;
    tMemoryEEPROM eeprom(&regions.row, nullptr, builder.build(), status);
    eeprom.load(status);
    ASSERT_EQ(status.code, 0);
    // Region 0's data starts at 0x242 and holds 3 bytes. Its CRC follows at 0x242 + 3 = 0x245.
    EXPECT_EQ(eeprom.getRegionStart(0, status), 0x242u);
    EXPECT_EQ(eeprom.getRegionSize(0, status), 3u);
    EXPECT_EQ(eeprom.getRegionStart(1, status), 0x202u);
    EXPECT_EQ(eeprom.getRegionStart(2, status), 0x282u);
    // Region 0 holds "abc": its CRC is 0x9AAA, stored low byte first.
    EXPECT_EQ(eeprom.computeCRC(0, status), 0x9AAAu);
    EXPECT_EQ(eeprom.crcPosition(0, status), 0x245u);
    EXPECT_EQ(eeprom.chip[0x245], 0xAA);
    EXPECT_EQ(eeprom.chip[0x246], 0x9A);
    EXPECT_EQ(status.code, 0);
    // With every CRC correct, load writes nothing to the chip.
    EXPECT_TRUE(eeprom.chipWrites.empty());
    // Index 3 is one past the three regions and -1 is below them. Both give -50003, but at
    // different lines.
    eeprom.crcPosition(3, status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50003, kSource, 259));
    status.clear();
    eeprom.computeCRC(-1, status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50003, kSource, 294));
}

TEST(BaseVOR3EEPROM, RegionMismatchesAreWarningsAndTheFirstStays)
{
    struct tCase {
        int corrupt;
        int32_t code;
        uint32_t line;
    };
    // Positive codes are warnings, so load still completes. Each corrupt region reports its own
    // code at its own line.
    for (const tCase& c : {tCase{0, 200047, 340}, tCase{1, 200046, 337}, tCase{2, 200054, 343}}) {
        tRegionRow regions;
        tEEPROMImageBuilder builder;
        builder.enableRegions();
        builder.regions[c.corrupt].validCRC = false;
        tStatus2 status;
        tMemoryEEPROM eeprom(&regions.row, nullptr, builder.build(), status);
        eeprom.load(status);
        EXPECT_TRUE(nTestSupport::reportedAt(status, c.code, kSource, c.line)) << "region " << c.corrupt;
    }
}

TEST(BaseVOR3EEPROM, RegionsThatDoNotFitAreRefusedAndSwitchedOff)
{
    struct tCase {
        const char* what;
        std::function<void(tEEPROMImageBuilder&)> change;
    };
    const tCase cases[] = {
        {"header past the image", [](tEEPROMImageBuilder& b) { b.setValue(68, 0x7FF); }},
        {"data past the image", [](tEEPROMImageBuilder& b) { b.regions[2].header = 0x7F0; b.regions[2].data.assign(0x20, 1); b.setValue(68, 0x7F0); }},
        {"regions out of order", [](tEEPROMImageBuilder& b) { b.setValue(64, 0x280); b.setValue(68, 0x200); }},
        {"regions overlap", [](tEEPROMImageBuilder& b) { b.regions[1].data.assign(0x50, 1); }},
    };
    for (const tCase& c : cases) {
        tRegionRow regions;
        tEEPROMImageBuilder builder;
        builder.enableRegions();
        c.change(builder);
        tStatus2 status;
        tMemoryEEPROM eeprom(&regions.row, nullptr, builder.build(), status);
        eeprom.load(status);
        EXPECT_TRUE(nTestSupport::reportedAt(status, -50003, kSource, 140)) << c.what;
        EXPECT_FALSE(eeprom.regionsEnabled()) << c.what;
        EXPECT_TRUE(eeprom.chipWrites.empty()) << c.what;
    }
}

TEST(BaseVOR3EEPROM, NeverWrittenRegionCRCsAreWrittenAtLoad)
{
    tRegionRow regions;
    tEEPROMImageBuilder builder;
    builder.enableRegions();
    // An all-ones CRC counts as never written, so load computes it and writes it to the chip
    // instead of warning.
    std::vector<uint8_t> image = builder.build();
    image[0x206] = 0xFF;   // region 1's CRC (4 data bytes from 0x202)
    image[0x207] = 0xFF;
    tStatus2 status;
    tMemoryEEPROM eeprom(&regions.row, nullptr, image, status);
    eeprom.load(status);
    ASSERT_EQ(status.code, 0);
    const uint8_t region1[4] = {1, 2, 3, 4};
    // The expected value is computed with the builder's CRC over region 1's data, 1 2 3 4.
    const uint16_t expected = tEEPROMImageBuilder::crc(region1, 4);
    EXPECT_EQ(eeprom.chip[0x206], expected & 0xFF);
    EXPECT_EQ(eeprom.chip[0x207], expected >> 8);
    // The write made during load still leaves the EEPROM closed.
    EXPECT_EQ(eeprom.getAccessMode(), tBaseVOR3EEPROM::kModeClosed);
}

TEST(BaseVOR3EEPROM, WriteInsideARegionRewritesItsCRC)
{
    tRegionRow regions;
    tEEPROMImageBuilder builder;
    builder.enableRegions();
    tStatus2 status;
    tMemoryEEPROM eeprom(&regions.row, nullptr, builder.build(), status);
    eeprom.load(status);
    // write needs the write mode, which load leaves closed.
    eeprom.openForWriting(status);
    uint8_t b = 0x64;   // "abc" becomes "adc"
    // 0x243 is the second data byte of region 0, which starts at 0x242.
    eeprom.write(0x243, 1, &b, status, 1);
    ASSERT_EQ(status.code, 0);
    const uint8_t adc[3] = {0x61, 0x64, 0x63};
    const uint16_t expected = tEEPROMImageBuilder::crc(adc, 3);
    // The CRC is rewritten in place at 0x245, low byte first, from the changed data.
    EXPECT_EQ(eeprom.chip[0x245], expected & 0xFF);
    EXPECT_EQ(eeprom.chip[0x246], expected >> 8);
    eeprom.close(status);
}

} // namespace
