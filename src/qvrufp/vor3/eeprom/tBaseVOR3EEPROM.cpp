/*
 * Keeps an in-memory image of the whole EEPROM and serves typed reads and writes from it,
 * reversing the bytes for every byteOrder other than 1 and 2. load finds the device-specific node,
 * at a fixed offset for one variant and by walking the node list otherwise, builds it, and, where
 * the board row has a region table, reads each region's two-byte size header and checks that the
 * regions fit. The CRC helpers compute, check and rewrite the 16-bit CRC stored right after each
 * region's data. The range versions act only once regionsValid_ is set, and only on the regions a
 * byte range touches.
 */
#include "qvrufp/vor3/eeprom/tBaseVOR3EEPROM.h"

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvrufp/tCRC.h"
#include "qvrufp/vor3/eeprom/eepromLayout.h"
#include "qvrufp/vor3/eeprom/tHollinRootNode.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLP100 {

using nQVTRAW100::reportAt;
using nQVTRAW100::tStatus2;

namespace {
constexpr const char* kSource = "qvrufp/vor3/eeprom/tBaseVOR3EEPROM";
constexpr struct {
    nQVTRAW100::tReportSite sizeTooLarge{kSource, 57};
    nQVTRAW100::tReportSite noNodeMemory{kSource, 121};
    nQVTRAW100::tReportSite regionOutside{kSource, 140};
    nQVTRAW100::tReportSite positionType{kSource, 259};
    nQVTRAW100::tReportSite computeType{kSource, 294};
    nQVTRAW100::tReportSite region1Mismatch{kSource, 337};
    nQVTRAW100::tReportSite region0Mismatch{kSource, 340};
    nQVTRAW100::tReportSite region2Mismatch{kSource, 343};
    nQVTRAW100::tReportSite checkType{kSource, 346};
    nQVTRAW100::tReportSite regionPastImage{"qvrufp/tCRC", 49};
} kSites;

constexpr uint32_t kNoSize = 0xFFFFFFFF;
// Each region is laid out as a 2-byte size word, that many data bytes, then a 2-byte CRC, with the
// low byte first.
constexpr uint32_t kRegionHeaderSize = 2;
constexpr uint32_t kRegionCRCSize = 2;

// The image is built after the size test: a size the image cannot hold must
// not reach the allocator.
tStatus2& checkedSize(uint32_t size, tStatus2& status)
{
    if (status.isNotFatal() && size == kNoSize) reportAt(status, nQVTRAW100::kNotApplicable, kSites.sizeTooLarge);
    return status;
}

// Closes on a status of its own whose result joins the caller's.
void closeMerged(iBaseEEPROM& eeprom, tStatus2& status)
{
    // tHollinVOR3EEPROM::close returns at once on a fatal status, so a fresh status lets the close
    // happen after a failure too.
    tStatus2 scratch;
    eeprom.close(scratch);
    status.assign(scratch);
}
} // namespace

// checkedSize runs inside the initializer list, before image_ is built, so a kNoSize report is
// already in status when the image receives it.
tBaseVOR3EEPROM::tBaseVOR3EEPROM(const nQVMERLR100::tBoardDescriptor* row,
                                 const nQVMERLR100::tDeviceIdentity* identity, uint32_t size, uint8_t fill,
                                 tStatus2& status)
    : row_(row), identity_(identity), size_(size), image_(size, fill, checkedSize(size, status))
{
}

// node_ is owned here: load replaces it and the destructor frees it. Copying is deleted, so it is
// never freed twice.
tBaseVOR3EEPROM::~tBaseVOR3EEPROM() { delete node_; }

// Reverses the bytes in place, so {1,2,3,4} becomes {4,3,2,1}. With an odd count the middle byte
// stays put. A null buffer or fewer than 2 bytes is left alone.
void tBaseVOR3EEPROM::reverse(uint8_t* buffer, uint32_t count)
{
    if (buffer == nullptr || count < 2) return;
    for (uint32_t i = 0, j = count - 1; i < j; ++i, --j) {
        const uint8_t byte = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = byte;
    }
}

