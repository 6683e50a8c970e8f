/*
 * Builds the device's segment list by walking the page list's physical addresses; a 32-bit device
 * on a system with memory above 4 GB gets the unreachable parts through a bounce buffer. load
 * sizes the tables with allocate, plans the bounce runs, then builds segments in which each run is
 * replaced by bounce-buffer pieces. prepareForDMA copies runs into the bounce buffer before a
 * host-to-device transfer, and completeDMA copies them back after a device-to-host one. The
 * segment table, run table and bounce buffer outlive unload and are given back by release.
 */
#include "qvmirl/protons/dma/tDirectDMAMap.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"

#include <algorithm>
#include <cstring>

namespace nQVMERLR100::nQVMIRL000 {

namespace {
constexpr const char* kSource = "qvmirl/protons/dma/tDirectDMAMap";
constexpr struct {
    nQVTRAW100::tReportSite pageWithoutPhysicalAddress{kSource, 112};
    nQVTRAW100::tReportSite bounceRunsFull{kSource, 124};
    nQVTRAW100::tReportSite segmentTableFull{kSource, 147};
    nQVTRAW100::tReportSite bouncePageWithoutPhysicalAddress{kSource, 165};
    nQVTRAW100::tReportSite segmentWithoutPhysicalAddress{kSource, 177};
} kSites;

constexpr uint64_t kHighestLowAddress = 0xFFFFFFFF;
constexpr uint32_t kBounceAllocationFlags = 0;

// Rounds up to whole pages: 5000 bytes with 4096-byte pages give 8192.
uint64_t roundUpToPages(uint64_t bytes, uint64_t pageSize)
{
    return (bytes + pageSize - 1) / pageSize * pageSize;
}
} // namespace

// The flag is fixed here, but mayBounce also reads the configuration's mode at each call, so a
// later setup changes the outcome.
tDirectDMAMap::tDirectDMAMap(tDMAConfiguration* configuration, nQVMIRLS100::tStatus&)
    : tDMAMapCore(configuration), bounceFlag_(nQVRSK200_isAddressableMemOver4G() != 0)
{
}

tDirectDMAMap::~tDirectDMAMap()
{
    // unload runs first so the loaded-stretch state is cleared before release frees the tables and
    // the bounce buffer.
    unload();
    release();
}

bool tDirectDMAMap::mayBounce() const
{
    return bounceFlag_ && configuration_->mode() == tDMAConfiguration::kModeLimitedTo32Bits;
}

void tDirectDMAMap::allocate(uint64_t maximumBytes, nQVMIRLS100::tStatus& status)
{
    if (status.isFatal()) return;
    const uint64_t entries = segmentEntriesFor(maximumBytes);
    // Tables only grow: a map already sized for this many entries keeps its tables.
    if (segmentCapacity_ >= entries) return;

    // The old tables are replaced only after every allocation succeeded, so a failure leaves the
    // map as it was, with the status set by the allocation.
    auto* segments = new (status) tSegment[entries];
    if (segments == nullptr) return;
    tBounceRun* runs = nullptr;
    if (mayBounce()) {
        runs = new (status) tBounceRun[entries];
        if (runs == nullptr) {
            delete[] segments;
            return;
        }
        std::memset(runs, 0, entries * sizeof(tBounceRun));
        if (bounceRuns_ != nullptr) std::memcpy(runs, bounceRuns_, segmentCapacity_ * sizeof(tBounceRun));
        delete[] bounceRuns_;
        bounceRuns_ = runs;
    }
    delete[] segments_;
    segments_ = segments;
    segmentCapacity_ = entries;
}

void tDirectDMAMap::release()
{
    delete[] segments_;
    segments_ = nullptr;
    delete[] bounceRuns_;
    bounceRuns_ = nullptr;
    segmentCapacity_ = segmentCount_ = iterator_ = bounceRunCount_ = 0;
    if (bounceBuffer_.handle != nullptr) configuration_->freeDMABuffer(bounceBuffer_);
}

void tDirectDMAMap::load(tPageList& pageList, uint64_t offset, uint64_t size, tDMADirection direction,
                         nQVMIRLS100::tStatus& status)
{
    if (status.isFatal()) return;
    tDMAMapCore::load(pageList, offset, size, direction, status);
    allocate(size, status);
    pageList_ = &pageList;
    segmentCount_ = iterator_ = bounceRunCount_ = 0;
    // Bounce runs must exist before buildSegments, which reads them; an empty stretch has nothing
    // to bounce.
    if (!status.isFatal() && mayBounce() && size != 0) planBounceRuns(status);
    if (!status.isFatal()) buildSegments(status);
    if (status.isFatal()) unload();
}

void tDirectDMAMap::unload()
{
    bounceRunCount_ = 0;
    segmentCount_ = 0;
    iterator_ = 0;
    pageList_ = nullptr;
    tDMAMapCore::unload();
}

tDMAMapCore::tSegment tDirectDMAMap::physicalSegmentAt(uint64_t position) const
{
    const uint64_t listOffset = pageList_->offset + loadedOffset_ + position;
    // {0, 0} marks a position past the page list or a list with no pages; callers take a zero size
    // as an error.
    if (pageList_->handle == nullptr || listOffset >= pageList_->size) return {0, 0};
    uint64_t contiguous = 0;
    const uint64_t address = nQVRSK220_tPageList_getPhysicalAddress(pageList_->handle, listOffset, &contiguous);
    // The piece ends at whichever comes first: the physically contiguous run, the page list's end
    // or the loaded stretch's end.
    const uint64_t length = std::min({contiguous, pageList_->size - listOffset, loadedSize_ - position});
    return {address, length};
}

void tDirectDMAMap::planBounceRuns(nQVMIRLS100::tStatus& status)
{
    for (uint64_t position = 0; position < loadedSize_;) {
        const tSegment segment = physicalSegmentAt(position);
        if (segment.size == 0) {
            // The stretch runs past the page list.
            nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformBadArgument, kSites.pageWithoutPhysicalAddress);
            return;
        }
        // Bounce only what the device cannot address: a segment whose last
        // byte lies above 4 GB (one that ends exactly at 4 GB does not).
        if (segment.address + segment.size - 1 > kHighestLowAddress) {
            tBounceRun* last = bounceRunCount_ > 0 ? &bounceRuns_[bounceRunCount_ - 1] : nullptr;
            // A high piece that starts where the previous run ends extends that run, so adjacent
            // high pieces form one run.
            if (last != nullptr && last->offset + last->length == position) {
                last->length += segment.size;
            } else if (bounceRuns_ != nullptr && bounceRunCount_ < segmentCapacity_) {
                bounceRuns_[bounceRunCount_++] = tBounceRun{position, segment.size, 0};
            } else {
                nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.bounceRunsFull);
                return;
            }
        }
        position += segment.size;
    }

    // Each run gets a page-aligned place in the bounce buffer: runs of 5000 and 100 bytes with
    // 4096-byte pages sit at 0 and 8192, needing 12288 bytes.
    const uint64_t pageSize = nQVRSK100_getPageSize();
    uint64_t bounceBytes = 0;
    for (uint64_t run = 0; run < bounceRunCount_; ++run) {
        bounceRuns_[run].bounceOffset = bounceBytes;
        bounceBytes += roundUpToPages(bounceRuns_[run].length, pageSize);
    }
    // The bounce buffer is replaced only when too small; allocateDMABuffer with page granularity
    // sets the status when the pages cannot be had.
    if (bounceBytes != 0 && bounceBuffer_.size < bounceBytes) {
        configuration_->freeDMABuffer(bounceBuffer_);
        configuration_->allocateDMABuffer(bounceBuffer_, bounceBytes, kBounceAllocationFlags, status, pageSize);
    }
}

