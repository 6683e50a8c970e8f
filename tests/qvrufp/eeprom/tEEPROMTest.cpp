/*
 * Tests tEEPROM between a content map and an in-memory EEPROM. A fixed map that puts every field
 * at one place covers the byte order taken at initialize, typed reads and their count checks, and
 * word writes. With null parts each operation is refused at its own place. Over the board's own
 * content map it follows a power-up byte from image to chip, and checks that a failed commit or a
 * failed switch to reading keeps the change marked so a later commit still writes it.
 */
#include "qvrufp/eeprom/tEEPROM.h"

#include "qvrufp/vor3/eeprom/tKivEEPROMContentMap.h"
#include "qvrufr/vor3/boardDescriptorTable.h"
#include "support/statusReport.h"
#include "support/tEEPROMImageBuilder.h"
#include "support/tMemoryEEPROM.h"

#include <gtest/gtest.h>

namespace {

using nQVMERLP100::tEEPROM;
using nQVTRAW100::tStatus2;
using nTestSupport::tEEPROMImageBuilder;
using nTestSupport::tMemoryEEPROM;

const char* const kSource = "qvrufp/eeprom/tEEPROM";
const nQVMERLR100::tBoardDescriptor* const kRow = nQVMERLR100::kBoardDescriptorTable[1];

// A content map that locates every field at one place.
class tFixedMap : public nQVMERLP100::iEEPROMContentMap {
public:
    // Counts calls and, when loadFails, sets -50152 so initialize can be seen to go on past a
    // failed load.
    void load(tStatus2& status) override
    {
        ++loads;
        if (loadFails) status.setCode(-50152, QV_COMPONENT, "map", 1);
    }
    void auxiliaryOperation4(tStatus2&) override {}
    uint32_t auxiliaryQuery5(tStatus2&) override { return 0; }
    void selectField(uint32_t, tStatus2&) override {}
    uint32_t getSelectedField(tStatus2&) override { return 0; }
    // Every locate answers the same place, 0x300 for 2 bytes by default, whatever field is asked.
    void locateField(uint32_t, uint32_t* o, uint32_t* s, tStatus2&) override { *o = offset, *s = size; }
    void locateWordField(uint32_t, uint32_t* o, uint32_t* s, tStatus2&) override { *o = offset, *s = size; }
    void locatePowerupField(int, uint32_t, uint32_t* o, uint32_t* s, tStatus2&) override { *o = offset, *s = size; }
    uint32_t getFieldOffset(uint32_t, tStatus2&) override { return offset; }
    void locatePortField(uint32_t, uint32_t, uint32_t* o, uint32_t* s, tStatus2&) override { *o = offset, *s = size; }
    uint32_t getFieldSize(uint32_t, tStatus2&) override { return size; }
    uint32_t auxiliaryQuery6(uint32_t, tStatus2&, uint32_t, uint32_t) override { return 0; }
    uint32_t auxiliaryQuery7(uint32_t, tStatus2&, uint32_t, uint32_t) override { return 0; }
    uint32_t getKey2Value(tStatus2&) override { return 0; }
    // Byte order 1 keeps chip order; 0 reverses it, as the typed-read test checks.
    uint32_t getByteOrder() override { return byteOrder; }
    void auxiliaryOperation8(uint32_t, tStatus2&, uint32_t, uint32_t) override {}