// A fatal status skips the reversal, so a failed read leaves the buffer as the image gave it.
void tBaseVOR3EEPROM::reverseBytes(uint8_t* buffer, uint32_t count, tStatus2& status, int byteOrder) const
{
    if (status.isFatal() || !swapsBytes(byteOrder)) return;
    reverse(buffer, count);
}

// rangeOf both tests the range and reports on failure; the bounds it computes are not needed here.
bool tBaseVOR3EEPROM::checkDeviceRange(uint32_t offset, uint32_t count, tStatus2& status) const
{
    uint32_t first = 0;
    uint32_t last = 0;
    return image_.rangeOf(offset, count, first, last, status);
}

// Reads the image only, never the chip. A count of 0 returns before rangeOf, so it never reports.
// A swapping byteOrder reverses the whole count: stored 0x34 0x12 come back as 0x12 0x34.
void tBaseVOR3EEPROM::readValue(uint32_t offset, uint32_t count, uint8_t* buffer, tStatus2& status, int byteOrder)
{
    if (status.isFatal() || count == 0) return;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!image_.rangeOf(offset, count, first, last, status)) return;
    image_.read(first, last, buffer, status);
    reverseBytes(buffer, count, status, byteOrder);
}

// Writes the image only; nothing is committed to the chip here.
void tBaseVOR3EEPROM::writeValue(uint32_t offset, uint32_t count, uint8_t* buffer, tStatus2& status, int byteOrder)
{
    if (status.isFatal() || count == 0) return;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!image_.rangeOf(offset, count, first, last, status)) return;
    const bool swap = swapsBytes(byteOrder);
    if (swap) reverse(buffer, count);
    image_.write(first, last, buffer, status);
    // The caller's buffer is given back as it came, whatever the write did.
    if (swap) reverse(buffer, count);
}

bool tBaseVOR3EEPROM::regionsEnabled() const
{
    // Regions exist only for rows with a region table, and they are off for good once
    // refuseRegions has run, since nothing here clears the flag.
    return row_ != nullptr && row_->regionTableDescriptor != nullptr && !regionsRefused_;
}

void tBaseVOR3EEPROM::load(tStatus2& status)
{
    // A simulated device builds no node, and node_ keeps whatever it held.
    if (status.isFatal() || isSimulated()) return;
    openForReading(status);
    if (status.isFatal()) return;
    // A missing row has variant 0, so it takes the list walk like every other variant except
    // kFixedNodeVariant.
    uint32_t nodeOffset = kFixedNodeOffset;
    if (variantOf(row_) != kFixedNodeVariant) {
        tHollinRootNode root(this, row_, status);
        nodeOffset = root.findNode(kDeviceSpecificNodeId, status);
    }
    // On either failure the old node_ is kept and the regions stay unlocated; the read bracket is
    // still closed.
    if (status.isFatal() || nodeOffset == kNoNode) {
        closeMerged(*this, status);
        return;
    }
    // The old node is freed first. If the allocation then yields null, node_ is left null and the
    // failure is reported.
    delete node_;
    node_ = new (nQVMIRLS100::kAllocDefault) tVOR3EEPROMDeviceSpecificNode(nodeOffset, this, row_, status);
    if (node_ == nullptr) reportAt(status, nQVTRAW100::kOutOfMemory, kSites.noNodeMemory);
    // Regions are located only with a freshly built node and a good status. The read bracket is
    // closed whatever happened.
    if (status.isNotFatal() && regionsEnabled()) locateRegions(status);
    closeMerged(*this, status);
}

// After this, regionsEnabled is false, so every CRC helper returns without acting.
void tBaseVOR3EEPROM::refuseRegions()
{
    regionsRefused_ = true;
    region1HeaderOffset_ = 0;
    for (int type = 0; type < 3; ++type) regionStart_[type] = regionSize_[type] = 0;
}

