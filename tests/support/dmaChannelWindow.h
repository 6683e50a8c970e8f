#pragma once
// A bridge register window with only the DMA channels behind it: the channel
// layout registers answer as on the simulated board (first block 0x2000,
// stride 0x100) and the channels' registers reach the channel model; 64-bit
// accesses land in the window's memory, where the model looks for them.

#include "nQVRSK/registerWindow.h"
#include "tBridgeDMAChannelModel.h"

#include <cstdint>
#include <vector>

namespace nTestSupport {

class tDMAChannelWindow final : public nStandIn::iRegisterWindowDevice {
public:
    static constexpr uint64_t kSize = 0x3000;

    tDMAChannelWindow() : memory_(kSize / 8, 0)
    {
        model.bindMemory(reinterpret_cast<volatile unsigned char*>(memory_.data()));
        nStandIn::registerWindow(memory_.data(), kSize, this);
    }
    ~tDMAChannelWindow() override { nStandIn::unregisterWindow(memory_.data()); }
    tDMAChannelWindow(const tDMAChannelWindow&) = delete;
    tDMAChannelWindow& operator=(const tDMAChannelWindow&) = delete;

    uint64_t base() const { return reinterpret_cast<uint64_t>(memory_.data()); }

    uint32_t readRegister(uint64_t offset, unsigned widthBits) override
    {
        if (offset == 0xC) return 0x00080000;   // stride 1 << 8
        if (offset == 0x1C) return 0x2000;
        return model.readRegister(static_cast<uint32_t>(offset), widthBits);
    }
    void writeRegister(uint64_t offset, unsigned widthBits, uint32_t value) override
    {
        model.writeRegister(static_cast<uint32_t>(offset), widthBits, value);
    }

    nSim::tBridgeDMAChannelModel model;

private:
    std::vector<uint64_t> memory_;
};

} // namespace nTestSupport
