#pragma once
// Page-locked host memory a controller can reach by DMA: whole pages from the
// kernel layer, mapped into the kernel on demand, with physical addresses for
// DMA programming. Begins with the platform library's page-list record, so
// that it can be handed to a DMA map as it is.

#include "qvmirl/protons/dma/tPageList.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVVOR3100 {

class tVOR3PageList {
public:
    struct tPhysicalRange {
        uint64_t address;
        uint64_t length;   // contiguous bytes from the address on
    };

    tVOR3PageList() = default;
    ~tVOR3PageList();
    tVOR3PageList(const tVOR3PageList&) = delete;
    tVOR3PageList& operator=(const tVOR3PageList&) = delete;

    void allocate(uint64_t size, bool allowReallocate, nQVTRAW100::tStatus2& status, uint32_t flags);
    void free(nQVTRAW100::tStatus2& status);
    // Kernel address of byte 0 of the data; null on failure.
    void* mapToKernel(nQVTRAW100::tStatus2& status);
    void unmapFromKernel();
    // Length 0 for an offset outside the allocation.
    tPhysicalRange getPhysicalAddress(uint64_t offset) const;

    nQVMERLR100::nQVMIRL000::tPageList* getPageList() { return &record_; }
    uint64_t getSize() const { return size_; }

private:
    uint64_t inPageOffset() const;

    nQVMERLR100::nQVMIRL000::tPageList record_{};   // allocated bytes, offset, handle
    uint64_t size_ = 0;
    void* kernelMapping_ = nullptr;
};

} // namespace nQVVOR3100
