/*
 * Finds a node in the EEPROM's linked node list, reading through an iBaseEEPROM and bounding every
 * offset taken from the chip by the row's EEPROM size. getListHead reads a selector offset stored
 * at 12 and then the selector word. The selector's low bit then chooses whether the head is read
 * from offset 16 or 20. findNode follows link words from that head until a node carries the wanted
 * id. The walk is capped, so a corrupt or cyclic list ends in a report instead of a hang.
 */
#include "qvrufp/vor3/eeprom/tHollinRootNode.h"

#include "qvrufp/vor3/eeprom/eepromLayout.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLP100 {

using nQVTRAW100::reportAt;
using nQVTRAW100::tStatus2;

namespace {
constexpr const char* kSource = "qvrufp/vor3/eeprom/tHollinRootNode";
constexpr struct {
    nQVTRAW100::tReportSite noImage{kSource, 50};
    nQVTRAW100::tReportSite selectorOutside{kSource, 105};
    nQVTRAW100::tReportSite headOutside{kSource, 117};
    nQVTRAW100::tReportSite nodeOutside{kSource, 127};
    nQVTRAW100::tReportSite badLink{kSource, 156};
    nQVTRAW100::tReportSite notFound{kSource, 164};
} kSites;

// True when a node header at offset lies inside an EEPROM of size bytes.
bool headerFits(uint64_t offset, uint32_t size) { return offset + kNodeHeaderSize <= size; }
} // namespace

tHollinRootNode::tHollinRootNode(iBaseEEPROM* image, const nQVMERLR100::tBoardDescriptor* row, tStatus2& status)
    : image_(image), row_(row)
{
    if (status.isNotFatal() && image == nullptr) reportAt(status, nQVTRAW100::kMissingObject, kSites.noImage);
}

// Reads with byteOrder 1, which does not swap, then assembles the value little-endian: bytes 0x34
// 0x12 give 0x1234. Gives 0 on any failure.
uint16_t tHollinRootNode::readU16(uint32_t offset, tStatus2& status)
{
    uint8_t bytes[2] = {};
    if (status.isFatal() || image_ == nullptr) return 0;
    image_->read(offset, 2, bytes, status, 1);
    if (status.isFatal()) return 0;
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t tHollinRootNode::readU32(uint32_t offset, tStatus2& status)
{
    uint8_t bytes[4] = {};
    if (status.isFatal() || image_ == nullptr) return 0;
    image_->read(offset, 4, bytes, status, 1);
    if (status.isFatal()) return 0;
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

uint32_t tHollinRootNode::getListHead(tStatus2& status)
{
    if (status.isFatal()) return kNoNode;
    const uint32_t size = eepromSizeOf(row_);
    const uint32_t selectorOffset = readU32(kSelectorOffsetOffset, status);
    if (status.isFatal()) return kNoNode;
    // The selector's offset comes from the chip: it must name a word inside it.
    if (!headerFits(selectorOffset, size)) {
        reportAt(status, nQVTRAW100::kBadArgument, kSites.selectorOutside);
        return kNoNode;
    }
    const uint32_t selector = readU32(selectorOffset, status);
    // An even selector picks the head stored at 16 and an odd one the head at 20: selector 3 reads
    // offset 20.
    const uint32_t head = readU32((selector & 1U) == 0 ? kListHeadOffset0 : kListHeadOffset1, status);
    return status.isFatal() ? kNoNode : head;
}

uint32_t tHollinRootNode::findNode(uint16_t id, tStatus2& status)
{
    if (status.isFatal()) return kNoNode;
    const uint32_t size = eepromSizeOf(row_);
    uint32_t node = getListHead(status);
    if (status.isFatal()) return kNoNode;
    // A head at or past the size is refused. A head of 0 is an empty list, where only id 0 counts
    // as found, at offset 0.
    if (node >= size) {
        reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.headOutside);
        return kNoNode;
    }
    if (node == 0) {
        if (id == 0) return 0;
        reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.notFound);
        return kNoNode;
    }
    if (!headerFits(node, size)) {
        reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.nodeOutside);
        return kNoNode;
    }
    // Every node takes at least its header, so a list of distinct nodes has at
    // most size / 4 of them: a walk that visits more is going round a cycle.
    const uint32_t maxNodes = size / kNodeHeaderSize;
    // The walk counts nodes from 1 and stops once maxNodes have been read without a match: a
    // 256-byte EEPROM allows 64.
    for (uint32_t visited = 1;; ++visited) {
        const uint16_t link = readU16(node, status);
        const uint16_t nodeId = readU16(node + 2, status);
        if (status.isFatal()) return kNoNode;
        if (nodeId == id) return node;
        if (visited >= maxNodes) {
            reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.badLink);
            return kNoNode;
        }
        uint64_t next = 0;
        // The low two bits give the link type: 0 is absolute and 2 is relative to this node, while
        // 1 and 3 are refused. Link 0x0012 is relative 0x10, so node 0x40 moves to 0x50. The sum
        // is in 64 bits so a relative link cannot wrap.
        switch (link & kLinkTypeMask) {
        case kLinkAbsolute: next = link & kLinkValueMask; break;
        case kLinkRelative: next = uint64_t{node} + (link & kLinkValueMask); break;
        default: reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.badLink); return kNoNode;
        }
        // Next 0 ends the list without a match. A relative link of 0 points back at the same node
        // and is stopped by the node cap instead.
        if (next == 0) {
            reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.notFound);
            return kNoNode;
        }
        if (!headerFits(next, size)) {
            reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.nodeOutside);
            return kNoNode;
        }
        node = static_cast<uint32_t>(next);
    }
}

} // namespace nQVMERLP100
