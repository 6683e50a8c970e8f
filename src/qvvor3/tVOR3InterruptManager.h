#pragma once
// The chip library's interrupt manager: owns the bridge's interrupt control
// with its status ring and the handlers that share the bridge's one
// interrupt (the status-push handler, one per IO line, one per DMA channel).
// Registration runs on callers' threads under a recursive mutex; the service
// runs at deferred level under a spin lock, which registration also takes
// around its writes to the bridge's interrupt control register and to clear
// a handler's slot, so that a detach returns only when no service can still
// call the handler. Lock order: registration mutex, then service lock.

#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"
#include "qvmirl/protons/Hollin/tHollinInterruptManagerISP.h"
#include "qvmirl/protons/dma/tDMAConfiguration.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvmirl/quarks/synchronization/tMIRLMutex.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvvor3/iVOR3InterruptManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nQVVOR3100 {

class tVOR3InterruptManager final : public iVOR3InterruptManager {
public:
    // Bit 0 of the enabled-source mask is the status-push handler, bit c + 1
    // DMA channel c: a 32-bit mask has room for 31 channels.
    static constexpr uint32_t kMaxDMAChannels = 31;

    tVOR3InterruptManager(nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters,
                          nQVMERLR100::nQVMIRL000::tDMAConfiguration* configuration, uint32_t statusQuadwords,
                          uint32_t ringQuadwords, bool platformFlag, uint32_t dmaChannelCount,
                          nQVTRAW100::tStatus2* status);
    ~tVOR3InterruptManager() override;
    tVOR3InterruptManager(const tVOR3InterruptManager&) = delete;
    tVOR3InterruptManager& operator=(const tVOR3InterruptManager&) = delete;

    // The manager lives in kernel-layer memory, not in the platform allocator's.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;

    void attachStatusPushHandler(iHollinStatusPushInterruptHandler* handler, nQVTRAW100::tStatus2& status) override;
    void detachStatusPushHandler(nQVTRAW100::tStatus2& status) override;
    void attachIOHandler(iHollinIOInterruptHandler* handler, uint32_t line, nQVTRAW100::tStatus2& status) override;
    void detachIOHandler(uint32_t line, nQVTRAW100::tStatus2& status) override;
    void attachDMAHandler(iHollinDMAInterruptHandler* handler, uint32_t channel,
                          nQVTRAW100::tStatus2& status) override;
    void detachDMAHandler(uint32_t channel, nQVTRAW100::tStatus2& status) override;
    bool claimInterrupt() override;
    void serviceInterrupt() override;

    nQVMERLR100::nQVMIRL000::tHollinInterruptManagerISP& bridgeManager() { return bridgeManager_; }
    uint32_t enabledSources() const { return enabledSources_; }
    uint32_t ioLineMask() const { return ioLineMask_; }
    uint32_t dmaChannelCount() const { return static_cast<uint32_t>(dmaHandlers_.size()); }

private:
    void enableSources(uint32_t bits);
    template <typename tClearSlot>
    void disableSourcesAndClear(uint32_t bits, tClearSlot clearSlot);
    void writeControl(uint32_t value);
    void serveDMACause(uint32_t cause);
    void serveIOLine(uint32_t line);
    static uint32_t ioLineBit(uint32_t line);

    nQVMIRLS100::tStatus platformStatus_;
    // Stored and cleared under the registration mutex, read by the service
    // under the service lock: atomic so that each read sees a whole pointer.
    std::atomic<iHollinStatusPushInterruptHandler*> statusPushHandler_{nullptr};
    std::atomic<iHollinIOInterruptHandler*> ioHandlers_[2]{};
    nQVMIRLS100::tVector<iHollinDMAInterruptHandler*, nQVMIRLS100::tYAVAllocator<4>> dmaHandlers_;
    nQVMERLR100::nQVMIRL000::tHollinInterruptManagerISP bridgeManager_;
    uint32_t ioLineMask_ = 0;
    // Created after the bridge's interrupt control, and only when that was
    // built: a failure leaves a mutex that takes nothing.
    tMIRLMutex registrationMutex_;
    void* serviceLock_ = nullptr;
    uint32_t enabledSources_ = 0;
    // Whether registration last switched the bridge's interrupt on; written
    // and read under the service lock, so that a service claimed before the
    // last detach does not switch it on again with its re-arm.
    bool interruptWanted_ = false;
};

} // namespace nQVVOR3100
