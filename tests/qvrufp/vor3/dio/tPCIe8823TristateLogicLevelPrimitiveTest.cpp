// The tristate logic levels over a generated EEPROM image and the analog-input
// blocks of both controllers of the simulated board.

#include "qvrufp/vor3/dio/tPCIe8823TristateLogicLevelPrimitive.h"

#include "nQVRSK/registerWindow.h"
#include "qvrufp/vor3/eeprom/tKivEEPROMContentMap.h"
#include "qvrufr/vor3/boardDescriptorTable.h"
#include "standIn/callLog.h"
#include "support/simulatedBlockAccessor.h"
#include "support/statusReport.h"
#include "support/tEEPROMImageBuilder.h"
#include "support/tMemoryEEPROM.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nQVMERLP100::tPCIe8823TristateLogicLevelPrimitive;
using nQVTRAW100::tStatus2;
using nQVVOR3100::tAI;
using nQVYSK000::tLogicLevelRecord;
using nTestSupport::tEEPROMImageBuilder;

// The source file a refusal is attributed to, compared with the file each refused status reports.
const char* const kSource = "qvrufp/vor3/dio/tPCIe8823TristateLogicLevelPrimitive";
// One descriptor row shared by the image, the content map and the primitive.
const nQVMERLR100::tBoardDescriptor* const kRow = nQVMERLR100::kBoardDescriptorTable[1];
// Port levels of the generated image: ports 0-5 at 0x120, 6-11 at 0x128.
const uint32_t kLevelOffsets[12] = {0x120, 0x121, 0x122, 0x123, 0x124, 0x125,
                                    0x128, 0x129, 0x12A, 0x12B, 0x12C, 0x12D};

class TristateLogicLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        tEEPROMImageBuilder builder;
        // Each port gets a distinct stored level, 0x10 plus the port, so port 5 starts at 0x15.
        for (uint8_t port = 0; port < 12; ++port) builder.levels[port] = static_cast<uint8_t>(0x10 + port);
        image = std::make_unique<nTestSupport::tMemoryEEPROM>(kRow, nullptr, builder.build(), status);
        map = std::make_unique<nQVMERLP100::tKivEEPROMContentMap>(image.get(), nullptr, kRow);
        eeprom = std::make_unique<nQVMERLP100::tEEPROM>(map.get(), image.get());
        image->load(status);
        eeprom->initialize(status);
        // One analog-input block per controller; the traces below show the first at addresses
        // 0x0002xxxx and the second at 0x0004xxxx.
        first = nTestSupport::simulatedBlockAccessor(board, 0, 0x270, 0x90, 0x4, status);
        second = nTestSupport::simulatedBlockAccessor(board, 1, 0x270, 0x90, 0x4, status);
        firstAI = std::make_unique<tAI>(first.get(), &status);
        secondAI = std::make_unique<tAI>(second.get(), &status);
        blocks[0] = firstAI.get();
        blocks[1] = secondAI.get();
        // Two blocks for twelve ports.
        primitive = std::make_unique<tPCIe8823TristateLogicLevelPrimitive>(eeprom.get(), kRow, blocks, 2, 12, status);
        ASSERT_EQ(status.code, 0);
    }
    void TearDown() override { nStandIn::resetAll(); }

    tStatus2 status;
    nSim::tSimulatedBoard board;
    std::unique_ptr<nTestSupport::tMemoryEEPROM> image;
    std::unique_ptr<nQVMERLP100::tKivEEPROMContentMap> map;
    std::unique_ptr<nQVMERLP100::tEEPROM> eeprom;
    std::unique_ptr<nQVVOR3100::tHollinVOR3BusAccessor> first;
    std::unique_ptr<nQVVOR3100::tHollinVOR3BusAccessor> second;
    std::unique_ptr<tAI> firstAI;
    std::unique_ptr<tAI> secondAI;
    tAI* blocks[2] = {};
    std::unique_ptr<tPCIe8823TristateLogicLevelPrimitive> primitive;
};

