/*
 * Reads block offsets and one further value from the EEPROM's device-specific node, then answers
 * power-up and logic-level byte locations by adding fixed per-port offsets from two twelve-row
 * tables to those blocks. load opens the image for reading and finds the node, either at a fixed
 * offset or through the root node's list. It reads seven keyed values, tests each block against
 * 32-bit wrap, stores them all together and closes the image. The locate calls need that load to
 * have succeeded, except on a simulated device, where load does nothing and the blocks stay zero.
 * Every other operation reports an unsupported action and hands back a fixed value.
 */
#include "qvrufp/vor3/eeprom/tKivEEPROMContentMap.h"

#include "qvrufp/vor3/eeprom/eepromLayout.h"
#include "qvrufp/vor3/eeprom/tHollinRootNode.h"
#include "qvrufp/vor3/eeprom/tVOR3EEPROMDeviceSpecificNode.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLP100 {

using nQVTRAW100::reportAt;
using nQVTRAW100::tStatus2;

namespace {
constexpr const char* kSource = "qvrufp/vor3/eeprom/tKivEEPROMContentMap";
constexpr struct {
    nQVTRAW100::tReportSite noImage{kSource, 99};
    nQVTRAW100::tReportSite noNode{kSource, 128};
    nQVTRAW100::tReportSite blockWraps{kSource, 140};
    nQVTRAW100::tReportSite selectField{kSource, 153};
    nQVTRAW100::tReportSite operation4{kSource, 163};
    nQVTRAW100::tReportSite getSelectedField{kSource, 171};
    nQVTRAW100::tReportSite query5{kSource, 180};
    nQVTRAW100::tReportSite locateField{kSource, 193};
    nQVTRAW100::tReportSite locateWordField{kSource, 205};
    nQVTRAW100::tReportSite notLoaded{kSource, 215};
    nQVTRAW100::tReportSite powerupKind{kSource, 232};
    nQVTRAW100::tReportSite powerupPort{kSource, 259};
    nQVTRAW100::tReportSite portIndex{kSource, 289};
    nQVTRAW100::tReportSite getFieldOffset{kSource, 303};
    nQVTRAW100::tReportSite getFieldSize{kSource, 314};
    nQVTRAW100::tReportSite query6{kSource, 323};
    nQVTRAW100::tReportSite query7{kSource, 332};
    nQVTRAW100::tReportSite operation8{kSource, 361};
} kSites;

// Handed back by getSelectedField together with its refusal; selectField refuses too, so this
// value never changes.
constexpr uint32_t kFieldSelectedByDefault = 14693;
// Bytes of each block, for the wrap test of the offsets read from the chip.
constexpr uint32_t kPortPowerupBlockLength = 8;
// Ports 0-3 and 8-11 span eight bytes of their block (kind 2 at 0-3, kind 0 at 4-7 in
// kPowerupFieldTable); ports 4-5 and 6-7 span four (kind 2 at 0-1, kind 0 at 2-3).
constexpr uint32_t kFunctionPowerupBlockLength = 4;
// A level block holds one byte for each of six ports, at offsets 0-5 of kPortFieldTable.
constexpr uint32_t kLevelBlockLength = 6;
// Ports below this index take their level byte from block18_, the rest from block34_.
constexpr uint32_t kFirstControllerPorts = 6;

// Reports only onto a status not yet fatal, so an earlier error stays the one reported.
void refuse(tStatus2& status, const nQVTRAW100::tReportSite& site)
{
    if (status.isNotFatal()) reportAt(status, nQVTRAW100::kUnsupportedAction, site);
}

// The close gets a fresh status of its own, whatever status already holds, and its outcome is then
// handed to status through assign.
void closeMerged(iBaseEEPROM& eeprom, tStatus2& status)
{
    tStatus2 scratch;
    eeprom.close(scratch);
    status.assign(scratch);
}

// Ports 0-3 block 16, 4-5 block 17, 6-7 block 33, 8-11 block 32.
enum class tPowerupBlock { ports0To3, ports4To5, ports6To7, ports8To11 };
// Ports 12 and up would also fall to the last block; callers reject them against kPortCount before
// asking.
tPowerupBlock powerupBlockOf(uint32_t port)
{
    if (port < 4) return tPowerupBlock::ports0To3;
    if (port < 6) return tPowerupBlock::ports4To5;
    if (port < 8) return tPowerupBlock::ports6To7;
    return tPowerupBlock::ports8To11;
}
} // namespace

// Rows 6-11 repeat rows 0-5 because the second six ports read from their own block, block34_,
// rather than following on in block18_.
const tKivEEPROMContentMap::tPortField tKivEEPROMContentMap::kPortFieldTable[kPortCount] = {
    {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1},
};

