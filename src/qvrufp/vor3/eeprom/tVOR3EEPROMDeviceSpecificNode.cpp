/*
 * Checks a device-specific node in the EEPROM image and looks up keyed values in it. A node at
 * offset N holds a length word L at N+4, a format word at N+8, key-value pairs from N+12, and a
 * 16-bit CRC at N+4+L over the L-4 bytes from N+8. The constructor runs check, which bounds the
 * node against the EEPROM size, verifies the CRC and picks 2- or 4-byte entries from the format.
 * getValue then scans the pairs for a key. Every multi-byte value is assembled little-endian from
 * bytes read through the image.
 */
#include "qvrufp/vor3/eeprom/tVOR3EEPROMDeviceSpecificNode.h"

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvrufp/tCRC.h"
#include "qvrufp/vor3/eeprom/eepromLayout.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLP100 {

using nQVTRAW100::reportAt;
using nQVTRAW100::tStatus2;

namespace {
constexpr const char* kSource = "qvrufp/vor3/eeprom/tVOR3EEPROMDeviceSpecificNode";
constexpr struct {
    nQVTRAW100::tReportSite noImage{kSource, 46};
    nQVTRAW100::tReportSite tooShort{kSource, 62};
    nQVTRAW100::tReportSite pastEnd{kSource, 70};
    nQVTRAW100::tReportSite emptyBody{kSource, 85};
    nQVTRAW100::tReportSite noBuffer{kSource, 93};
    nQVTRAW100::tReportSite crcMismatch{kSource, 100};
    nQVTRAW100::tReportSite format1{kSource, 124};
    nQVTRAW100::tReportSite format2{kSource, 128};
    nQVTRAW100::tReportSite unknownFormat{kSource, 132};
} kSites;

// Body offsets within the node.
constexpr uint32_t kLengthOffset = 4;
constexpr uint32_t kFormatOffset = 8;
constexpr uint32_t kEntriesOffset = 12;
// Length word, format word and CRC: what a node of length L takes beyond N + L.
constexpr uint32_t kNodeTail = 8;
} // namespace

tVOR3EEPROMDeviceSpecificNode::tVOR3EEPROMDeviceSpecificNode(uint32_t nodeOffset, iBaseEEPROM* image,
                                                             const nQVMERLR100::tBoardDescriptor* row,
                                                             tStatus2& status)
    : nodeOffset_(nodeOffset), image_(image)
{
    if (status.isFatal()) return;
    if (image == nullptr) {
        reportAt(status, nQVTRAW100::kMissingObject, kSites.noImage);
        return;
    }
    check(row, status);
}