TEST_F(TristateLogicLevels, StoredLevelsRoundTripThroughTheChip)
{
    uint32_t count = 0;
    const uint32_t* levels = primitive->getLevels(&count, status);
    ASSERT_EQ(count, 12u);
    for (uint32_t port = 0; port < 12; ++port) EXPECT_EQ(levels[port], 0x10 + port) << port;

    tLogicLevelRecord records[12] = {};
    // Ports 1, 6 and 11 get records that are not valid, so their stored levels must stay at 0x10
    // plus the port.
    for (uint32_t port = 0; port < 12; ++port) records[port] = {port % 5 != 1, 0xA0 + port};
    primitive->setLevels(records, 12, status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(image->getAccessMode(), 2u);
    for (uint32_t port = 0; port < 12; ++port) {
        const uint32_t expected = records[port].valid ? 0xA0 + port : 0x10 + port;
        EXPECT_EQ(image->chip[kLevelOffsets[port]], expected) << port;
    }

    // Forget the image, reload it from the chip and read back.
    uint8_t scratch[12] = {};
    // Zeros go into the image's copy at the level offsets, so the levels read after the reload can
    // only come from the chip.
    image->writeValue(0x120, 12, scratch, status, 1);
    image->openForReading(status);
    image->reload(status);
    image->close(status);
    levels = primitive->getLevels(&count, status);
    for (uint32_t port = 0; port < 12; ++port) {
        EXPECT_EQ(levels[port], records[port].valid ? 0xA0 + port : 0x10 + port) << port;
    }
    EXPECT_EQ(status.code, 0);
}

TEST_F(TristateLogicLevels, ConfigureReachesBothControllersInOneSequence)
{
    tLogicLevelRecord records[12] = {};
    const uint32_t levels[12] = {1, 1, 1, 1, 2, 2, 3, 3, 1, 1, 1, 1};
    // Ports 1 and 9 are not valid; the other ten levels are written.
    for (uint32_t port = 0; port < 12; ++port) records[port] = {port != 1 && port != 9, levels[port]};

    nStandIn::startTraceCapture();
    primitive->commit(status);
    primitive->configure(records, 12, status);
    const std::vector<std::string> trace = nStandIn::stopTraceCapture();
    ASSERT_EQ(status.code, 0);
    // Ports 0-5 go to the first controller and 6-11 to the second, one byte each at 0x292 plus the
    // port's place among its six; port 1 (0x293) is missing on the first controller and port 9
    // (0x295) on the second. Both 16-bit writes come before all level bytes, and one posting read
    // per controller comes last.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "W16 0x0002028a 0x0022", "W16 0x0004028a 0x0022",
                         "W8 0x00020292 0x01", "W8 0x00020294 0x01", "W8 0x00020295 0x01", "W8 0x00020296 0x02",
                         "W8 0x00020297 0x02",
                         "W8 0x00040292 0x03", "W8 0x00040293 0x03", "W8 0x00040294 0x01", "W8 0x00040296 0x01",
                         "W8 0x00040297 0x01",
                         "R32 0x00020274 0x00000000", "R32 0x00040274 0x00000000",
                     }));
    EXPECT_EQ(image->chip[0x120], 1);
    EXPECT_EQ(image->chip[0x121], 0x11);   // not valid: left alone
    // Port 9 was not valid, so its byte at 0x12B keeps 0x10 plus 9.
    EXPECT_EQ(image->chip[0x12B], 0x19);

    // The same levels again: every byte is clean and unchanged, so only the
    // posting reads go out.
    nStandIn::startTraceCapture();
    primitive->applyLevels(records, 12, status);
    EXPECT_EQ(nStandIn::stopTraceCapture(),
              (std::vector<std::string>{"R32 0x00020274 0x00000000", "R32 0x00040274 0x00000000"}));
}

TEST_F(TristateLogicLevels, RefusesRecordsBeyondThePortsAndLevelsWiderThanAByte)
{
    tLogicLevelRecord records[13] = {};
    for (auto& record : records) record = {1, 7};
    const auto chipBefore = image->chip;
    const uint32_t opensBefore = image->opens;

    struct tCase {
        uint32_t count;
        uint32_t level5;
        int32_t code;
    };
    // A count of 13 exceeds the twelve ports and a level of 0x100 does not fit a byte; each case
    // expects its own code.
    for (const tCase& c : {tCase{13, 7, -50003}, tCase{12, 0x100, -50005}}) {
        records[5].level = c.level5;
        // Both configure and applyLevels refuse before any access: no trace, no EEPROM write and
        // no open.
        for (bool apply : {false, true}) {
            tStatus2 refused;
            nStandIn::startTraceCapture();
            if (apply) primitive->applyLevels(records, c.count, refused);
            else primitive->configure(records, c.count, refused);
            EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
            EXPECT_EQ(refused.code, c.code);
            EXPECT_EQ(nTestSupport::reportedFile(refused), kSource);
        }
    }
    EXPECT_EQ(image->chip, chipBefore);
    EXPECT_EQ(image->opens, opensBefore);
    uint32_t count = 0;
    const uint32_t* levels = primitive->getLevels(&count, status);
    // The refused records stored nothing: port 5 still holds 0x15.
    EXPECT_EQ(levels[5], 0x15u);
}

TEST_F(TristateLogicLevels, FailedOpenAndTooFewBlocks)
{
    image->failOpenForReading = -50152;
    // The count is preset so the test can show that the failure sets it to 0.
    uint32_t count = 99;
    EXPECT_EQ(primitive->getLevels(&count, status), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(status.code, -50152);

    // A write failure inside the loop still closes the EEPROM.
    tStatus2 writing;
    // The very first write to the image fails.
    image->writesBeforeFailure = 0;
    tLogicLevelRecord records[2] = {{1, 0x55}, {1, 0x66}};
    primitive->setLevels(records, 2, writing);
    EXPECT_EQ(writing.code, -50400);
    EXPECT_EQ(image->getAccessMode(), 2u);

    tStatus2 construction;
    // With one block for twelve ports, construction reports an error attributed to the bus source
    // file.
    tPCIe8823TristateLogicLevelPrimitive lonely(eeprom.get(), kRow, blocks, 1, 12, construction);
    EXPECT_REPORTED(construction, -50150, "qvvor3/tHollinVOR3Bus", 107u);
}

} // namespace
