#pragma once
// The bridge's interrupt control with its status ring: a small host buffer
// into which the bridge writes the causes of each interrupt as cause words,
// and behind which the controller chips push their interrupt status records.
// Deferred-level calls (dequeue, rearm) run under the interrupt manager's
// service lock; the claim runs at interrupt level without a lock.

#include "qvmirl/protons/Hollin/hollinCauseWord.h"
#include "qvmirl/protons/Hollin/tHollinInterruptManager.h"
#include "qvmirl/protons/dma/tDMAConfiguration.h"
#include "qvmirl/protons/dma/tDirectDMAMap.h"
#include "qvmirl/protons/dma/tPageList.h"
#include "qvmirl/quarks/tStatus.h"

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

class tHollinInterruptManagerISP final : public tHollinInterruptManager {
public:
    // Ring registers.
    static constexpr uint64_t kRingControl = 0x3B4;
    static constexpr uint64_t kRingAddress = 0x3B8;
    static constexpr uint64_t kRingStateFirst = 0x3C0;
    static constexpr unsigned kRingStateCount = 8;
    static constexpr uint32_t kRingEnable = 0x10000;
    static constexpr unsigned kCauseEntriesShift = 10;

    tHollinInterruptManagerISP(tHollinBridgeRegisters* bridgeRegisters, tDMAConfiguration* configuration,
                               uint32_t statusQuadwords, uint32_t ringQuadwords, bool platformFlag,
                               nQVMIRLS100::tStatus& status);
    ~tHollinInterruptManagerISP() override;

    void deactivate() override;
    void reactivate() override;
    bool claimInterrupt() override;
    uint32_t dequeueInterrupt() override;
    void rearm() override;

    // Where the controllers' pushed status records begin: right behind the
    // cause words. Null when the ring has no kernel mapping.
    unsigned char* pushedStatusArea() const
    {
        return ringAddress_ != nullptr ? ringAddress_ + 4 * causeEntries_ : nullptr;
    }
    unsigned char* ringAddress() const { return ringAddress_; }
    uint32_t causeEntries() const { return causeEntries_; }
    uint32_t ringIndex() const { return ringIndex_; }
    bool armed() const { return armed_; }
    const tPageList& ringPageList() const { return ringPageList_; }

private:
    void mapRing(uint64_t size, nQVMIRLS100::tStatus& status);
    void armRing();
    void disarmRing();
    volatile uint32_t* causeWords() const { return reinterpret_cast<volatile uint32_t*>(ringAddress_); }

    tPageList ringPageList_;
    tDirectDMAMap ringMap_;
    unsigned char* ringAddress_;
    uint32_t causeEntries_;
    uint32_t ringIndex_;
    bool armed_;
};

} // namespace nQVMERLR100::nQVMIRL000
