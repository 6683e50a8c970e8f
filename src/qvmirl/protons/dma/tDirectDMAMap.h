#pragma once
// The DMA map that builds its segment list itself from the page list's
// physical addresses. A device limited to 32-bit addresses on a system with
// memory above 4 GB gets bounce pages in place of the parts it cannot reach.

#include "qvmirl/protons/dma/tDMAMapCore.h"

namespace nQVMERLR100::nQVMIRL000 {

class tDirectDMAMap final : public tDMAMapCore {
public:
    tDirectDMAMap(tDMAConfiguration* configuration, nQVMIRLS100::tStatus& status);
    ~tDirectDMAMap() override;

    void allocate(uint64_t maximumBytes, nQVMIRLS100::tStatus& status) override;
    void release() override;
    void load(tPageList& pageList, uint64_t offset, uint64_t size, tDMADirection direction,
              nQVMIRLS100::tStatus& status) override;
    void unload() override;
    void prepareForDMA() override;
    void completeDMA(uint64_t byteLimit) override;
    uint64_t numSGLSegments() override { return segmentCount_; }
    void resetSGLIterator() override { iterator_ = 0; }
    bool moreSGLSegments() override { return iterator_ < segmentCount_; }
    tSegment getNextSGLSegment() override;

    uint64_t segmentCapacity() const { return segmentCapacity_; }
    uint64_t bounceRunCount() const { return bounceRunCount_; }
    const tPageList& bounceBuffer() const { return bounceBuffer_; }

private:
    // A stretch of the loaded data that the device reaches through bounce pages.
    struct tBounceRun {
        uint64_t offset;       // in the loaded stretch
        uint64_t length;
        uint64_t bounceOffset; // in the bounce buffer
    };

    bool mayBounce() const;
    tSegment physicalSegmentAt(uint64_t position) const;
    void planBounceRuns(nQVMIRLS100::tStatus& status);
    void buildSegments(nQVMIRLS100::tStatus& status);
    void addSegment(tSegment segment, nQVMIRLS100::tStatus& status);
    void copyBounceRuns(bool intoBounce, uint64_t byteLimit);

    tSegment* segments_ = nullptr;
    uint64_t segmentCapacity_ = 0;
    uint64_t segmentCount_ = 0;
    uint64_t iterator_ = 0;
    tBounceRun* bounceRuns_ = nullptr;
    uint64_t bounceRunCount_ = 0;
    tPageList bounceBuffer_{};
    void* bounceMapping_ = nullptr; // the bounce copies map one page at a time instead
    tPageList* pageList_ = nullptr; // not owned
    bool bounceFlag_;
};

} // namespace nQVMERLR100::nQVMIRL000