// header[] is indexed by region type, not by visiting order, so header[kRegion0] holds the offset
// found under key 66.
void tBaseVOR3EEPROM::locateRegions(tStatus2& status)
{
    static constexpr struct {
        uint16_t key;
        int type;
    } kRegionKeys[] = {{kKeyRegion1, kRegion1}, {kKeyRegion0, kRegion0}, {kKeyRegion2, kRegion2}};
    uint64_t header[3] = {};
    for (const auto& region : kRegionKeys) {
        const uint32_t offset = node_->getValue(region.key, status);
        if (status.isFatal()) return;
        // The header comes from the chip: its size word must lie inside.
        if (uint64_t{offset} + kRegionHeaderSize > size_) {
            refuseRegions();
            reportAt(status, nQVTRAW100::kBadArgument, kSites.regionOutside);
            return;
        }
        uint8_t bytes[2] = {};
        read(offset, kRegionHeaderSize, bytes, status, 1);
        if (status.isFatal()) return;
        header[region.type] = offset;
        if (region.type == kRegion1) region1HeaderOffset_ = offset;
        // The size word is little-endian. With header offset 0x40 and bytes 0x10 0x00, the size is
        // 16, the data runs 0x42 to 0x51 and the CRC sits at 0x52 and 0x53.
        regionSize_[region.type] = uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8);
        regionStart_[region.type] = offset + kRegionHeaderSize;
    }
    // An unprogrammed EEPROM switches every region check off: nothing to fit.
    if (regionSize_[kRegion1] == kUnprogrammedRegionSize) return;
    // Gives one past the region's CRC, in 64 bits so it cannot wrap. For header 0x40 and size 16
    // that is 0x40+2+16+2 = 0x54.
    auto end = [&](int type) { return header[type] + kRegionHeaderSize + regionSize_[type] + kRegionCRCSize; };
    // Each region, CRC included, inside the EEPROM, in the address order
    // region 1, region 0, region 2 that the range logic relies on.
    if (end(kRegion2) > size_ || end(kRegion1) > header[kRegion0] || end(kRegion0) > header[kRegion2]) {
        refuseRegions();
        reportAt(status, nQVTRAW100::kBadArgument, kSites.regionOutside);
    }
}

// The CRC covers the data bytes only, not the header or the stored CRC. It gives 0 when regions
// are off or the type is bad. It gives 0xFFFFFFFF for data past the image or an empty region;
// checkCRC masks that to 0xFFFF, so an empty region matches a stored 0xFFFF.
uint32_t tBaseVOR3EEPROM::computeCRC(int regionType, tStatus2& status)
{
    if (status.isFatal() || !regionsEnabled()) return 0;
    if (regionType < 0 || regionType > 2) {
        reportAt(status, nQVTRAW100::kBadArgument, kSites.computeType);
        return 0;
    }
    const uint32_t start = regionStart_[regionType];
    const uint32_t size = regionSize_[regionType];
    // The sum is formed in 64 bits, so a large start plus size cannot wrap into range.
    if (uint64_t{start} + size > image_.size(status)) {
        reportAt(status, nQVTRAW100::kOutOfRange, kSites.regionPastImage);
        return 0xFFFFFFFF;
    }
    if (size == 0) return 0xFFFFFFFF;
    uint16_t crc = kCRC16Initial;
    // The loop stops at the first fatal getByte with a partial CRC; both callers test status
    // before using the result.
    for (uint32_t i = 0; i < size && status.isNotFatal(); ++i) crc = crc16Byte(crc, image_.getByte(start + i, status));
    return crc;
}

// The CRC follows the data directly: start 0x42 with size 16 gives 0x52. It gives 0 when regions
// are off or the type is bad.
uint32_t tBaseVOR3EEPROM::crcPosition(int regionType, tStatus2& status)
{
    if (status.isFatal() || !regionsEnabled()) return 0;
    if (regionType < 0 || regionType > 2) {
        reportAt(status, nQVTRAW100::kBadArgument, kSites.positionType);
        return 0;
    }
    return regionStart_[regionType] + regionSize_[regionType];
}

