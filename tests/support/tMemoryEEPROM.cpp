/*
 * Backs the base EEPROM class with a byte vector standing in for the chip. fetch copies chip bytes
 * into the base image and clears their changed marks. write stores into the image and immediately
 * commits the range, which calls back into commitBytes; commitBytes puts bytes into chip and logs
 * their offsets. Each public operation first checks the access mode, and opens, closes and
 * chipReads count the traffic. failOpenForReading and writesBeforeFailure inject failures at the
 * open and at the byte write.
 */
#include "support/tMemoryEEPROM.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nTestSupport {

using nQVTRAW100::reportAt;
using nQVTRAW100::tStatus2;

namespace {
// One source name with a distinct number per check lets a test tell which check reported a
// failure.
constexpr const char* kSource = "tests/tMemoryEEPROM";
constexpr struct {
    nQVTRAW100::tReportSite readMode{kSource, 1};
    nQVTRAW100::tReportSite writeMode{kSource, 2};
    nQVTRAW100::tReportSite reloadMode{kSource, 3};
    nQVTRAW100::tReportSite commitMode{kSource, 4};
    nQVTRAW100::tReportSite fetchMode{kSource, 5};
    nQVTRAW100::tReportSite openFails{kSource, 6};
    nQVTRAW100::tReportSite chipBusy{kSource, 7};
} kSites;

// close returns early on a fatal status, so closing into a fresh status makes the close happen
// even after an earlier error. The close's own result is then handed to status through assign.
void mergedClose(nQVMERLP100::iBaseEEPROM& eeprom, tStatus2& status)
{
    tStatus2 scratch;
    eeprom.close(scratch);
    status.assign(scratch);
}
} // namespace

// The content's size becomes the device size given to the base, and the content itself becomes the
// chip.
tMemoryEEPROM::tMemoryEEPROM(const nQVMERLR100::tBoardDescriptor* row, const nQVMERLR100::tDeviceIdentity* identity,
                             std::vector<uint8_t> content, tStatus2& status)
    : tBaseVOR3EEPROM(row, identity, static_cast<uint32_t>(content.size()), 0, status), chip(std::move(content))
{
}

// A fresh status makes the close run regardless of earlier errors. A still-open EEPROM counts one
// more close.
tMemoryEEPROM::~tMemoryEEPROM()
{
    tStatus2 scratch;
    close(scratch);
}

// The commit-strategy base is asked first, so an id both bases answer resolves to the strategy
// side.
void* tMemoryEEPROM::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    if (void* found = iMemoryCommitStrategy::___OBRLIXDynamicCast(id)) return found;
    return iBaseEEPROM::___OBRLIXDynamicCast(id);
}

const void* tMemoryEEPROM::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    if (const void* found = iMemoryCommitStrategy::___OBRLIXDynamicCast(id)) return found;
    return iBaseEEPROM::___OBRLIXDynamicCast(id);
}

// The count argument is unused; the loop runs from first to end. With writesBeforeFailure at -1,
// writes never fail. At 2, two bytes are stored and the third reports busy and returns, leaving it
// and later bytes out of the chip and the log. chip.at throws on an offset past the chip.
void tMemoryEEPROM::commitBytes(const uint8_t* first, const uint8_t* end, uint32_t offset, uint32_t, tStatus2& status)
{
    for (const uint8_t* byte = first; byte != end && status.isNotFatal(); ++byte, ++offset) {
        if (writesBeforeFailure == 0) {
            reportAt(status, nQVTRAW100::kDeviceBusy, kSites.chipBusy);
            return;
        }
        if (writesBeforeFailure > 0) --writesBeforeFailure;
        chip.at(offset) = *byte;
        chipWrites.push_back(offset);
    }
}

// Opens are counted only from the closed mode, so switching from write to read is not an open. A
// nonzero failOpenForReading is reported and leaves the mode as it was.
void tMemoryEEPROM::openForReading(tStatus2& status)
{
    if (status.isFatal() || getAccessMode() == kModeRead) return;
    if (failOpenForReading != 0) {
        reportAt(status, failOpenForReading, kSites.openFails);
        return;
    }
    if (getAccessMode() == kModeClosed) ++opens;
    setAccessMode(kModeRead);
}

void tMemoryEEPROM::openForWriting(tStatus2& status)
{
    if (status.isFatal() || getAccessMode() == kModeWrite) return;
    if (getAccessMode() == kModeClosed) ++opens;
    setAccessMode(kModeWrite);
}

// Only an actual transition out of an open mode counts as a close.
void tMemoryEEPROM::close(tStatus2& status)
{
    if (status.isFatal() || getAccessMode() == kModeClosed) return;
    ++closes;
    setAccessMode(kModeClosed);
}

// In write mode the fetch switches to read and back. Neither switch starts from closed, so opens
// and closes stay unchanged. Each fetched byte increments chipReads, and the changed marks over
// the fetched range are cleared because the image now matches the chip there.
void tMemoryEEPROM::fetch(uint32_t offset, uint32_t count, tStatus2& status)
{
    if (status.isFatal()) return;
    if (getAccessMode() == kModeClosed) {
        reportAt(status, nQVTRAW100::kNotReadable, kSites.fetchMode);
        return;
    }
    if (!checkDeviceRange(offset, count, status)) return;
    const bool wasWriting = getAccessMode() == kModeWrite;
    // A failed switch leaves the marks alone: nothing was read over them.
    if (wasWriting) openForReading(status);
    if (status.isFatal()) return;
    for (uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
        ++chipReads;
        image().setByte(offset + i, chip.at(offset + i), status);
    }
    image().clearChanged(offset, offset + count - 1, status);
    if (wasWriting) openForWriting(status);
}

