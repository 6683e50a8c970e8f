#pragma once
// A DMA map: turns a loaded stretch of a page list into the {bus address,
// size} segments a device is given, and keeps the buffer and the device's
// view of it in step around a transfer.

#include "qvmirl/protons/dma/tDMAConfiguration.h"
#include "qvmirl/protons/dma/tPageList.h"
#include "qvmirl/quarks/tStatus.h"

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

class tDMAMapCore {
public:
    enum tDMADirection : uint32_t {
        kHostToDevice = 0,
        kDeviceToHost = 1,
    };

    struct tSegment {
        uint64_t address;
        uint64_t size;
    };

    explicit tDMAMapCore(tDMAConfiguration* configuration) : configuration_(configuration) {}
    virtual ~tDMAMapCore() = default;
    tDMAMapCore(const tDMAMapCore&) = delete;
    tDMAMapCore& operator=(const tDMAMapCore&) = delete;

    virtual void allocate(uint64_t maximumBytes, nQVMIRLS100::tStatus& status) = 0;
    virtual void release() = 0;
    virtual void load(tPageList& pageList, uint64_t offset, uint64_t size, tDMADirection direction,
                      nQVMIRLS100::tStatus& status);
    virtual void unload();
    virtual void prepareForDMA() = 0;
    virtual void completeDMA(uint64_t byteLimit) = 0;
    virtual uint64_t numSGLSegments() = 0;
    virtual void resetSGLIterator() = 0;
    virtual bool moreSGLSegments() = 0;
    virtual tSegment getNextSGLSegment() = 0;

    tDMAConfiguration* configuration() const { return configuration_; }
    uint64_t loadedOffset() const { return loadedOffset_; }
    uint64_t loadedSize() const { return loadedSize_; }
    tDMADirection direction() const { return direction_; }

protected:
    // Segment entries a stretch of that many bytes may need: one per page
    // touched, plus one because the stretch need not start on a page.
    static uint64_t segmentEntriesFor(uint64_t bytes);

    tDMAConfiguration* configuration_; // not owned
    uint64_t loadedOffset_ = 0;
    uint64_t loadedSize_ = 0;
    tDMADirection direction_ = kHostToDevice;
};

} // namespace nQVMERLR100::nQVMIRL000
