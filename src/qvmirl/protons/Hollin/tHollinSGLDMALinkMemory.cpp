/*
 * Gives tHollinSGL its link memory from one DMA buffer of the list's configuration. setup
 * allocates whole pages, maps them into the kernel and loads them into a direct DMA map; the map's
 * first segment supplies the links' bus address and usable size. consume steps the cursor in
 * 512-byte units, commit makes descriptor stores visible to the device, and the destructor undoes
 * setup in reverse order.
 */
#include "qvmirl/protons/Hollin/tHollinSGLDMALinkMemory.h"

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/protons/dma/deviceFences.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/statusCodes.h"


namespace nQVMERLR100::nQVMIRL000 {

namespace {
constexpr const char* kSource = "qvmirl/protons/Hollin/tHollinSGLDMALinkMemory";
constexpr struct {
    nQVTRAW100::tReportSite kernelMapping{kSource, 50};
    nQVTRAW100::tReportSite segmentTooShort{kSource, 63};
} kSites;

// Page-locked memory the device reads.
constexpr uint32_t kLinkAllocationFlags = 5;
constexpr uint64_t kLinkGranularity = 512;
} // namespace

tHollinSGL::tDMALinkMemory::tDMALinkMemory(tDMAConfiguration* configuration, nQVMIRLS100::tStatus& status)
    : configuration_(configuration), map_(configuration, status)
{
}

tHollinSGL::tDMALinkMemory::~tDMALinkMemory()
{
    map_.completeDMA(pageList_.size);
    map_.unload();
    if (mapping_ != nullptr) nQVRSK220_tPageList_unmapFromKernel(pageList_.handle, mapping_);
    configuration_->freeDMABuffer(pageList_);
}

void tHollinSGL::tDMALinkMemory::setup(uint32_t linkSize, nQVMIRLS100::tStatus& status)
{
    if (status.isFatal()) return;
    const uint64_t pageSize = nQVRSK100_getPageSize();
    // A 600-byte link with 4096-byte pages gets 4096 bytes; a 5000-byte link gets 8192.
    const uint64_t bufferSize = (static_cast<uint64_t>(linkSize) + pageSize - 1) / pageSize * pageSize;
    configuration_->allocateDMABuffer(pageList_, bufferSize, kLinkAllocationFlags, status, kLinkGranularity);
    if (status.isFatal()) return;

    // The buffer may begin inside a page. At offset 0x1200 with 4096-byte pages, inPage is 0x200,
    // the mapping starts at page 1 and covers two pages, and the kernel address is the mapping
    // plus 0x200.
    const uint64_t inPage = pageList_.offset % pageSize;
    const uint64_t pages = (pageSize - 1 + bufferSize + inPage) / pageSize;
    mapping_ = static_cast<unsigned char*>(
        nQVRSK220_tPageList_mapToKernel(pageList_.handle, pageList_.offset / pageSize, pages));
    if (mapping_ == nullptr) {
        nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.kernelMapping);
        return;
    }
    kernelAddress_ = mapping_ + inPage;

    map_.load(pageList_, 0, bufferSize, tDMAMapCore::kHostToDevice, status);
    if (status.isFatal()) return;
    map_.resetSGLIterator();
    const tDMAMapCore::tSegment first = map_.getNextSGLSegment();
    busAddress_ = first.address;
    size_ = first.size;
    // The device reads a link as one stretch: a first segment that cannot
    // hold a whole link would let it read past the segment.
    if (size_ < linkSize) nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformBadArgument, kSites.segmentTooShort);
}

void tHollinSGL::tDMALinkMemory::consume(uint64_t bytes)
{
    // Consuming 600 bytes from 0 leaves the cursor at 1024.
    cursor_ = (cursor_ + bytes + 511) / 512 * 512;
}

void tHollinSGL::tDMALinkMemory::commit()
{
    // Every descriptor store must be visible before the device may read it.
    deviceStoreFence();
    map_.prepareForDMA();
}

} // namespace nQVMERLR100::nQVMIRL000
