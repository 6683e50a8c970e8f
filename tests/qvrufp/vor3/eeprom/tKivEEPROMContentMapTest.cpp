/*
 * Loads a generated EEPROM image through a tKivEEPROMContentMap built on an in-memory EEPROM, and
 * checks how the map turns port numbers into byte offsets inside the blocks it read from the
 * image's device-specific node. tLoaded builds the status, the memory EEPROM and the map, and runs
 * load in its constructor, so tests that use it start from a loaded map. Other tests cover refused
 * operations, failed loads, absent keys, a variant whose node list is not searched, a null image,
 * and a simulated device that reads nothing.
 */
#include "qvrufp/vor3/eeprom/tKivEEPROMContentMap.h"

#include "qvrufr/vor3/boardDescriptorTable.h"
#include "support/statusReport.h"
#include "support/tEEPROMImageBuilder.h"
#include "support/tMemoryEEPROM.h"

#include <gtest/gtest.h>

namespace {

using nQVMERLP100::tKivEEPROMContentMap;
using nQVTRAW100::tStatus2;
using nTestSupport::tEEPROMImageBuilder;

const char* const kSource = "qvrufp/vor3/eeprom/tKivEEPROMContentMap";
// All tests use the second table row except FixedNodeVariantIsNotSearched, which uses a modified
// copy so the shared table is never edited.
const nQVMERLR100::tBoardDescriptor* const kRow = nQVMERLR100::kBoardDescriptorTable[1];

struct tLoaded {
    // Members are built in declaration order. The status exists before the EEPROM constructor
    // reports into it, and the EEPROM exists before the map takes its address. load then reports
    // into the same status that the tests inspect.
    explicit tLoaded(const std::vector<uint8_t>& image, const nQVMERLR100::tBoardDescriptor* row = kRow)
        : eeprom(row, nullptr, image, status), map(&eeprom, nullptr, row)
    {
        map.load(status);
    }
    tStatus2 status;
    nTestSupport::tMemoryEEPROM eeprom;
    tKivEEPROMContentMap map;
};

// Block values of the generated image: 16 -> 0x100, 17 -> 0x108, 33 -> 0x10C,
// 32 -> 0x110, 18 -> 0x120, 34 -> 0x128.
TEST(KivEEPROMContentMap, LooksUpEveryPortInItsBlock)
{
    tLoaded loaded(tEEPROMImageBuilder().build());
    ASSERT_EQ(loaded.status.code, 0);
    // A successful map load leaves the image in access mode 2. Failed loads below leave the same
    // mode, while the node checked on its own leaves it at 0.
    EXPECT_EQ(loaded.eeprom.getAccessMode(), 2u);
    EXPECT_EQ(loaded.map.getKey2Value(loaded.status), 0x1234u);
    const uint32_t levelOffsets[12] = {0x120, 0x121, 0x122, 0x123, 0x124, 0x125,
                                       0x128, 0x129, 0x12A, 0x12B, 0x12C, 0x12D};
    const uint32_t kind2Offsets[12] = {0x100, 0x101, 0x102, 0x103, 0x108, 0x109,
                                       0x10C, 0x10D, 0x110, 0x111, 0x112, 0x113};
    const uint32_t kind0Offsets[12] = {0x104, 0x105, 0x106, 0x107, 0x10A, 0x10B,
                                       0x10E, 0x10F, 0x114, 0x115, 0x116, 0x117};
    // Kind-2 fields sit at each port's place in its block, and kind-0 fields follow that block's
    // kind-2 bytes. Port 4 is the first port of block 17 (0x108), so kind 2 is 0x108 and kind 0 is
    // 0x10A, two bytes on. Ports 0 to 3 in block 16 get kind 0 four bytes on. Port fields use
    // blocks 18 and 34, so port 7 gives 0x128 + 1 = 0x129.
    for (uint32_t port = 0; port < 12; ++port) {
        uint32_t offset = 0;
        uint32_t size = 0;
        loaded.map.locatePortField(port, 9, &offset, &size, loaded.status);
        EXPECT_EQ(offset, levelOffsets[port]) << "port " << port;
        EXPECT_EQ(size, 1u);
        loaded.map.locatePowerupField(2, port, &offset, &size, loaded.status);
        EXPECT_EQ(offset, kind2Offsets[port]) << "port " << port;
        loaded.map.locatePowerupField(0, port, &offset, &size, loaded.status);
        EXPECT_EQ(offset, kind0Offsets[port]) << "port " << port;
        EXPECT_EQ(size, 1u);
    }
    // None of the 36 lookups reports a problem, so the status is still 0.
    EXPECT_EQ(loaded.status.code, 0);
}

TEST(KivEEPROMContentMap, OutOfRangeLookupsLeaveTheOutputsAlone)
{
    tLoaded loaded(tEEPROMImageBuilder().build());
    uint32_t offset = 77;
    uint32_t size = 88;
    tStatus2& status = loaded.status;
    // Kind 1 is refused, as are port 12 on both lookups. Each refusal reports at its own source
    // location, and none writes offset or size, so 77 and 88 survive all three calls.
    loaded.map.locatePowerupField(1, 0, &offset, &size, status);
    EXPECT_REPORTED(status, -50003, kSource, 232);
    loaded.map.locatePowerupField(0, 12, &offset, &size, status);
    EXPECT_REPORTED(status, -50003, kSource, 259);
    loaded.map.locatePortField(12, 0, &offset, &size, status);
    EXPECT_REPORTED(status, -50003, kSource, 289);
    EXPECT_EQ(offset, 77u);
    EXPECT_EQ(size, 88u);
}

TEST(KivEEPROMContentMap, RefusesEveryOtherOperation)
{
    tLoaded loaded(tEEPROMImageBuilder().build());
    tKivEEPROMContentMap& map = loaded.map;
    uint32_t offset = 0;
    uint32_t size = 0;
    // Each entry names an operation, calls it with a fresh status, and gives the expected code and
    // source location. All of them are refused with the same code. Those that return something
    // give a fixed value, such as 0xFFFFFFFF from the sixth and seventh queries.
    nTestSupport::expectRefusalsReported(
        {
            {"selectField", [&](tStatus2* s) { map.selectField(1, *s); }, -50256, 153},
            {"fourth", [&](tStatus2* s) { map.auxiliaryOperation4(*s); }, -50256, 163},
            {"getSelectedField", [&](tStatus2* s) { EXPECT_EQ(map.getSelectedField(*s), 14693u); }, -50256, 171},
            {"fifth", [&](tStatus2* s) { EXPECT_EQ(map.auxiliaryQuery5(*s), 1u); }, -50256, 180},
            {"locateField", [&](tStatus2* s) { map.locateField(1, &offset, &size, *s); }, -50256, 193},
            {"locateWordField", [&](tStatus2* s) { map.locateWordField(1, &offset, &size, *s); }, -50256, 205},
            {"getFieldOffset", [&](tStatus2* s) { EXPECT_EQ(map.getFieldOffset(1, *s), 0u); }, -50256, 303},
            {"getFieldSize", [&](tStatus2* s) { EXPECT_EQ(map.getFieldSize(1, *s), 0u); }, -50256, 314},
            {"sixth", [&](tStatus2* s) { EXPECT_EQ(map.auxiliaryQuery6(1, *s, 0, 0), 0xFFFFFFFFu); }, -50256, 323},
            {"seventh", [&](tStatus2* s) { EXPECT_EQ(map.auxiliaryQuery7(1, *s, 0, 0), 0xFFFFFFFFu); }, -50256, 332},
            {"last", [&](tStatus2* s) { map.auxiliaryOperation8(1, *s, 0, 0); }, -50256, 361},
        },
        kSource);
    tStatus2 failed;
    failed.setCode(-1, QV_COMPONENT, "earlier", 1);
    // getByteOrder takes no status. getKey2Value, given a status that already failed, returns 0
    // instead of the stored 0x1234.
    EXPECT_EQ(map.getByteOrder(), 1u);
    EXPECT_EQ(map.getKey2Value(failed), 0u);
}

TEST(KivEEPROMContentMap, FailedLoadClosesAndLeavesNoUsableBlocks)
{
    struct tCase {
        const char* what;
        std::function<void(tEEPROMImageBuilder&)> change;
        int32_t code;
    };
    // Each case spoils one part of the default image and gives the code the load must report.
    const tCase cases[] = {
        {"no device-specific node", [](tEEPROMImageBuilder& b) { b.nodes[0].link = 0; }, -50152},
        {"node fails its CRC", [](tEEPROMImageBuilder& b) { b.crcXor = 1; }, -200152},
        {"older node format", [](tEEPROMImageBuilder& b) { b.format = 1; }, -224600},
        // A block at 0xFFFFFFFF would wrap its port offsets onto the list head.
        {"block offset that wraps",
         [](tEEPROMImageBuilder& b) {
             // Format 4 makes entries four bytes wide, which is needed to store 0xFFFFFFFF. Block
             // 18 plus port offset 1 then wraps to 0, and plus 5 wraps to 4.
             b.format = 4;
             b.setValue(18, 0xFFFFFFFF);
         },
         -50003},
    };
    for (const tCase& c : cases) {
        tEEPROMImageBuilder builder;
        c.change(builder);
        tLoaded loaded(builder.build());
        EXPECT_EQ(loaded.status.code, c.code) << c.what;
        EXPECT_EQ(loaded.eeprom.getAccessMode(), 2u) << c.what;
        // Whatever the failure, the image is closed again: opens equal closes and the access mode
        // is 2.
        EXPECT_EQ(loaded.eeprom.opens, loaded.eeprom.closes) << c.what;
        EXPECT_EQ(loaded.map.getBlock(18), 0u) << c.what;
        tStatus2 fresh;
        uint32_t offset = 5;
        // After a failed load this lookup is refused before anything is written, so offset keeps 5
        // and the null size pointer is never used.
        loaded.map.locatePortField(0, 0, &offset, nullptr, fresh);
        EXPECT_TRUE(nTestSupport::reportedAt(fresh, -50150, kSource, 215)) << c.what;
        EXPECT_EQ(offset, 5u) << c.what;
    }
}

TEST(KivEEPROMContentMap, MissingKeyIsKeptAsFFFF)
{
    tEEPROMImageBuilder builder;
    // Only key 16 is present, so block 18 and key 2 both take the node's absent-key value, and the
    // load still succeeds.
    builder.entries = {{16, 0x100}};
    tLoaded loaded(builder.build());
    ASSERT_EQ(loaded.status.code, 0);
    EXPECT_EQ(loaded.map.getBlock(18), 0xFFFFu);
    EXPECT_EQ(loaded.map.getKey2Value(loaded.status), 0xFFFFu);
}

TEST(KivEEPROMContentMap, FixedNodeVariantIsNotSearched)
{
    // Copies of the row and its variant descriptor carry variant code 4.
    nQVMERLR100::tVariantDescriptor variant = *kRow->variantDescriptor;
    variant.variantCode = 4;
    nQVMERLR100::tBoardDescriptor row = *kRow;
    row.variantDescriptor = &variant;
    tEEPROMImageBuilder builder;
    builder.nodeOffset = 4;   // over the list head: the list is not read
    builder.selectorOffset = 0x7FE;
    builder.entries = {{18, 0x300}};
    tLoaded loaded(builder.build(), &row);
    // Loading succeeds and block 18 comes from the node, even though the node's bytes overwrite
    // the list head that a search would need.
    EXPECT_EQ(loaded.status.code, 0);
    EXPECT_EQ(loaded.map.getBlock(18), 0x300u);
}

TEST(KivEEPROMContentMap, NullImageIsRefused)
{
    tStatus2 status;
    // A null EEPROM pointer is accepted by the constructor and refused by load with its own code
    // and location.
    tKivEEPROMContentMap map(nullptr, nullptr, kRow);
    map.load(status);
    EXPECT_TRUE(nTestSupport::reportedAt(status, -50004, kSource, 99));
}

} // namespace

