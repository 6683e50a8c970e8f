#pragma once
// The bridge's interrupt control, worked from bridge registers alone: masking
// and unmasking the one interrupt, the claim test at interrupt level, the
// cause register and the re-arm.

#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

class tHollinInterruptManager {
public:
    // Bridge registers.
    static constexpr uint64_t kInterruptControl = 0x5C;
    static constexpr uint64_t kInterruptStatus = 0x60;
    static constexpr uint64_t kInterruptCause = 0x68;

    // Single control values.
    static constexpr uint32_t kMask = 0x40000000;
    static constexpr uint32_t kUnmask = 0x80000000;
    static constexpr uint32_t kUnmaskAndArmRing = 0x80000001;
    static constexpr uint32_t kArmRing = 1;
    // The control word of configureInterrupts with no flags: interrupt off.
    static constexpr uint32_t kDisabledControlWord = 0x54000500;

    // Flags of configureInterrupts.
    static constexpr uint32_t kIOLine0 = 0x200;
    static constexpr uint32_t kIOLine1 = 0x800;

    tHollinInterruptManager(tHollinBridgeRegisters* bridgeRegisters, bool platformFlag);
    virtual ~tHollinInterruptManager();
    tHollinInterruptManager(const tHollinInterruptManager&) = delete;
    tHollinInterruptManager& operator=(const tHollinInterruptManager&) = delete;

    virtual void deactivate();
    virtual void reactivate();
    // At interrupt level: whether the interrupt is the bridge's; a claimed
    // interrupt is left masked.
    virtual bool claimInterrupt();
    virtual void configureInterrupts(uint32_t flags);
    // The next cause word; 0 when there is none.
    virtual uint32_t dequeueInterrupt();
    virtual void rearm();

    // The control word that configureInterrupts writes for these flags.
    static uint32_t controlWordFor(uint32_t flags);

    void writeInterruptControl(uint32_t value) { writeRegister32(kInterruptControl, value); }
    bool platformFlag() const { return platformFlag_; }

protected:
    uint32_t readRegister32(uint64_t offset) const;
    void writeRegister32(uint64_t offset, uint32_t value) const;
    // One 64-bit store, not two 32-bit writes.
    void writeRegister64(uint64_t offset, uint64_t value) const;

    tHollinBridgeRegisters* bridgeRegisters_; // not owned
    bool platformFlag_; // the platform takes every interrupt of this device as the bridge's
};

} // namespace nQVMERLR100::nQVMIRL000