    uint32_t offset = 0x300;
    uint32_t size = 2;
    uint32_t byteOrder = 1;
    bool loadFails = false;
    int loads = 0;
};

std::vector<uint8_t> chipWith(uint32_t offset, std::initializer_list<uint8_t> bytes)
{
    // A 0x800-byte chip of zeros with bytes copied in from offset onward.
    std::vector<uint8_t> chip(0x800, 0);
    for (uint8_t b : bytes) chip[offset++] = b;
    return chip;
}

TEST(EEPROM, InitializeTakesTheByteOrderEvenAfterAFailedLoad)
{
    tStatus2 status;
    tMemoryEEPROM image(kRow, nullptr, chipWith(0, {}), status);
    tFixedMap map;
    map.loadFails = true;
    tEEPROM eeprom(&map, &image);
    eeprom.initialize(status);
    EXPECT_EQ(status.code, -50152);
    // initialize still marks itself initialized and takes the map's byte order although load
    // failed.
    EXPECT_EQ(eeprom.isInitialized(), 1u);
    EXPECT_EQ(eeprom.getByteOrder(), 1u);
}

TEST(EEPROM, TypedReadFollowsTheByteOrderAndChecksTheCount)
{
    for (uint32_t order : {1u, 0u}) {
        tStatus2 status;
        tMemoryEEPROM image(kRow, nullptr, chipWith(0x300, {0xAB, 0xCD}), status);
        tFixedMap map;
        map.byteOrder = order;
        tEEPROM eeprom(&map, &image);
        eeprom.initialize(status);
        eeprom.openForReading(status);
        uint8_t bytes[2] = {};
        eeprom.readFieldFromDevice(1, bytes, 2, status);
        ASSERT_EQ(status.code, 0);
        // Order 1 yields 0xAB, 0xCD as on the chip; order 0 yields 0xCD, 0xAB.
        EXPECT_EQ(bytes[0], order == 1 ? 0xAB : 0xCD);
        EXPECT_EQ(bytes[1], order == 1 ? 0xCD : 0xAB);
        uint8_t untouched[3] = {7, 7, 7};
        // Count 3 does not match the 2-byte field, so the read is refused and the buffer left as
        // it was.
        eeprom.readField(1, untouched, 3, status);
        EXPECT_TRUE(nTestSupport::reportedAt(status, -50005, kSource, 386));
        EXPECT_EQ(untouched[0], 7);
        // close gets its own status because status still holds the refusal.
        tStatus2 closing;
        eeprom.close(closing);
    }
}

TEST(EEPROM, MissingPartsAreReportedAtEachOperationsLine)
{
    // With no map and no image every operation is refused with -50004, each at its own place in
    // the source, which expectRefusalsReported checks one name at a time.
    tEEPROM eeprom(nullptr, nullptr);
    uint8_t byte = 0;
    nTestSupport::expectRefusalsReported(
        {
            {"initialize", [&](tStatus2* s) { eeprom.initialize(*s); }, -50004, 727},
            {"openForReading", [&](tStatus2* s) { eeprom.openForReading(*s); }, -50004, 163},
            {"close", [&](tStatus2* s) { eeprom.close(*s); }, -50004, 189},
            {"commit", [&](tStatus2* s) { eeprom.commit(*s); }, -50004, 203},
            {"writeToDevice", [&](tStatus2* s) { eeprom.writeToDevice(0, &byte, 1, *s); }, -50004, 229},
            {"readFromImage", [&](tStatus2* s) { eeprom.readFromImage(0, &byte, 1, *s); }, -50004, 268},
            {"readPortField", [&](tStatus2* s) { eeprom.readPortField(0, 0, &byte, 1, *s); }, -50004, 870},
            {"writePortFieldToDevice", [&](tStatus2* s) { eeprom.writePortFieldToDevice(0, 0, &byte, 1, *s); }, -50004, 784},
            {"readPowerupField", [&](tStatus2* s) { eeprom.readPowerupField(0, 0, &byte, 1, *s); }, -50004, 653},
            {"writePowerupField", [&](tStatus2* s) { eeprom.writePowerupField(0, 0, &byte, 1, *s); }, -50004, 630},
            {"copyField", [&](tStatus2* s) { eeprom.copyField(*s); }, -50004, 677},
        },
        kSource);
}

TEST(EEPROM, WriteWordsFillsTheFieldWithZeroWordsInItsDirection)
{
    tStatus2 status;
    std::vector<uint8_t> chip(0x800, 0xEE);
    tMemoryEEPROM image(kRow, nullptr, chip, status);
    image.openForReading(status);
    // Without the reload the image would not hold the chip's 0xEE bytes.
    image.reload(status);   // the image holds the chip's bytes
    image.close(status);
    tFixedMap map;
    map.size = 8;
    tEEPROM eeprom(&map, &image);
    eeprom.initialize(status);
    eeprom.openForWriting(status);
    const uint16_t words[2] = {0x1122, 0x3344};
    // Count 4 is bytes: two words into an 8-byte field.
    eeprom.writeWords(1, words, 4, status);
    ASSERT_EQ(status.code, 0);
    // Byte order 1: word j at offset + size - 2 - 2j, bytes as in memory.
    const uint8_t expected[8] = {0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11};
    // Word 0 lands at 0x306, word 1 at 0x304, and 0x300..0x303 get zero words, replacing the 0xEE
    // that was there.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(image.chip[0x300 + i], expected[i]) << "byte " << i;
    uint16_t odd[2] = {};
    // Three bytes are not a whole number of words, so the read is refused.
    eeprom.readWords(1, odd, 3, status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50005, kSource, 464));
}

