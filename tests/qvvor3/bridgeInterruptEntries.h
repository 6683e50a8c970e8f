#pragma once
// Test stand-ins for the board driver's interrupt entries: a primary entry
// that asks the interrupt manager to claim, and a secondary entry that lets it
// serve and then writes 2 to the bridge's interrupt control register, as the
// driver's entries do. Plus handlers that note what they were called with.

#include "nQVRSK/nQVRSK.h"
#include "platformLayer/deviceTree.h"
#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"
#include "qvvor3/iVOR3InterruptManager.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace nTestSupport {

class tBridgeInterruptEntries {
public:
    tBridgeInterruptEntries(nQVVOR3100::iVOR3InterruptManager& manager,
                            nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters& bridge)
        : primary_(manager), secondary_(manager, bridge)
    {
    }
    ~tBridgeInterruptEntries() { unregister(); }

    void registerWith(iBusDevice& busDevice)
    {
        busDevice_ = &busDevice;
        int32_t status = 0;
        handle_ = busDevice.registerInterrupt(0x7FFFFFFF, 1, &primary_, &secondary_, &status);
    }
    void unregister()
    {
        if (busDevice_ != nullptr) busDevice_->unregisterInterrupt(&handle_, 0);
        busDevice_ = nullptr;
    }

private:
    class tPrimary final : public iBusInterruptResolver {
    public:
        explicit tPrimary(nQVVOR3100::iVOR3InterruptManager& manager) : manager_(manager) {}
        bool handleBusInterrupt(void*) override { return manager_.claimInterrupt(); }

    private:
        nQVVOR3100::iVOR3InterruptManager& manager_;
    };
    class tSecondary final : public iBusInterruptResolver {
    public:
        tSecondary(nQVVOR3100::iVOR3InterruptManager& manager, nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters& bridge)
            : manager_(manager), bridge_(bridge)
        {
        }
        bool handleBusInterrupt(void*) override
        {
            manager_.serviceInterrupt();
            nQVRSK100_memoryWrite32(reinterpret_cast<volatile void*>(bridge_.base + 0x5C), 2);
            return true;
        }

    private:
        nQVVOR3100::iVOR3InterruptManager& manager_;
        nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters& bridge_;
    };

    tPrimary primary_;
    tSecondary secondary_;
    iBusDevice* busDevice_ = nullptr;
    void* handle_ = nullptr;
};

// One handler of each kind; each call is noted as "push", "io <line>" or
// "dma <cause>", in order. The pushed area's first 64 bytes are kept.
class tNotingHandlers final : public nQVVOR3100::iHollinStatusPushInterruptHandler,
                              public nQVVOR3100::iHollinIOInterruptHandler,
                              public nQVVOR3100::iHollinDMAInterruptHandler {
public:
    int handleStatusPushInterrupt(unsigned char* area) override
    {
        calls.push_back("push");
        lastArea = area;
        std::memcpy(lastPushed, area, sizeof lastPushed);
        return 0;
    }
    void handleIOInterrupt(uint32_t line) override { calls.push_back("io " + std::to_string(line)); }
    void handleDMAInterrupt(uint32_t cause) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "dma 0x%08x", cause);
        calls.push_back(text);
    }

    std::vector<std::string> calls;
    unsigned char* lastArea = nullptr;
    unsigned char lastPushed[64] = {};
};

} // namespace nTestSupport
