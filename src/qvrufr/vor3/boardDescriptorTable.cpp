/*
 * Holds constant descriptor rows for two boards and finds a row by key, by name or by device
 * number. The two rows share their port groups, EEPROM, routing and variant-record objects, and
 * differ in name, key and the capability, variant and extra records they point to. Each lookup
 * scans the table from boardDescriptorsBegin to boardDescriptorsEnd and returns the first match.
 * getBoardDescriptor builds a key from the device tree and passes it to findBoardDescriptor.
 */
#include "qvrufr/vor3/boardDescriptorTable.h"

#include "platformLayer/devices.h"
#include "qvtraw/tStatus2.h"

#include <cstring>

namespace nQVMERLR100 {

namespace {

// Four ports of eight lines each; both port groups below point at this same array.
const uint32_t kLinesPerPort[4] = {8, 8, 8, 8};

const tPortGroupDescriptor kPortLineGroup = {
    1, 4, kLinesPerPort, 2, 0, "nQVQEN110::tImmedDigSup", 0, 1, "nQVMERLR100::tPCIe8823UserImmedDigSupervisor",
    {nullptr, nullptr}};
const tPortGroupDescriptor kFunctionLineGroup = {
    1, 4, kLinesPerPort, 2, 0, "nQVQEN110::tImmedDigSup", 0, 1,
    "nQVMERLR100::tVOR3PCIe8823KOLUserImmedDigSupervisor", {nullptr, nullptr}};
// The first controller's port lines, the function lines, the second controller's port lines.
const tPortGroupDescriptor* const kPortGroups[4] = {&kPortLineGroup, &kFunctionLineGroup, &kPortLineGroup,
                                                    nullptr};

const uint32_t kTristateWord = 0;

const tDigitalCapabilities kPXIeDigitalCapabilities = {kPortGroups, 0, kProgrammablePowerup, &kTristateWord, 0};
const tDigitalCapabilities kPCIeDigitalCapabilities = {kPortGroups, 0, kProgrammablePowerup, &kTristateWord, 0};

const tEEPROMDescriptor kEEPROMDescriptor = {"nQVMERLR100::tVOR3EEPROMSupervisor", 2, 0x800, {nullptr, nullptr}};

const tRoutingDescriptor kRoutingDescriptor = {"nQVMERLR100::tMerlowJORVRoutableRegistrar",
                                               {nullptr, nullptr, nullptr}};

const tVariantRecord kVariantRecord = {{0x0200, 0x0200}, {0, 0, 0, 0, 0, 0}};
const tVariantDescriptor kPXIeVariant = {kVariantPXIe8823, 0, {nullptr, nullptr}, &kVariantRecord, {}};
const tVariantDescriptor kPCIeVariant = {kVariantPCIe8823, 0, {nullptr, nullptr}, &kVariantRecord, {}};

const tBoardExtraRecord kPXIeExtraRecord = {0, 1, 1};
const tBoardExtraRecord kPCIeExtraRecord = {0, 1, 1};

constexpr const char* kPXIeName = "PXIe-8823";
constexpr const char* kPCIeName = "PCIe-8823";
constexpr const char* kHelpTopic = "Device_Pinouts::8823_Pinout.html";

// The key's low 16 bits equal kBoardPciDeviceId and its high 16 bits are the subsystem ID that
// getBoardDescriptor shifts in: subsystem 0x7A77 gives 0x7A77C4C4, which is this row.
const tBoardDescriptor kPXIe8823 = {
    kPXIeName, 0x7A77C4C4, {'v', 'o', 'r', '3', ' ', 'q', 'e', 'n', ' ', 'k', 'i', 'v'}, 1, 6, kHelpTopic,
    &kPXIeExtraRecord, {}, &kPXIeDigitalCapabilities, &kEEPROMDescriptor, nullptr, &kRoutingDescriptor, {},
    &kPXIeVariant, nullptr, 1, {' ', 'q', 'e', 'n'}, 0x1360002A, kPXIeName, {}};

const tBoardDescriptor kPCIe8823 = {
    kPCIeName, 0x7326C4C4, {'v', 'o', 'r', '3', ' ', 'q', 'e', 'n', ' ', 'k', 'i', 'v'}, 1, 6, kHelpTopic,
    &kPCIeExtraRecord, {}, &kPCIeDigitalCapabilities, &kEEPROMDescriptor, nullptr, &kRoutingDescriptor, {},
    &kPCIeVariant, nullptr, 1, {' ', 'q', 'e', 'n'}, 0x0260400E, kPCIeName, {}};

// This count bounds every scan, so the two null slots at the end of kBoardDescriptorTable are
// never dereferenced.
constexpr uint32_t kBoardCount = 2;

} // namespace

const tBoardDescriptor* const kBoardDescriptorTable[4] = {&kPXIe8823, &kPCIe8823, nullptr, nullptr};

uint32_t getBoardDescriptorCount() { return kBoardCount; }
const tBoardDescriptor* const* boardDescriptorsBegin() { return kBoardDescriptorTable; }
const tBoardDescriptor* const* boardDescriptorsEnd() { return kBoardDescriptorTable + kBoardCount; }

const tBoardDescriptor* findBoardDescriptor(uint32_t key, int32_t* status)
{
    if (status != nullptr && *status < 0) return nullptr;
    for (auto row = boardDescriptorsBegin(); row != boardDescriptorsEnd(); ++row) {
        if ((*row)->boardKey == key) return *row;
    }
    nQVTRAW100::mergeIntegerStatus(status, kNoBoardRow);
    return nullptr;
}

const tBoardDescriptor* findBoardDescriptorByName(const char* name, int32_t* status)
{
    if (status != nullptr && *status < 0) return nullptr;
    // A null name skips the loop and ends in kNoBoardRow. Names match only exactly and
    // case-sensitively, so "PCIe-8823" finds the second row and "pcie-8823" finds none.
    for (auto row = boardDescriptorsBegin(); row != boardDescriptorsEnd() && name != nullptr; ++row) {
        if (std::strcmp((*row)->name, name) == 0) return *row;
    }
    nQVTRAW100::mergeIntegerStatus(status, kNoBoardRow);
    return nullptr;
}

const tBoardDescriptor* getBoardDescriptor(int32_t deviceNumber, int32_t* status)
{
    if (status != nullptr && *status < 0) return nullptr;
    iDeviceTree* tree = iDeviceTree::getDeviceTree();
    if (tree == nullptr) return nullptr;
    iDeviceTreeNode* node = tree->getNode(deviceNumber, nullptr);
    if (node == nullptr) return nullptr;
    // The attribute reads share status with the final lookup: if they leave *status negative,
    // findBoardDescriptor returns null without merging kNoBoardRow.
    uint32_t key = node->getU32Attribute(iDeviceTreeNode::kAttributePciDeviceId, status);
    // Only the shared device ID is widened with the subsystem ID; any other device ID is looked up
    // as the raw value.
    if (key == kBoardPciDeviceId) {
        key = (node->getU32Attribute(iDeviceTreeNode::kAttributePciSubsystemId, status) << 16) | kBoardPciDeviceId;
    }
    return findBoardDescriptor(key, status);
}

} // namespace nQVMERLR100