// The stored CRC is read little-endian at crcPosition. A mismatch reports the region's own code
// and leaves the image untouched. An unprogrammed region 1 skips every region.
void tBaseVOR3EEPROM::checkCRC(int regionType, tStatus2& status)
{
    if (status.isFatal() || !regionsEnabled() || isSimulated() ||
        regionSize_[kRegion1] == kUnprogrammedRegionSize) {
        return;
    }
    const uint32_t position = crcPosition(regionType, status);
    const uint32_t stored = image_.getByte(position, status) + 256U * image_.getByte(position + 1, status);
    const uint32_t computed = computeCRC(regionType, status) & 0xFFFF;
    if (status.isFatal() || stored == computed) return;
    switch (regionType) {
    case kRegion0: reportAt(status, kRegion0CRCMismatch, kSites.region0Mismatch); break;
    case kRegion1: reportAt(status, kRegion1CRCMismatch, kSites.region1Mismatch); break;
    case kRegion2: reportAt(status, kRegion2CRCMismatch, kSites.region2Mismatch); break;
    default: reportAt(status, nQVTRAW100::kBadArgument, kSites.checkType); break;
    }
}

// This is a half-open overlap test of [offset, offset+count) against [start-2, start+size+2). With
// start 0x42 and size 16 the region spans 0x40 to 0x53, so 2 bytes at 0x3F touch it: 0x3F < 0x54
// and 0x40 < 0x41. A count of 0 never touches.
bool tBaseVOR3EEPROM::rangeTouchesRegion(uint32_t offset, uint32_t count, int regionType) const
{
    // Header, data and stored CRC all belong to the region.
    const uint64_t regionFirst = uint64_t{regionStart_[regionType]} - kRegionHeaderSize;
    const uint64_t regionEnd = uint64_t{regionStart_[regionType]} + regionSize_[regionType] + kRegionCRCSize;
    const uint64_t rangeEnd = uint64_t{offset} + count;
    return count != 0 && offset < regionEnd && regionFirst < rangeEnd;
}

void tBaseVOR3EEPROM::checkRegionCRCsInRange(uint32_t offset, uint32_t count, tStatus2& status)
{
    // regionsValid_ stays 0 until a derived class sets it, so reads made before the CRCs are
    // settled report no mismatch.
    if (status.isFatal() || !regionsEnabled() || regionsValid_ == 0) return;
    for (int type : {kRegion1, kRegion0, kRegion2}) {
        if (rangeTouchesRegion(offset, count, type)) checkCRC(type, status);
    }
}

// The two CRC bytes go low byte first. commitRange hands the strategy only that inclusive two-byte
// range.
void tBaseVOR3EEPROM::updateRegionCRC(int regionType, iMemoryCommitStrategy& strategy, tStatus2& status)
{
    if (status.isFatal() || !regionsEnabled() || isSimulated() ||
        regionSize_[kRegion1] == kUnprogrammedRegionSize) {
        return;
    }
    const uint32_t crc = computeCRC(regionType, status);
    const uint32_t position = crcPosition(regionType, status);
    if (status.isFatal()) return;
    image_.setByte(position, static_cast<uint8_t>(crc & 0xFF), status);
    image_.setByte(position + 1, static_cast<uint8_t>((crc >> 8) & 0xFF), status);
    image_.commitRange(strategy, position, position + 1, status);
}

void tBaseVOR3EEPROM::updateRegionCRCsInRange(uint32_t offset, uint32_t count, iMemoryCommitStrategy& strategy,
                                              tStatus2& status)
{
    // A write into a region's header, data or CRC bytes refreshes that region's CRC, region 1
    // first.
    if (status.isFatal() || !regionsEnabled() || regionsValid_ == 0) return;
    for (int type : {kRegion1, kRegion0, kRegion2}) {
        if (rangeTouchesRegion(offset, count, type)) updateRegionCRC(type, strategy, status);
    }
}

uint32_t tBaseVOR3EEPROM::getRegionStart(int regionType, tStatus2& status) const
{
    // Returns what locateRegions last stored, or zeros after a refusal. A fatal status or a bad
    // type also gives 0.
    if (status.isFatal() || regionType < 0 || regionType > 2) return 0;
    return regionStart_[regionType];
}

uint32_t tBaseVOR3EEPROM::getRegionSize(int regionType, tStatus2& status) const
{
    if (status.isFatal() || regionType < 0 || regionType > 2) return 0;
    return regionSize_[regionType];
}

tVOR3EEPROMDeviceSpecificNode* tBaseVOR3EEPROM::getDeviceSpecificNode(tStatus2& status) const
{
    // Null on a fatal status or before a successful load; the object keeps ownership.
    return status.isFatal() ? nullptr : node_;
}

} // namespace nQVMERLP100
