// The board table, the lookups from key, name and device-tree node, the device
// identity and the two chip descriptors. Expected values are the boards'
// datasheet values, typed here.

#include "platformLayer/deviceTree.h"
#include "qvrufr/vor3/boardDescriptorTable.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvrufr/vor3/tDeviceIdentity.h"
#include "standIn/callLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace nQVMERLR100;

class BoardTable : public ::testing::Test {
protected:
    // Each test starts and ends with reset nStandIn state.
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override
    {
        // Tests add the device node and hide the tree, and a failed assertion can leave either
        // behind, so TearDown undoes both.
        nStandIn::removeDeviceNode(kDevice);
        nStandIn::setDeviceTreePresent(true);
        nStandIn::resetAll();
    }
    static constexpr int32_t kDevice = 7;
};

TEST_F(BoardTable, RowsInTableOrder)
{
    // The table holds two rows. The slots after them are null, and the begin/end range spans only
    // the two.
    EXPECT_EQ(getBoardDescriptorCount(), 2u);
    ASSERT_EQ(boardDescriptorsEnd() - boardDescriptorsBegin(), 2);
    EXPECT_EQ(kBoardDescriptorTable[2], nullptr);
    EXPECT_EQ(kBoardDescriptorTable[3], nullptr);

    struct tExpected {
        const char* name;
        uint32_t key;
        uint32_t variant;
        uint32_t lastOpenValue;
    };
    // The rows differ only in name, key, variant code and last open value. Everything else checked
    // below is shared.
    const tExpected expected[2] = {{"PXIe-8823", 0x7A77C4C4, 8, 0x1360002A}, {"PCIe-8823", 0x7326C4C4, 7, 0x0260400E}};
    for (int i = 0; i < 2; ++i) {
        const tBoardDescriptor& row = *kBoardDescriptorTable[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(row.name, expected[i].name);
        EXPECT_STREQ(row.nameAgain, expected[i].name);
        EXPECT_EQ(row.boardKey, expected[i].key);
        // familyTag and tag are compared as fixed-length arrays of twelve and four characters,
        // with no reliance on a terminating null.
        EXPECT_EQ(std::string(row.familyTag, 12), "vor3 qen kiv");
        EXPECT_EQ(row.openValue0, 1u);
        EXPECT_EQ(row.openValue1, 6u);
        EXPECT_STREQ(row.helpTopic, "Device_Pinouts::8823_Pinout.html");
        ASSERT_NE(row.extraRecord, nullptr);
        EXPECT_EQ(row.extraRecord->first, 0u);
        EXPECT_EQ(row.extraRecord->second, 1u);
        EXPECT_EQ(row.extraRecord->third, 1u);
        EXPECT_EQ(row.regionTableDescriptor, nullptr);
        EXPECT_EQ(row.openValue2, 1u);
        EXPECT_EQ(std::string(row.tag, 4), " qen");
        EXPECT_EQ(row.openValue3, expected[i].lastOpenValue);

        ASSERT_NE(row.variantDescriptor, nullptr);
        EXPECT_EQ(row.variantDescriptor->variantCode, expected[i].variant);
        ASSERT_NE(row.variantDescriptor->record, nullptr);
        EXPECT_EQ(row.variantDescriptor->record->values[0], 0x0200);
        EXPECT_EQ(row.variantDescriptor->record->values[1], 0x0200);

        ASSERT_NE(row.eepromDescriptor, nullptr);
        EXPECT_STREQ(row.eepromDescriptor->supervisorClassName, "nQVMERLR100::tVOR3EEPROMSupervisor");
        EXPECT_EQ(row.eepromDescriptor->type, 2u);
        EXPECT_EQ(row.eepromDescriptor->size, 0x800u);

        ASSERT_NE(row.routingDescriptor, nullptr);
        EXPECT_STREQ(row.routingDescriptor->registrarClassName, "nQVMERLR100::tMerlowJORVRoutableRegistrar");

        const tDigitalCapabilities* digital = row.digitalCapabilities;
        ASSERT_NE(digital, nullptr);
        EXPECT_EQ(digital->powerupKind, 2u);
        ASSERT_NE(digital->tristateWord, nullptr);
        EXPECT_EQ(*digital->tristateWord, 0u);
        const char* const supervisors[3] = {"nQVMERLR100::tPCIe8823UserImmedDigSupervisor",
                                            "nQVMERLR100::tVOR3PCIe8823KOLUserImmedDigSupervisor",
                                            "nQVMERLR100::tPCIe8823UserImmedDigSupervisor"};
        // Each row has three port groups of four eight-line ports, all kind 2, differing only in
        // the board supervisor class. The null fourth slot ends the list.
        for (int g = 0; g < 3; ++g) {
            const tPortGroupDescriptor* group = digital->portGroups[g];
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->portCount, 4u);
            EXPECT_EQ(group->kind, 2u);
            for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(group->linesPerPort[p], 8u);
            EXPECT_STREQ(group->baseSupervisorClassName, "nQVQEN110::tImmedDigSup");
            EXPECT_STREQ(group->boardSupervisorClassName, supervisors[g]);
        }
        EXPECT_EQ(digital->portGroups[3], nullptr);
    }
}