namespace {

// A device-tree node that marks its device simulated.
class tSimulatedNode final : public iDeviceTreeNode {
public:
    uint32_t getDeviceFlags(uint32_t, uint32_t) override { return 0; }
    iBusDevice* acquireBusDevice(int32_t*) override { return nullptr; }
    void releaseBusDevice(iBusDevice**, uint32_t) override {}
    uint32_t getU32Attribute(uint32_t, int32_t*) override { return 0; }
    // Answers kSimulatedDeviceCode for every four-character attribute and neutral values
    // elsewhere, so tDeviceIdentity::initialize marks the device simulated.
    uint32_t getFourCharAttribute(uint32_t, int32_t*) override { return kSimulatedDeviceCode; }
};

TEST(KivEEPROMContentMap, SimulatedDeviceReadsNothingAndKeepsZeroBlocks)
{
    tSimulatedNode node;
    nQVMERLR100::tDeviceIdentity identity;
    tStatus2 status;
    identity.initialize(nullptr, 0, &node, kRow, status);
    ASSERT_EQ(identity.isSimulated(), 1u);
    nTestSupport::tMemoryEEPROM eeprom(kRow, &identity, tEEPROMImageBuilder().build(), status);
    // The EEPROM is loaded with the simulated identity first. Neither its load nor the map's opens
    // the image or reads the chip.
    eeprom.load(status);
    tKivEEPROMContentMap map(&eeprom, &identity, kRow);
    map.load(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(eeprom.chipReads, 0u);
    EXPECT_EQ(eeprom.opens, 0u);
    uint32_t offset = 99;
    uint32_t size = 0;
    // Port 6 is the first port of block 34, so its offset is block 34 plus 0. With the block left
    // at 0 the result is 0, and unlike after a failed load the lookup is not refused.
    map.locatePortField(6, 0, &offset, &size, status);
    EXPECT_EQ(offset, 0u);   // block 34 stays 0
    EXPECT_EQ(status.code, 0);
}

} // namespace
