#pragma once
// The DMA map that lets the kernel build the segment list: a kernel
// scatter-gather list mapped over the page list.

#include "qvmirl/protons/dma/tDMAMapCore.h"

namespace nQVMERLR100::nQVMIRL000 {

class tStandardDMAMap final : public tDMAMapCore {
public:
    tStandardDMAMap(tDMAConfiguration* configuration, nQVMIRLS100::tStatus& status);
    ~tStandardDMAMap() override;

    void allocate(uint64_t maximumBytes, nQVMIRLS100::tStatus& status) override;
    void release() override;
    void load(tPageList& pageList, uint64_t offset, uint64_t size, tDMADirection direction,
              nQVMIRLS100::tStatus& status) override;
    void unload() override;
    void prepareForDMA() override;
    void completeDMA(uint64_t byteLimit) override;
    uint64_t numSGLSegments() override;
    void resetSGLIterator() override;
    bool moreSGLSegments() override;
    tSegment getNextSGLSegment() override;

    // The platform code a kernel result of the scatter-gather mapping stands for.
    static int64_t translateKernelResult(int32_t kernelResult);

private:
    void* list_ = nullptr; // kernel scatter-gather list
    uint64_t capacity_ = 0;
    uint64_t handedOut_ = 0;
};

} // namespace nQVMERLR100::nQVMIRL000
