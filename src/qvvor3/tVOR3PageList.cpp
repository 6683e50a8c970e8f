/*
 * Holds page-locked memory in whole pages. size_ keeps the requested byte count and also marks
 * that an allocation exists. The record keeps the handle, the offset and the page-rounded size. A
 * kernel mapping is made once and cached until unmapFromKernel or free. free unmaps, destroys the
 * handle and clears both sizes.
 */
#include "qvvor3/tVOR3PageList.h"

#include "nQVRSK/nQVRSK.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvvor3/tVOR3PageList";
constexpr struct {
    nQVTRAW100::tReportSite alreadyAllocated{kSource, 0};
    nQVTRAW100::tReportSite pagesNotCreated{kSource, 0};
    nQVTRAW100::tReportSite mappingFailed{kSource, 0};
} kSites;

// Added to the caller's flags for every page list this class creates.
constexpr uint32_t kPageListFlag = 4;
} // namespace

tVOR3PageList::~tVOR3PageList()
{
    // free releases the handle and clears the record: there is nothing left
    // to release a second time.
    nQVTRAW100::tStatus2 local;
    free(local);
}

// Example: offset 4196 with 4096-byte pages gives 100.
uint64_t tVOR3PageList::inPageOffset() const { return record_.offset % nQVRSK100_getPageSize(); }

void tVOR3PageList::allocate(uint64_t size, bool allowReallocate, nQVTRAW100::tStatus2& status, uint32_t flags)
{
    if (status.isFatal()) return;
    // A non-zero size_ means a live allocation. Without permission to reallocate, the call reports
    // an error and leaves the current allocation in place.
    if (size_ != 0) {
        if (!allowReallocate) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kReallocationRefused, kSites.alreadyAllocated);
            return;
        }
        free(status);
    }
    record_ = {};
    const uint64_t pageSize = nQVRSK100_getPageSize();
    // Rounds up to whole pages. Example: 5000 bytes with 4096-byte pages gives 2 pages, so the
    // record holds 8192.
    const uint64_t pages = (size + pageSize - 1) / pageSize;
    record_.handle = nQVRSK220_tPageList_createFromAllocation(pages, flags | kPageListFlag);
    if (record_.handle != nullptr) record_.size = pages * pageSize;
    else nQVTRAW100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.pagesNotCreated);
    // After a failure size_ stays 0, so a later allocate does not need permission to reallocate.
    if (status.isNotFatal()) size_ = size;
}

void* tVOR3PageList::mapToKernel(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return nullptr;
    // A second call returns the cached address without mapping again.
    if (kernelMapping_ != nullptr) return kernelMapping_;
    const uint64_t pageSize = nQVRSK100_getPageSize();
    const uint64_t within = inPageOffset();
    // Counts the pages spanned by the in-page offset plus the size. Example: within 100, size
    // 8192, pages of 4096 gives 3 pages.
    const uint64_t pages = (pageSize - 1 + record_.size + within) / pageSize;
    void* mapped = record_.handle != nullptr
                       ? nQVRSK220_tPageList_mapToKernel(record_.handle, record_.offset / pageSize, pages)
                       : nullptr;
    if (mapped == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.mappingFailed);
        return nullptr;
    }
    // Shifted by the in-page offset. unmapFromKernel subtracts it again to get back the address
    // that was mapped.
    kernelMapping_ = static_cast<unsigned char*>(mapped) + within;
    return kernelMapping_;
}

void tVOR3PageList::unmapFromKernel()
{
    if (kernelMapping_ != nullptr)
        nQVRSK220_tPageList_unmapFromKernel(record_.handle, static_cast<unsigned char*>(kernelMapping_) - inPageOffset());
    kernelMapping_ = nullptr;
}

tVOR3PageList::tPhysicalRange tVOR3PageList::getPhysicalAddress(uint64_t offset) const
{
    // Outside the allocation there is no memory to describe: the length
    // would otherwise wrap around to nearly 2^64.
    if (record_.handle == nullptr || offset >= record_.size) return {0, 0};
    uint64_t contiguous = 0;
    const uint64_t address = nQVRSK220_tPageList_getPhysicalAddress(record_.handle, offset + inPageOffset(), &contiguous);
    // The length is clipped to the bytes left. Example: size 8192, offset 8000 and a contiguous
    // run of 4096 give 192.
    const uint64_t remaining = record_.size - offset;
    return {address, contiguous < remaining ? contiguous : remaining};
}

void tVOR3PageList::free(nQVTRAW100::tStatus2& status)
{
    // On a status that already holds an error nothing is released. The destructor avoids this by
    // passing a fresh status.
    if (status.isFatal()) return;
    unmapFromKernel();
    size_ = 0;
    if (record_.handle != nullptr) nQVRSK220_tPageList_destroy(record_.handle);
    record_ = {};
}

} // namespace nQVVOR3100
