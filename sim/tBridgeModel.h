#pragma once
// The bridge of the simulated board: the identity registers bring-up reads
// (read-only), its interrupt side and its configuration ports. The
// controllers reach the host through it: a controller's pushed status record
// and the interrupt that follows are calls on interrupts().

#include "tBimManagementModel.h"
#include "tBridgeInterruptModel.h"
#include "tConfigPortModel.h"
#include "tSimulatedBoard.h"

#include <cstdint>

namespace nSim {

class tBridgeModel {
public:
    static constexpr uint64_t kSignatureOffset = 0x0;
    static constexpr uint64_t kRevisionOffset = 0x4;
    static constexpr uint64_t kDmaLayoutOffset = 0xC;
    static constexpr uint64_t kCapabilitiesOffset = 0x10;
    static constexpr uint64_t kDmaFirstChannelOffset = 0x1C;
    static constexpr uint64_t kWindowSizeOffset = 0x1090;

    // Sixteen DMA channels (bits 20-23 = 4) at a stride of 256 bytes (bits 16-19 = 8).
    static constexpr uint32_t kDmaLayout = 0x50489030;
    static constexpr uint32_t kRevision = 0x08022918;
    static constexpr uint32_t kCapabilities = 0x02090004;
    static constexpr uint32_t kDmaFirstChannel = 0x2000;
    // log2 of the bridge's own register space.
    static constexpr uint32_t kWindowSizeLog2 = 17;

    explicit tBridgeModel(tSimulatedBoard& board);
    tBridgeModel(const tBridgeModel&) = delete;
    tBridgeModel& operator=(const tBridgeModel&) = delete;

    tBridgeInterruptModel& interrupts() { return interrupts_; }
    tBimManagementModel& bimManagement() { return bimManagement_; }
    tConfigPortModel& configPorts() { return configPorts_; }

private:
    tBridgeInterruptModel interrupts_;
    tBimManagementModel bimManagement_;
    tConfigPortModel configPorts_;
};

} // namespace nSim
