#include "qvmirl/protons/dma/tDMAConfiguration.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include "nQVRSK/nQVRSK.h"

namespace nQVMERLR100::nQVMIRL000 {

namespace {
constexpr const char* kSource = "qvmirl/protons/dma/tDMAConfiguration";
constexpr struct {
    nQVTRAW100::tReportSite noDMA{kSource, 20};
    nQVTRAW100::tReportSite badGranularityOrSize{kSource, 31};
    nQVTRAW100::tReportSite pagesNotAllocated{kSource, 40};
} kSites;

// Asks the kernel for memory the device can reach with 32-bit addresses.
constexpr uint32_t kBelow4GBFlag = 2;
} // namespace

void tDMAConfiguration::allocateDMABuffer(tPageList& pageList, uint64_t size, uint32_t allocationFlags,
                                          nQVMIRLS100::tStatus& status, uint64_t granularity)
{
    if (status.isFatal()) return;
    if (mode_ == kModeNoDMA) {
        nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformNotSupported, kSites.noDMA);
        return;
    }
    pageList = tPageList{};
    uint32_t flags = allocationFlags;
    if (mode_ == kModeLimitedTo32Bits) flags |= kBelow4GBFlag;

    const uint64_t pageSize = nQVRSK100_getPageSize();
    // A granularity of 0 has no multiple to test against, and an empty buffer
    // has no page to give: both are refused before the kernel is asked.
    if (granularity == 0 || pageSize % granularity != 0 || size == 0) {
        nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformBadArgument, kSites.badGranularityOrSize);
        return;
    }

    const uint64_t pages = size / pageSize + (size % pageSize != 0 ? 1 : 0);
    const int32_t node = numaNode();
    void* handle = node >= 0 ? nQVRSK1_tPageList_createFromAllocationNUMA(pages, flags, node)
                             : nQVRSK220_tPageList_createFromAllocation(pages, flags);
    if (handle == nullptr) {
        nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.pagesNotAllocated);
        return;
    }
    pageList.size = pages * pageSize;
    pageList.offset = 0;
    pageList.handle = handle;
}

void tDMAConfiguration::freeDMABuffer(tPageList& pageList)
{
    // A record whose allocation failed holds no handle; there is nothing to give back.
    if (pageList.handle != nullptr) nQVRSK220_tPageList_destroy(pageList.handle);
    pageList = tPageList{};
}

} // namespace nQVMERLR100::nQVMIRL000
