/*
 * Routes bridge interrupts to registered handlers: one status-push handler, one DMA handler per
 * bridge channel and one handler per IO line. Attach and detach hold registrationMutex_, store the
 * handler atomically and then enable or disable its source. enabledSources_ and ioLineMask_ decide
 * whether the bridge's interrupt control is unmasked. serviceInterrupt holds serviceLock_ for the
 * whole pass. During the pass it hands over the pushed status, drains queued causes until one
 * lacks the follows bit, then rearms and masks again when interruptWanted_ is false.
 */
#include "qvvor3/tVOR3InterruptManager.h"

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/protons/Hollin/hollinCauseWord.h"
#include "qvmirl/quarks/synchronization/tAutoLock.h"
#include "qvmirl/quarks/synchronization/tAutoSpinLock.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/tStatusWrangler.h"

namespace nQVVOR3100 {

using nQVMERLR100::nQVMIRL000::tAutoLock;
using nQVMERLR100::nQVMIRL000::tAutoSpinLock;
using nQVMERLR100::nQVMIRL000::tHollinInterruptManager;
using nQVMERLR100::nQVMIRL000::kCauseDMA;
using nQVMERLR100::nQVMIRL000::kCauseDMAChannelMask;
using nQVMERLR100::nQVMIRL000::kCauseFollows;
using nQVMERLR100::nQVMIRL000::kCauseIOLine0;
using nQVMERLR100::nQVMIRL000::kCauseIOLine1;

namespace {
// This is the source tag for the report sites below. Each failure path reports at its own site.
constexpr const char* kSource = "qvvor3/tVOR3InterruptManager";
constexpr struct {
    nQVTRAW100::tReportSite serviceLockNotCreated{kSource, 38};
    nQVTRAW100::tReportSite tooManyDMAChannels{kSource, 49};
    nQVTRAW100::tReportSite attachDMAChannelBeyondTable{kSource, 128};
    nQVTRAW100::tReportSite detachDMAChannelBeyondTable{kSource, 140};
    nQVTRAW100::tReportSite attachIOLineBeyondTwo{kSource, 153};
    nQVTRAW100::tReportSite detachIOLineBeyondTwo{kSource, 169};
} kSites;

// Source bit 0 belongs to the status push, so DMA sources start at bit 1.
constexpr uint32_t kStatusPushSource = 0x1;
constexpr uint32_t kIOLines = 2;

// Channel 0 gives 0x2 and channel 3 gives 0x10. The +1 shift leaves bit 0 to the status push.
uint32_t dmaSource(uint32_t channel) { return 1U << (channel + 1); }
} // namespace

// Memory comes from the platform allocator. Because this operator new is noexcept, a null result
// makes the new-expression yield null without running the constructor.
void* tVOR3InterruptManager::operator new(std::size_t size) noexcept { return nQVRSK100_malloc(size); }

void tVOR3InterruptManager::operator delete(void* memory) noexcept { nQVRSK100_free(memory); }

tVOR3InterruptManager::tVOR3InterruptManager(nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters,
                                             nQVMERLR100::nQVMIRL000::tDMAConfiguration* configuration,
                                             uint32_t statusQuadwords, uint32_t ringQuadwords, bool platformFlag,
                                             uint32_t dmaChannelCount, nQVTRAW100::tStatus2* status)
    : platformStatus_(nQVMIRLS100::makeShortStatus()),
      bridgeManager_(bridgeRegisters, configuration, statusQuadwords, ringQuadwords, platformFlag, platformStatus_),
      registrationMutex_(platformStatus_)
{
    // The spin lock is created only when platformStatus_ still holds no error after the bridge
    // manager and mutex have been built.
    if (!platformStatus_.isFatal()) {
        serviceLock_ = nQVRSK100_createSpinLock();
        if (serviceLock_ == nullptr)
            nQVMIRLS100::reportAt(platformStatus_, nQVTRAW100::kPlatformFailure, kSites.serviceLockNotCreated);
    }

    // A null caller status is replaced by a local one. Failures still stop construction but are
    // reported nowhere.
    nQVTRAW100::tStatus2 local;
    nQVTRAW100::tStatus2& caller = status != nullptr ? *status : local;
    // Every platform error, including a spin-lock failure, is folded into the caller's status
    // before any table is built.
    tStatusWrangler::fold(platformStatus_, caller);
    if (caller.isFatal()) return;

    // The channel count comes from the bridge: more channels than the source
    // mask can name would shift past its width.
    if (dmaChannelCount > kMaxDMAChannels) {
        nQVTRAW100::reportAt(caller, nQVTRAW100::kBadArgument, kSites.tooManyDMAChannels);
        return;
    }
    // A failed reserve leaves the table empty, so every later DMA attach or detach reports a bad
    // argument.
    if (!dmaHandlers_.reserve(dmaChannelCount, caller)) return;
    // Each channel gets a null slot, so size() equals the channel count and attach, detach and
    // service can all bound-check against it.
    for (uint32_t channel = 0; channel < dmaChannelCount; ++channel) dmaHandlers_.append(nullptr, caller);
}

tVOR3InterruptManager::~tVOR3InterruptManager()
{
    // Construction stops creating at its first failure; the mutex goes with
    // its member.
    if (serviceLock_ != nullptr) nQVRSK100_destroySpinLock(serviceLock_);
    serviceLock_ = nullptr;
}

// The caller holds the service lock.
void tVOR3InterruptManager::writeControl(uint32_t value)
{
    bridgeManager_.writeInterruptControl(value);
    // Only the unmask word marks the interrupt as wanted. serviceInterrupt reads this after rearm
    // to decide whether to mask again.
    interruptWanted_ = value == tHollinInterruptManager::kUnmask;
}

void tVOR3InterruptManager::enableSources(uint32_t bits)
{
    enabledSources_ |= bits;
    // When nothing is enabled and nothing is being added, no hardware is touched. Otherwise the
    // control is unmasked again, even if it already was.
    if (enabledSources_ == 0) return;
    tAutoSpinLock guard(serviceLock_);
    writeControl(tHollinInterruptManager::kUnmask);
}

// The slot is cleared after its source is off and under the service lock: a
// service holds that lock throughout, so once it is given back no service can
// still call the old handler, and the caller may destroy it.
template <typename tClearSlot>
void tVOR3InterruptManager::disableSourcesAndClear(uint32_t bits, tClearSlot clearSlot)
{
    tAutoSpinLock guard(serviceLock_);
    // The control is masked only when no other source and no IO line would remain. Example:
    // detaching DMA channel 0 (0x2) with no IO lines masks when 0x2 was the only source, but not
    // while the status push (0x1) is still on.
    if ((enabledSources_ & ~bits) == 0 && ioLineMask_ == 0) writeControl(tHollinInterruptManager::kMask);
    enabledSources_ &= ~bits;
    clearSlot();
}

uint32_t tVOR3InterruptManager::ioLineBit(uint32_t line)
{
    return line == 0 ? tHollinInterruptManager::kIOLine0 : tHollinInterruptManager::kIOLine1;
}

void tVOR3InterruptManager::attachStatusPushHandler(iHollinStatusPushInterruptHandler* handler,
                                                    nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tAutoLock<tMIRLMutex> registration(&registrationMutex_);
    // The handler is stored before its source is enabled, so a service raised by that source finds
    // the handler in place.
    statusPushHandler_.store(handler, std::memory_order_release);
    enableSources(kStatusPushSource);
}

void tVOR3InterruptManager::detachStatusPushHandler(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tAutoLock<tMIRLMutex> registration(&registrationMutex_);
    disableSourcesAndClear(kStatusPushSource, [this] { statusPushHandler_.store(nullptr, std::memory_order_release); });
}

void tVOR3InterruptManager::attachDMAHandler(iHollinDMAInterruptHandler* handler, uint32_t channel,
                                             nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (channel >= dmaHandlers_.size()) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.attachDMAChannelBeyondTable);
        return;
    }
    tAutoLock<tMIRLMutex> registration(&registrationMutex_);
    std::atomic_ref<iHollinDMAInterruptHandler*>(dmaHandlers_[channel]).store(handler, std::memory_order_release);
    enableSources(dmaSource(channel));
}