TEST_F(BoardTable, PortGroupPredicates)
{
    const tPortGroupDescriptor* const* groups = kBoardDescriptorTable[1]->digitalCapabilities->portGroups;
    // The second row's groups are all kind 2, so they have kinds other than 1 and other than 0,
    // and are not all kind 1.
    EXPECT_TRUE(allPortGroupsHaveKind(groups, 2));
    EXPECT_FALSE(allPortGroupsHaveKind(groups, 1));
    EXPECT_TRUE(hasPortGroupKindOtherThan1(groups));
    EXPECT_TRUE(hasPortGroupKindOtherThan0(groups));

    const tPortGroupDescriptor* const empty[1] = {nullptr};
    // A list with no groups, empty or null, counts as all having any kind. A null list has no kind
    // other than 1.
    EXPECT_TRUE(allPortGroupsHaveKind(empty, 5));
    EXPECT_TRUE(allPortGroupsHaveKind(nullptr, 5));
    EXPECT_FALSE(hasPortGroupKindOtherThan1(nullptr));

    tPortGroupDescriptor kindOne{};
    kindOne.kind = 1;
    const tPortGroupDescriptor* const ones[2] = {&kindOne, nullptr};
    // A single kind-1 group has no kind other than 1, but does have one other than 0.
    EXPECT_FALSE(hasPortGroupKindOtherThan1(ones));
    EXPECT_TRUE(hasPortGroupKindOtherThan0(ones));
}

TEST_F(BoardTable, LookupsByKeyAndName)
{
    int32_t status = 0;
    EXPECT_EQ(findBoardDescriptor(0x7326C4C4, &status), kBoardDescriptorTable[1]);
    EXPECT_EQ(findBoardDescriptor(0x7A77C4C4, &status), kBoardDescriptorTable[0]);
    EXPECT_EQ(findBoardDescriptorByName("PCIe-8823", &status), kBoardDescriptorTable[1]);
    EXPECT_EQ(status, 0);

    // Names match case-sensitively. A failed lookup returns null and sets kNoBoardRow, so status
    // is cleared before the next one.
    EXPECT_EQ(findBoardDescriptorByName("pcie-8823", &status), nullptr);   // case matters
    EXPECT_EQ(status, kNoBoardRow);
    status = 0;
    EXPECT_EQ(findBoardDescriptor(0x0640C4C4, &status), nullptr);
    EXPECT_EQ(status, kNoBoardRow);

    // An error already held is kept and nothing is found.
    int32_t held = -9;
    // A negative status makes both lookups return null and stays as it was.
    EXPECT_EQ(findBoardDescriptor(0x7326C4C4, &held), nullptr);
    EXPECT_EQ(findBoardDescriptorByName("PCIe-8823", &held), nullptr);
    EXPECT_EQ(held, -9);
}

