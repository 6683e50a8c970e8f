#pragma once
// Link memory in a DMA buffer of the list's configuration, loaded into a
// direct DMA map; the links take its first DMA segment.

#include "qvmirl/protons/Hollin/tHollinSGL.h"
#include "qvmirl/protons/dma/tDirectDMAMap.h"
#include "qvmirl/protons/dma/tPageList.h"

namespace nQVMERLR100::nQVMIRL000 {

class tHollinSGL::tDMALinkMemory final : public tHollinSGL::tLinkMemory {
public:
    tDMALinkMemory(tDMAConfiguration* configuration, nQVMIRLS100::tStatus& status);
    ~tDMALinkMemory() override;

    // Allocates, maps and loads a buffer of whole pages that holds at least linkSize bytes.
    void setup(uint32_t linkSize, nQVMIRLS100::tStatus& status);

    void consume(uint64_t bytes) override;
    void commit() override;
    void reset() override { cursor_ = 0; }

private:
    tDMAConfiguration* configuration_; // not owned
    tPageList pageList_{};
    unsigned char* mapping_ = nullptr; // as the kernel returned it
    tDirectDMAMap map_;
};

} // namespace nQVMERLR100::nQVMIRL000