void tDirectDMAMap::addSegment(tSegment segment, nQVMIRLS100::tStatus& status)
{
    if (segmentCount_ == segmentCapacity_) {
        // More physical pieces than the table was sized for.
        nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.segmentTableFull);
        return;
    }
    segments_[segmentCount_++] = segment;
}

void tDirectDMAMap::buildSegments(nQVMIRLS100::tStatus& status)
{
    uint64_t run = 0;
    for (uint64_t position = 0; position < loadedSize_ && !status.isFatal();) {
        // Runs lie in increasing offset order, so one cursor walks them alongside the position.
        if (run < bounceRunCount_ && bounceRuns_[run].offset == position) {
            const tBounceRun& bounce = bounceRuns_[run];
            for (uint64_t done = 0; done < bounce.length && !status.isFatal();) {
                uint64_t contiguous = 0;
                // A bounce run is given to the device as pieces of the bounce buffer, split
                // wherever its physical pages stop being contiguous.
                const uint64_t address = nQVRSK220_tPageList_getPhysicalAddress(
                    bounceBuffer_.handle, bounceBuffer_.offset + bounce.bounceOffset + done, &contiguous);
                const uint64_t length = std::min(contiguous, bounce.length - done);
                if (length == 0) {
                    nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformBadArgument, kSites.bouncePageWithoutPhysicalAddress);
                    return;
                }
                addSegment({address, length}, status);
                done += length;
            }
            position += bounce.length;
            ++run;
            continue;
        }
        tSegment segment = physicalSegmentAt(position);
        if (segment.size == 0) {
            nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformBadArgument, kSites.segmentWithoutPhysicalAddress);
            return;
        }
        // A direct piece is cut to end where the next bounce run starts: an 8192-byte piece at 0
        // before a run at 4096 keeps 4096 bytes.
        if (run < bounceRunCount_ && position + segment.size > bounceRuns_[run].offset)
            segment.size = bounceRuns_[run].offset - position;
        addSegment(segment, status);
        position += segment.size;
    }
}