TEST_F(BoardTable, RowOfADeviceFromItsNode)
{
    struct tCase {
        uint32_t deviceId;
        uint32_t subsystemId;
        const char* row;   // null: no row
        int32_t status;
    };
    // The subsystem ID forms the key's upper half and device ID 0xC4C4 its lower half: 0x7326 with
    // 0xC4C4 gives 0x7326C4C4, the PCIe-8823 row. An unknown subsystem such as 0x0640 finds no
    // row.
    const tCase cases[] = {
        {0xC4C4, 0x7326, "PCIe-8823", 0},
        {0xC4C4, 0x7A77, "PXIe-8823", 0},
        {0xC4C4, 0x0640, nullptr, kNoBoardRow},
        {0x7326, 0x7326, nullptr, kNoBoardRow},   // another device ID is used as the key unchanged
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.deviceId << " " << c.subsystemId);
        nStandIn::tDeviceNode node(c.deviceId, c.subsystemId, false, nullptr);
        nStandIn::addDeviceNode(kDevice, &node);
        int32_t status = 0;
        const tBoardDescriptor* row = getBoardDescriptor(kDevice, &status);
        // The node is removed before the checks so an assertion that stops the test does not leave
        // it for the next case.
        nStandIn::removeDeviceNode(kDevice);
        if (c.row == nullptr) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_STREQ(row->name, c.row);
        }
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(BoardTable, MissingTreeOrNodeIsNotReportedHere)
{
    int32_t status = 0;
    // Neither a missing node nor a missing tree is an error here: both give null with status 0.
    EXPECT_EQ(getBoardDescriptor(kDevice, &status), nullptr);   // no node
    EXPECT_EQ(status, 0);
    nStandIn::setDeviceTreePresent(false);
    EXPECT_EQ(getBoardDescriptor(kDevice, &status), nullptr);
    EXPECT_EQ(status, 0);
}

// A node that counts the queries made of it.
class tCountingNode final : public iDeviceTreeNode {
public:
    uint32_t getDeviceFlags(uint32_t, uint32_t) override { return 0; }
    iBusDevice* acquireBusDevice(int32_t*) override { return nullptr; }
    void releaseBusDevice(iBusDevice**, uint32_t) override {}
    uint32_t getU32Attribute(uint32_t attribute, int32_t*) override
    {
        ++queries;
        // Counts each query. It answers 0xC4C4 for the PCI device ID and 0x7326 for anything else,
        // the pair of the PCIe-8823 row.
        return attribute == kAttributePciDeviceId ? 0xC4C4 : 0x7326;
    }
    uint32_t getFourCharAttribute(uint32_t attribute, int32_t*) override
    {
        ++queries;
        // The four-character answer is fourChar only for kAttributePciDeviceId, and 0 for every
        // other attribute.
        return attribute == kAttributePciDeviceId ? fourChar : 0;
    }
    int queries = 0;
    uint32_t fourChar = 0;
};

TEST_F(BoardTable, AHeldErrorLeavesTheTreeAlone)
{
    nStandIn::tDeviceNode board(0xC4C4, 0x7326, false, nullptr);
    nStandIn::addDeviceNode(kDevice, &board);
    // The board node is present, yet a held -1 makes the lookup return null and keep -1.
    int32_t status = -1;
    EXPECT_EQ(getBoardDescriptor(kDevice, &status), nullptr);
    EXPECT_EQ(status, -1);

    tCountingNode node;

    nQVTRAW100::tStatus2 failed;
    failed.code = -1;
    tDeviceIdentity identity;
    nQVVNT100::tGUID guid(1, 1);
    // initialize with a failed status makes no query of the node and records neither device number
    // nor row, so the fresh values remain.
    identity.initialize(&guid, kDevice, &node, kBoardDescriptorTable[1], failed);
    EXPECT_EQ(node.queries, 0);
    EXPECT_EQ(identity.getDeviceNumber(), -1);
    EXPECT_EQ(identity.getBoardDescriptor(), nullptr);
}