void tVOR3InterruptManager::detachDMAHandler(uint32_t channel, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (channel >= dmaHandlers_.size()) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.detachDMAChannelBeyondTable);
        return;
    }
    tAutoLock<tMIRLMutex> registration(&registrationMutex_);
    disableSourcesAndClear(dmaSource(channel), [this, channel] {
        std::atomic_ref<iHollinDMAInterruptHandler*>(dmaHandlers_[channel]).store(nullptr, std::memory_order_release);
    });
}

void tVOR3InterruptManager::attachIOHandler(iHollinIOInterruptHandler* handler, uint32_t line,
                                            nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (line >= kIOLines) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.attachIOLineBeyondTwo);
        return;
    }
    tAutoLock<tMIRLMutex> registration(&registrationMutex_);
    ioHandlers_[line].store(handler, std::memory_order_release);
    // The mask accumulates the lines already attached, and configureInterrupts receives the whole
    // set.
    ioLineMask_ |= ioLineBit(line);
    tAutoSpinLock guard(serviceLock_);
    bridgeManager_.configureInterrupts(ioLineMask_);
    interruptWanted_ = true;
}

void tVOR3InterruptManager::detachIOHandler(uint32_t line, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (line >= kIOLines) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.detachIOLineBeyondTwo);
        return;
    }
    tAutoLock<tMIRLMutex> registration(&registrationMutex_);
    // The mask without this line is computed first. It is stored into ioLineMask_ only after the
    // bridge and the slot are updated.
    const uint32_t mask = ioLineMask_ & ~ioLineBit(line);
    {
        tAutoSpinLock guard(serviceLock_);
        bridgeManager_.configureInterrupts(mask);
        // With no line left the control word switched the interrupt off; the
        // other sources still want it.
        if (mask == 0 && enabledSources_ != 0)
            bridgeManager_.writeInterruptControl(tHollinInterruptManager::kUnmask);
        interruptWanted_ = mask != 0 || enabledSources_ != 0;
        // Cleared under the lock, as the other slots are.
        ioHandlers_[line].store(nullptr, std::memory_order_release);
    }
    // This update happens outside the spin lock but still under registrationMutex_, which every
    // writer of ioLineMask_ holds.
    ioLineMask_ = mask;
}