void tVOR3EEPROMDeviceSpecificNode::check(const nQVMERLR100::tBoardDescriptor* row, tStatus2& status)
{
    image_->openForReading(status);
    if (status.isFatal()) return;
    const uint32_t size = eepromSizeOf(row);
    // Held in 64 bits so every bound sum below is exact; for example, with a size of 0x800, N =
    // 0x7FC fails the first test because 0x7FC + 8 = 0x804.
    const uint64_t node = nodeOffset_;
    // The length word itself must lie inside the EEPROM before it is read.
    if (node + kLengthOffset + 4 > size) {
        reportAt(status, kCorruptDeviceSpecificNode, kSites.pastEnd);
        return;
    }
    const uint32_t length = readU32(nodeOffset_ + kLengthOffset, status);
    if (status.isFatal()) return;
    // Lengths 0-3 are refused before any further read; lengths 4 to 7 are refused further down,
    // after the CRC read.
    if (length <= 3) {
        reportAt(status, kCorruptDeviceSpecificNode, kSites.tooShort);
        return;
    }
    // In 64 bits: a length near 2^32 must not wrap past the test.
    if (node + length + kNodeTail > size) {
        reportAt(status, kCorruptDeviceSpecificNode, kSites.pastEnd);
        return;
    }
    // The stored CRC sits right after the body: for L = 20 the body is the 16 bytes from N+8 to
    // N+23, and the CRC is at N+24, which the bound above allows.
    const uint32_t stored = readU16(nodeOffset_ + kLengthOffset + length, status);
    if (status.isFatal()) return;
    // Lengths 4 to 7 pass the bounds, so their CRC word is read first, and a failed read there is
    // what they report.
    if (length == 4) {
        reportAt(status, kCorruptDeviceSpecificNode, kSites.emptyBody);
        return;
    }
    // A body without room for the format word leaves no entry area.
    if (length < kNodeTail) {
        reportAt(status, kCorruptDeviceSpecificNode, kSites.tooShort);
        return;
    }
    const uint32_t bodyLength = length - 4;
    // Sized to the whole body, format word plus entries, so that one read feeds the CRC.
    uint8_t* body = new (nQVMIRLS100::kAllocContainer) uint8_t[bodyLength];
    if (body == nullptr) {
        reportAt(status, nQVTRAW100::kOutOfMemory, kSites.noBuffer);
        return;
    }
    image_->read(nodeOffset_ + kFormatOffset, bodyLength, body, status, 1);
    const uint16_t computed = status.isFatal() ? 0 : crc16(body, bodyLength);
    // Freed before the status test so that a failed read does not leak it; the CRC is only
    // computed over a body that was actually read.
    delete[] body;
    if (status.isFatal()) return;
    if (computed != stored) {
        reportAt(status, kCorruptDeviceSpecificNode, kSites.crcMismatch);
        return;
    }
    // The entry area is the body minus its format word. For L = 20 it is 12 bytes from N+12: three
    // pairs of 2-byte entries, or one pair of 4-byte entries with four bytes left over.
    entryAreaStart_ = nodeOffset_ + kEntriesOffset;
    entryAreaLength_ = length - kNodeTail;
    const uint32_t format = readU32(nodeOffset_ + kFormatOffset, status);
    if (status.isFatal()) return;
    // Only formats 3 and 4 set an entry width; every other format is reported instead.
    switch (format) {
    case 3: entryWidth_ = 2; break;
    case 4: entryWidth_ = 4; break;
    case 1: reportAt(status, kOlderNodeFormat, kSites.format1); break;
    case 2: reportAt(status, kOlderNodeFormat, kSites.format2); break;
    default: reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.unknownFormat); break;
    }
}

uint16_t tVOR3EEPROMDeviceSpecificNode::readU16(uint32_t offset, tStatus2& status)
{
    uint8_t bytes[2] = {};
    if (status.isFatal() || image_ == nullptr) return 0;
    image_->read(offset, 2, bytes, status, 1);
    if (status.isFatal()) return 0;
    // Little-endian: the bytes {0x34, 0x12} give 0x1234.
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t tVOR3EEPROMDeviceSpecificNode::readU32(uint32_t offset, tStatus2& status)
{
    uint8_t bytes[4] = {};
    if (status.isFatal() || image_ == nullptr) return 0;
    image_->read(offset, 4, bytes, status, 1);
    if (status.isFatal()) return 0;
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

uint32_t tVOR3EEPROMDeviceSpecificNode::readEntry(uint32_t offset, tStatus2& status)
{
    // Width 4 reads 32-bit entries, and any other width reads 16-bit ones; check sets only 2 or 4.
    return entryWidth_ == 4 ? readU32(offset, status) : readU16(offset, status);
}

uint32_t tVOR3EEPROMDeviceSpecificNode::getValue(uint16_t key, tStatus2& status)
{
    if (status.isFatal()) return 0;
    // A node whose check failed has no entries to look through.
    if (entryWidth_ == 0) return kMissingKeyValue;
    const uint64_t end = uint64_t{entryAreaStart_} + entryAreaLength_;
    // Only whole pairs: a key whose value would lie past the area is no entry.
    for (uint64_t entry = entryAreaStart_; entry + 2 * entryWidth_ <= end; entry += 2 * entryWidth_) {
        const uint32_t storedKey = readEntry(static_cast<uint32_t>(entry), status);
        const uint32_t value = readEntry(static_cast<uint32_t>(entry + entryWidth_), status);
        if (status.isFatal()) return 0;
        // The first matching pair wins, so a later duplicate of the same key is never seen.
        if (storedKey == key) return value;
    }
    return kMissingKeyValue;
}

} // namespace nQVMERLP100