// The whole road over the board's own content map: a power-up byte written
// into the image and committed reaches its place on the chip and only it.
TEST(EEPROM, PowerupByteCommittedThroughTheBoardsMap)
{
    tStatus2 status;
    tMemoryEEPROM image(kRow, nullptr, tEEPROMImageBuilder().build(), status);
    image.load(status);
    nQVMERLP100::tKivEEPROMContentMap map(&image, nullptr, kRow);
    tEEPROM eeprom(&map, &image);
    eeprom.initialize(status);
    ASSERT_EQ(status.code, 0);
    eeprom.openForWriting(status);
    uint8_t level = 0;
    eeprom.readPortField(7, 0, &level, 1, status);
    EXPECT_EQ(level, 0x17);   // port 7's level as the generator wrote it
    uint8_t value = 0x5C;
    eeprom.writePowerupField(0, 9, &value, 1, status);
    eeprom.commit(status);
    ASSERT_EQ(status.code, 0);
    // Only the changed byte goes to the chip, in exactly one write.
    ASSERT_EQ(image.chipWrites.size(), 1u);
    EXPECT_EQ(image.chipWrites[0], 0x115u);   // block 32 + 5
    EXPECT_EQ(image.chip[0x115], 0x5C);
    tStatus2 closing;
    eeprom.close(closing);
    // After close, copyField is refused by the content map, not by tEEPROM, so the report carries
    // the map's source path.
    eeprom.copyField(status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50256, "qvrufp/vor3/eeprom/tKivEEPROMContentMap", 303));
}

TEST(EEPROM, FailedCommitLeavesTheByteMarkedForTheNextCommit)
{
    tStatus2 status;
    tMemoryEEPROM image(kRow, nullptr, tEEPROMImageBuilder().build(), status);
    image.load(status);
    nQVMERLP100::tKivEEPROMContentMap map(&image, nullptr, kRow);
    tEEPROM eeprom(&map, &image);
    eeprom.initialize(status);
    eeprom.openForWriting(status);
    uint8_t value = 0x3C;
    eeprom.writePowerupField(2, 0, &value, 1, status);
    // With 0 no chip write succeeds, so the commit fails and the chip keeps its old byte.
    image.writesBeforeFailure = 0;
    eeprom.commit(status);
    EXPECT_EQ(status.code, -50400);
    EXPECT_NE(image.chip[0x100], 0x3C);
    // -1 lets every chip write succeed.
    image.writesBeforeFailure = -1;
    tStatus2 retry;
    eeprom.commit(retry);
    EXPECT_EQ(retry.code, 0);
    EXPECT_EQ(image.chip[0x100], 0x3C);
}

TEST(EEPROM, FailedSwitchToReadModeLosesNoChange)
{
    tStatus2 status;
    tMemoryEEPROM image(kRow, nullptr, tEEPROMImageBuilder().build(), status);
    image.load(status);
    nQVMERLP100::tKivEEPROMContentMap map(&image, nullptr, kRow);
    tEEPROM eeprom(&map, &image);
    eeprom.initialize(status);
    eeprom.openForWriting(status);
    uint8_t value = 0x42;
    eeprom.writePortField(3, 0, &value, 1, status);
    // Makes the switch to reading fail with this code.
    image.failOpenForReading = -50150;
    uint8_t readBack = 0;
    eeprom.readPortFieldFromDevice(3, 0, &readBack, 1, status);   // the fetch cannot switch
    EXPECT_EQ(status.code, -50150);
    image.failOpenForReading = 0;
    tStatus2 retry;
    // The change at 0x123 is still marked after the failed fetch, so the commit writes it.
    EXPECT_TRUE(image.image().isAnyChanged(0x123, 0x123, retry));
    eeprom.commit(retry);
    EXPECT_EQ(retry.code, 0);
    EXPECT_EQ(image.chip[0x123], 0x42);
}

} // namespace