// Each row is the kind-2 offset and size, then the kind-0 offset and size, relative to the port's
// power-up block; for example port 5 has kind 2 at +1 and kind 0 at +3 of block17_.
const tKivEEPROMContentMap::tPowerupField tKivEEPROMContentMap::kPowerupFieldTable[kPortCount] = {
    {0, 1, 4, 1}, {1, 1, 5, 1}, {2, 1, 6, 1}, {3, 1, 7, 1}, {0, 1, 2, 1}, {1, 1, 3, 1},
    {0, 1, 2, 1}, {1, 1, 3, 1}, {0, 1, 4, 1}, {1, 1, 5, 1}, {2, 1, 6, 1}, {3, 1, 7, 1},
};

tKivEEPROMContentMap::tKivEEPROMContentMap(iBaseEEPROM* image, const nQVMERLR100::tDeviceIdentity* identity,
                                           const nQVMERLR100::tBoardDescriptor* row)
    : image_(image), identity_(identity), row_(row)
{
}

void tKivEEPROMContentMap::load(tStatus2& status)
{
    if (status.isFatal()) return;
    // With no chip to read, the image is never opened and the blocks keep their zero defaults,
    // which usable accepts.
    if (identity_ != nullptr && identity_->isSimulated() != 0) return;
    if (image_ == nullptr) {
        reportAt(status, nQVTRAW100::kMissingObject, kSites.noImage);
        return;
    }
    image_->openForReading(status);
    uint32_t nodeOffset = kFixedNodeOffset;
    // Boards of kFixedNodeVariant keep the node at a fixed offset; others search the root node's
    // list, and a node that is not found is reported as not applicable.
    if (variantOf(row_) != kFixedNodeVariant) {
        tHollinRootNode root(image_, row_, status);
        nodeOffset = root.findNode(kDeviceSpecificNodeId, status);
        if (status.isNotFatal() && nodeOffset == kNoNode) reportAt(status, nQVTRAW100::kNotApplicable, kSites.noNode);
    }
    if (status.isNotFatal()) {
        tVOR3EEPROMDeviceSpecificNode node(nodeOffset, image_, row_, status);
        // Order matters: values[i] is stored into the member paired with kKeys[i] below. The last
        // key's block length of 0 lets any value through the wrap test.
        static constexpr struct {
            uint16_t key;
            uint32_t blockLength;
        } kKeys[] = {{kKeyPowerupPorts0To3, kPortPowerupBlockLength},  {kKeyPowerupPorts4To5, kFunctionPowerupBlockLength},
                     {kKeyPowerupPorts6To7, kFunctionPowerupBlockLength}, {kKeyPowerupPorts8To11, kPortPowerupBlockLength},
                     {kKeyLevelsPorts0To5, kLevelBlockLength},           {kKeyLevelsPorts6To11, kLevelBlockLength},
                     {kKeyKeptValue, 0}};
        uint32_t values[7] = {};
        // Stops at the first fatal status, so a failed key leaves the later ones unread.
        for (std::size_t i = 0; i < 7 && status.isNotFatal(); ++i) {
            values[i] = node.getValue(kKeys[i].key, status);
            // An offset from the chip whose block would wrap past 2^32 could
            // land a write at the start of the EEPROM, on the node list.
            if (status.isNotFatal() && uint64_t{values[i]} + kKeys[i].blockLength > 0xFFFFFFFFULL) {
                // For example 0xFFFFFFFA with a block of 8 sums to 0x100000002 and is refused,
                // while 0xFFFFFFF7 reaches exactly 0xFFFFFFFF and passes.
                reportAt(status, nQVTRAW100::kBadArgument, kSites.blockWraps);
            }
        }
        // Members change only when all seven values passed, so a failed load leaves the earlier
        // offsets and loaded_ as they were.
        if (status.isNotFatal()) {
            block16_ = values[0];
            block17_ = values[1];
            block33_ = values[2];
            block32_ = values[3];
            block18_ = values[4];
            block34_ = values[5];
            key2Value_ = values[6];
            loaded_ = true;
        }
    }
    // The image is closed on every path: a load that failed must not keep
    // the port and its window.
    closeMerged(*image_, status);
}

bool tKivEEPROMContentMap::usable(tStatus2& status) const
{
    if (status.isFatal()) return false;
    // On a simulated device the offsets are the zero defaults, so locations come out as the bare
    // table offsets.
    if (loaded_ || (identity_ != nullptr && identity_->isSimulated() != 0)) return true;
    reportAt(status, nQVTRAW100::kNotApplicable, kSites.notLoaded);
    return false;
}

void tKivEEPROMContentMap::auxiliaryOperation4(tStatus2& status) { refuse(status, kSites.operation4); }