void tDirectDMAMap::copyBounceRuns(bool intoBounce, uint64_t byteLimit)
{
    const uint64_t pageSize = nQVRSK100_getPageSize();
    for (uint64_t run = 0; run < bounceRunCount_; ++run) {
        const tBounceRun& bounce = bounceRuns_[run];
        // Back-copies stop at the first run starting beyond the bytes the device reported; a run
        // at 4096 of 8192 bytes with a limit of 6000 copies 1904.
        if (!intoBounce && bounce.offset >= byteLimit) return;
        const uint64_t length = intoBounce ? bounce.length : std::min(bounce.length, byteLimit - bounce.offset);
        for (uint64_t done = 0; done < length;) {
            const uint64_t bufferPosition = pageList_->offset + loadedOffset_ + bounce.offset + done;
            const uint64_t bouncePosition = bounceBuffer_.offset + bounce.bounceOffset + done;
            const uint64_t bufferInPage = bufferPosition % pageSize;
            const uint64_t bounceInPage = bouncePosition % pageSize;
            // Each step stays inside one page on both sides, since one page of each is mapped at a
            // time: a buffer position 4000 bytes into its page moves 96 bytes first.
            const uint64_t step = std::min({length - done, pageSize - bufferInPage, pageSize - bounceInPage});
            void* bufferPage = nQVRSK220_tPageList_mapOnePageToKernel(pageList_->handle, bufferPosition / pageSize);
            void* bouncePage =
                nQVRSK220_tPageList_mapOnePageToKernel(bounceBuffer_.handle, bouncePosition / pageSize);
            if (bufferPage != nullptr && bouncePage != nullptr) {
                auto* bufferBytes = static_cast<unsigned char*>(bufferPage) + bufferInPage;
                auto* bounceBytes = static_cast<unsigned char*>(bouncePage) + bounceInPage;
                if (intoBounce) {
                    std::memcpy(bounceBytes, bufferBytes, step);
                } else {
                    std::memcpy(bufferBytes, bounceBytes, step);
                }
            }
            if (bufferPage != nullptr) nQVRSK220_tPageList_unmapOnePageFromKernel(pageList_->handle, bufferPage);
            if (bouncePage != nullptr) nQVRSK220_tPageList_unmapOnePageFromKernel(bounceBuffer_.handle, bouncePage);
            // Whatever was mapped is unmapped before a failed mapping ends the copy; no status
            // reports it.
            if (bufferPage == nullptr || bouncePage == nullptr) return;
            done += step;
        }
    }
}

void tDirectDMAMap::prepareForDMA()
{
    // The device reads the bounce pages, so host data is copied into them before the transfer
    // starts.
    if (direction_ == kHostToDevice && bounceRunCount_ != 0) copyBounceRuns(true, 0);
}

void tDirectDMAMap::completeDMA(uint64_t byteLimit)
{
    // The device wrote into the bounce pages; only the byteLimit bytes it reported are copied back
    // into the buffer.
    if (direction_ == kDeviceToHost && bounceRunCount_ != 0) copyBounceRuns(false, byteLimit);
}

tDMAMapCore::tSegment tDirectDMAMap::getNextSGLSegment()
{
    if (iterator_ >= segmentCount_) return {0, 0};
    return segments_[iterator_++];
}

} // namespace nQVMERLR100::nQVMIRL000