// A simulated device yields zeros. Otherwise every read goes back to the chip through fetch, so
// repeated reads of the same bytes keep adding to chipReads. Region CRCs overlapping the range are
// checked before the byte order is applied.
void tMemoryEEPROM::read(uint32_t offset, uint32_t count, uint8_t* buffer, tStatus2& status, int byteOrder)
{
    if (status.isFatal()) return;
    if (getAccessMode() == kModeClosed) {
        reportAt(status, nQVTRAW100::kNotReadable, kSites.readMode);
        return;
    }
    if (count == 0) return;
    if (isSimulated()) {
        for (uint32_t i = 0; i < count; ++i) buffer[i] = 0;
        return;
    }
    fetch(offset, count, status);
    if (status.isFatal()) return;
    image().read(offset, offset + count - 1, buffer, status);
    checkRegionCRCsInRange(offset, count, status);
    reverseBytes(buffer, count, status, byteOrder);
}

// Byte orders 1 and 2 store the buffer as given; any other order is reversed into the image and
// reversed back afterwards, so the caller's buffer ends as it started. Those reversals report into
// the separate order status, which is not merged into status. commitRange pushes the bytes to the
// chip at once, and the region CRCs covering the range are updated last.
void tMemoryEEPROM::write(uint32_t offset, uint32_t count, uint8_t* buffer, tStatus2& status, int byteOrder)
{
    if (status.isFatal()) return;
    if (getAccessMode() != kModeWrite) {
        reportAt(status, nQVTRAW100::kNotReadable, kSites.writeMode);
        return;
    }
    if (count == 0 || isSimulated()) return;
    if (!checkDeviceRange(offset, count, status)) return;
    const bool swap = byteOrder != 1 && byteOrder != 2;
    tStatus2 order;
    if (swap) reverseBytes(buffer, count, order, byteOrder);
    image().write(offset, offset + count - 1, buffer, status);
    image().commitRange(*this, offset, offset + count - 1, status);
    if (swap) reverseBytes(buffer, count, order, byteOrder);
    updateRegionCRCsInRange(offset, count, *this, status);
}

// commitAll sends the image's pending bytes through commitBytes. With regions on, all three CRCs
// are then rewritten in the order region 1, region 0, region 2.
void tMemoryEEPROM::commit(tStatus2& status)
{
    if (status.isFatal()) return;
    if (getAccessMode() != kModeWrite) {
        reportAt(status, nQVTRAW100::kNotWritable, kSites.commitMode);
        return;
    }
    image().commitAll(*this, status);
    if (!regionsEnabled()) return;
    for (int type : {kRegion1, kRegion0, kRegion2}) updateRegionCRC(type, *this, status);
}

// Needs read mode. It refetches the whole device, replacing the image from the chip.
void tMemoryEEPROM::reload(tStatus2& status)
{
    if (status.isFatal()) return;
    if (getAccessMode() != kModeRead) {
        reportAt(status, nQVTRAW100::kNotReadable, kSites.reloadMode);
        return;
    }
    fetch(0, getSize(), status);
}

// First the whole chip is fetched under a temporary read open and closed again; merging the close
// keeps a fetch error. Only then does the base load run over the filled image. A second read open
// covers the region check. A successful load therefore counts two opens and two closes.
void tMemoryEEPROM::load(tStatus2& status)
{
    if (status.isFatal() || isSimulated()) return;
    openForReading(status);
    fetch(0, getSize(), status);
    mergedClose(*this, status);
    if (status.isFatal()) return;
    tBaseVOR3EEPROM::load(status);
    openForReading(status);
    if (regionsEnabled()) verifyRegionCRCs(status);
    mergedClose(*this, status);
}

void tMemoryEEPROM::verifyRegionCRCs(tStatus2& status)
{
    // A region-1 size of 0xFFFF, simulation or disabled regions skip the check entirely.
    if (status.isFatal() || !regionsEnabled() || isSimulated() || region1Size() == 0xFFFF) return;
    const uint32_t position = crcPosition(kRegion1, status);
    // The stored region-1 CRC is read least significant byte first, as the builder writes it.
    const uint32_t stored = image().getByte(position, status) + 256U * image().getByte(position + 1, status);
    if (status.isFatal()) return;
    // A stored value of 0xFFFF is taken as unprogrammed. The EEPROM is reopened for writing, all
    // three CRCs are written through commitBytes and the regions are marked valid, and then it is
    // reopened for reading as the caller expects.
    if (stored == 0xFFFF) {
        mergedClose(*this, status);
        openForWriting(status);
        for (int type : {kRegion1, kRegion0, kRegion2}) updateRegionCRC(type, *this, status);
        // Programmed now: later writes keep the CRCs current, or the next
        // load would find a mismatch in data nobody corrupted.
        if (status.isNotFatal()) setRegionsValid(1);
        mergedClose(*this, status);
        openForReading(status);
        return;
    }
    // Otherwise each region's stored CRC is checked against its data before the regions are marked
    // valid.
    for (int type : {kRegion1, kRegion0, kRegion2}) checkCRC(type, status);
    setRegionsValid(1);
}

} // namespace nTestSupport
