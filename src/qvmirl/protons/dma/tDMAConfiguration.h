#pragma once
// How DMA buffers are made for one device: as kernel page lists, on the
// device's NUMA node when it has one, below 4 GB when the device cannot
// address more.

#include "qvmirl/protons/dma/tPageList.h"
#include "qvmirl/quarks/tStatus.h"

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

// The platform's record of the device the buffers are for; only its NUMA
// node is read (negative: the platform knows none).
struct tDMADeviceRecord {
    int32_t numaNode;
};

class tDMAConfiguration {
public:
    static constexpr int32_t kModeNoDMA = 0;
    static constexpr int32_t kModeLimitedTo32Bits = 1;
    // Any other value means DMA without the 4-GB limit; the bus object uses 2.
    static constexpr int32_t kModeUnlimited = 2;

    tDMAConfiguration() = default;
    tDMAConfiguration(int32_t mode, tDMADeviceRecord* device) : mode_(mode), device_(device) {}
    virtual ~tDMAConfiguration() = default;
    tDMAConfiguration(const tDMAConfiguration&) = delete;
    tDMAConfiguration& operator=(const tDMAConfiguration&) = delete;

    // The bus object starts with no DMA and sets the mode once it knows the bridge.
    void setup(int32_t mode, tDMADeviceRecord* device)
    {
        mode_ = mode;
        device_ = device;
    }

    virtual void allocateDMABuffer(tPageList& pageList, uint64_t size, uint32_t allocationFlags,
                                   nQVMIRLS100::tStatus& status, uint64_t granularity);
    virtual void freeDMABuffer(tPageList& pageList);

    int32_t mode() const { return mode_; }
    tDMADeviceRecord* device() const { return device_; }
    // -1 without a device.
    int32_t numaNode() const { return device_ != nullptr ? device_->numaNode : -1; }

private:
    int32_t mode_ = kModeNoDMA;
    tDMADeviceRecord* device_ = nullptr;
};

} // namespace nQVMERLR100::nQVMIRL000