uint32_t tKivEEPROMContentMap::auxiliaryQuery5(tStatus2& status)
{
    refuse(status, kSites.query5);
    return 1;
}

void tKivEEPROMContentMap::selectField(uint32_t, tStatus2& status) { refuse(status, kSites.selectField); }

uint32_t tKivEEPROMContentMap::getSelectedField(tStatus2& status)
{
    refuse(status, kSites.getSelectedField);
    return kFieldSelectedByDefault;
}

void tKivEEPROMContentMap::locateField(uint32_t, uint32_t*, uint32_t*, tStatus2& status)
{
    refuse(status, kSites.locateField);
}

void tKivEEPROMContentMap::locateWordField(uint32_t, uint32_t*, uint32_t*, tStatus2& status)
{
    refuse(status, kSites.locateWordField);
}

void tKivEEPROMContentMap::locatePowerupField(int kind, uint32_t port, uint32_t* offset, uint32_t* size,
                                              tStatus2& status)
{
    if (status.isFatal()) return;
    // Kind and port are tested before usable, so a bad argument is reported even when no load has
    // happened.
    if (kind != 0 && kind != 2) {
        reportAt(status, nQVTRAW100::kBadArgument, kSites.powerupKind);
        return;
    }
    if (port >= kPortCount) {
        reportAt(status, nQVTRAW100::kBadArgument, kSites.powerupPort);
        return;
    }
    if (!usable(status)) return;
    const tPowerupField& row = kPowerupFieldTable[port];
    uint32_t block = 0;
    switch (powerupBlockOf(port)) {
    case tPowerupBlock::ports0To3: block = block16_; break;
    case tPowerupBlock::ports4To5: block = block17_; break;
    case tPowerupBlock::ports6To7: block = block33_; break;
    case tPowerupBlock::ports8To11: block = block32_; break;
    }
    // Port 9, kind 0: the block is block32_ and the row is {1, 1, 5, 1}, giving block32_ + 5 with
    // size 1. A null output pointer is skipped, so a caller may ask for only one of the two.
    if (offset != nullptr) *offset = block + (kind == 0 ? row.kind0Offset : row.kind2Offset);
    if (size != nullptr) *size = kind == 0 ? row.kind0Size : row.kind2Size;
}

uint32_t tKivEEPROMContentMap::getFieldOffset(uint32_t, tStatus2& status)
{
    refuse(status, kSites.getFieldOffset);
    return 0;
}

void tKivEEPROMContentMap::locatePortField(uint32_t index, uint32_t, uint32_t* offset, uint32_t* size,
                                           tStatus2& status)
{
    if (status.isFatal()) return;
    if (index >= kPortCount) {
        reportAt(status, nQVTRAW100::kBadArgument, kSites.portIndex);
        return;
    }
    if (!usable(status)) return;
    // Index 8 gives block34_ + kPortFieldTable[8].offset, that is block34_ + 2 with size 1; the
    // sub-index is ignored.
    const uint32_t block = index < kFirstControllerPorts ? block18_ : block34_;
    if (offset != nullptr) *offset = block + kPortFieldTable[index].offset;
    if (size != nullptr) *size = kPortFieldTable[index].size;
}

uint32_t tKivEEPROMContentMap::getFieldSize(uint32_t, tStatus2& status)
{
    refuse(status, kSites.getFieldSize);
    return 0;
}

uint32_t tKivEEPROMContentMap::auxiliaryQuery6(uint32_t, tStatus2& status, uint32_t, uint32_t)
{
    refuse(status, kSites.query6);
    return 0xFFFFFFFF;
}

uint32_t tKivEEPROMContentMap::auxiliaryQuery7(uint32_t, tStatus2& status, uint32_t, uint32_t)
{
    refuse(status, kSites.query7);
    return 0xFFFFFFFF;
}

// Not gated by usable: before a successful load, or on a simulated device, this answers 0.
uint32_t tKivEEPROMContentMap::getKey2Value(tStatus2& status) { return status.isFatal() ? 0 : key2Value_; }

void tKivEEPROMContentMap::auxiliaryOperation8(uint32_t, tStatus2& status, uint32_t, uint32_t)
{
    refuse(status, kSites.operation8);
}

// Unknown keys, and every key before a successful load, give 0.
uint32_t tKivEEPROMContentMap::getBlock(uint16_t key) const
{
    switch (key) {
    case kKeyPowerupPorts0To3: return block16_;
    case kKeyPowerupPorts4To5: return block17_;
    case kKeyLevelsPorts0To5: return block18_;
    case kKeyPowerupPorts8To11: return block32_;
    case kKeyPowerupPorts6To7: return block33_;
    case kKeyLevelsPorts6To11: return block34_;
    default: return 0;
    }
}

} // namespace nQVMERLP100