// The bridge's answer is passed straight through; no manager state changes here.
bool tVOR3InterruptManager::claimInterrupt() { return bridgeManager_.claimInterrupt(); }

void tVOR3InterruptManager::serveDMACause(uint32_t cause)
{
    // A garbled word may name a channel the bridge does not have.
    const uint32_t channel = cause & kCauseDMAChannelMask;
    if (channel >= dmaHandlers_.size()) return;
    // A cause may still be in flight when its handler has just been detached.
    iHollinDMAInterruptHandler* handler =
        std::atomic_ref<iHollinDMAInterruptHandler*>(dmaHandlers_[channel]).load(std::memory_order_acquire);
    if (handler != nullptr) handler->handleDMAInterrupt(cause);
}

void tVOR3InterruptManager::serveIOLine(uint32_t line)
{
    // line is only 0 or 1 here, since serviceInterrupt passes nothing else.
    iHollinIOInterruptHandler* handler = ioHandlers_[line].load(std::memory_order_acquire);
    if (handler != nullptr) handler->handleIOInterrupt(line);
}

void tVOR3InterruptManager::serviceInterrupt()
{
    // The lock is held across every handler call, so handlers run with serviceLock_ taken and
    // attach or detach waits for the pass to end.
    tAutoSpinLock guard(serviceLock_);

    // Every service hands over the pushed status, whether or not a chip pushed.
    iHollinStatusPushInterruptHandler* statusPush = statusPushHandler_.load(std::memory_order_acquire);
    unsigned char* area = bridgeManager_.pushedStatusArea();
    if (statusPush != nullptr && area != nullptr) statusPush->handleStatusPushInterrupt(area);

    uint32_t cause = 0;
    // At least one cause is dequeued per service, and the loop continues while each word has
    // kCauseFollows set.
    do {
        cause = bridgeManager_.dequeueInterrupt();
        // A DMA cause is served alone: any IO-line bits in the same word are not checked.
        if ((cause & kCauseDMA) != 0) {
            serveDMACause(cause);
        } else {
            if ((cause & kCauseIOLine0) != 0) serveIOLine(0);
            if ((cause & kCauseIOLine1) != 0) serveIOLine(1);
        }
    } while ((cause & kCauseFollows) != 0);

    // Rearming happens only after the queue has drained to a word without the follows bit.
    bridgeManager_.rearm();
    // The re-arm unmasks; a detach since the claim wanted the interrupt off.
    if (!interruptWanted_) bridgeManager_.writeInterruptControl(tHollinInterruptManager::kMask);
}

} // namespace nQVVOR3100