TEST_F(BoardTable, IdentityRecordsTheDeviceAndItsSimulatedMark)
{
    tDeviceIdentity fresh;
    EXPECT_EQ(fresh.getDeviceGUID(), nullptr);
    EXPECT_EQ(fresh.getDeviceNumber(), -1);
    EXPECT_EQ(fresh.getNode(), nullptr);
    EXPECT_EQ(fresh.isSimulated(), 0u);
    EXPECT_EQ(fresh.getBoardDescriptor(), nullptr);

    // Only 0x2073696D marks the device simulated. Its byte-reversed form and 0 do not, so byte
    // order matters in the comparison.
    for (uint32_t code : {0x2073696Du, 0x6D697320u, 0u}) {
        SCOPED_TRACE(code);
        tCountingNode node;
        node.fourChar = code;
        nQVVNT100::tGUID guid(5, 6);
        nQVTRAW100::tStatus2 status;
        tDeviceIdentity identity;
        // With a good status the GUID is recorded by address, and the device number, node and row
        // as given.
        identity.initialize(&guid, kDevice, &node, kBoardDescriptorTable[0], status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(identity.getDeviceGUID(), &guid);
        EXPECT_EQ(identity.getDeviceNumber(), kDevice);
        EXPECT_EQ(identity.getNode(), &node);
        EXPECT_EQ(identity.getBoardDescriptor(), kBoardDescriptorTable[0]);
        EXPECT_EQ(identity.isSimulated(), code == 0x2073696D ? 1u : 0u);
    }
}

TEST_F(BoardTable, ChipDescriptors)
{
    struct tBlock {
        unsigned entry;
        uint32_t count, offset, size, stride, flush, further0, further1, further2;
    };
    const tBlock firstChip[] = {
        {0, 1, 0x270, 0x90, 0, 0x4, 0, 0, 0},          {2, 1, 0x0, 0x7D, 0, 0x60, 0, 0, 0},
        {3, 1, 0x0, 0x88, 0, 0x70, 0, 0, 0},           {5, 1, 0x530, 0x80, 0, 0x4, 0, 0, 0},
        {6, 1, 0x4AC, 0x84, 0, 0x0, 0, 0, 0},          {7, 1, 0x0, 0x2838, 0, 0x2200, 0, 0, 0},
        {9, 2, 0xE000, 0x1000, 0x2000, 0x800, 0, 0, 0}, {10, 1, 0x0, 0x107, 0, 0xDC, 0, 0, 0},
        {15, 1, 0xF000, 0x1000, 0, 0x4, 0, 0xC00, 0x80}, {18, 1, 0x16000, 0x1000, 0, 0xDC, 0, 0, 0x107},
    };
    // Both chips start at 0x20000, and the second chip's header gives size 0.
    const uint32_t headers[2][2] = {{0x20000, 0x40000}, {0x20000, 0}};
    // The second chip's block offsets are the first chip's plus 0x20000: entry 0 at 0x270 becomes
    // 0x20270, and entry 9 at 0xE000 becomes 0x2E000.
    const uint32_t shift[2] = {0, 0x20000};

    for (unsigned chip = 0; chip < 2; ++chip) {
        SCOPED_TRACE(chip);
        const nQVVOR3100::tVOR3ChipDescriptor& record = *kKivChipDescriptors[chip];
        EXPECT_EQ(record.chipOffset, headers[chip][0]);
        EXPECT_EQ(record.chipSize, headers[chip][1]);
        // Marks which of the 19 entries the table lists, so the loop after it checks only the
        // rest.
        bool listed[19] = {};
        for (const tBlock& b : firstChip) {
            SCOPED_TRACE(b.entry);
            const nQVVOR3100::tVOR3BlockDescriptor& entry = record.blocks[b.entry];
            listed[b.entry] = true;
            EXPECT_EQ(entry.count, b.count);
            EXPECT_EQ(entry.offset, b.offset + shift[chip]);
            EXPECT_EQ(entry.size, b.size);
            EXPECT_EQ(entry.stride, b.stride);
            EXPECT_EQ(entry.flushOffset, b.flush);
            EXPECT_EQ(entry.further[0], b.further0);
            EXPECT_EQ(entry.further[1], b.further1);
            EXPECT_EQ(entry.further[2], b.further2);
        }
        // Analog output, counter, generic timer and the unused entries are all zero.
        for (unsigned e = 0; e < 19; ++e) {
            if (listed[e]) continue;
            const nQVVOR3100::tVOR3BlockDescriptor& entry = record.blocks[e];
            // OR-ing every field gives 0 only when each field is 0.
            EXPECT_EQ(entry.count | entry.offset | entry.size | entry.stride | entry.flushOffset | entry.further[0] |
                          entry.further[1] | entry.further[2],
                      0u)
                << "entry " << e;
        }
    }
}

} // namespace
