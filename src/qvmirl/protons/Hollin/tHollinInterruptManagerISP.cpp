/*
 * Serves cause words from a ring in host memory that the bridge writes by DMA, instead of from the
 * cause register. Construction allocates a buffer of status plus ring quadwords, maps it into the
 * kernel, zeroes it, loads it into a DMA map and arms the ring registers; the destructor undoes
 * these steps in reverse. At interrupt time claimInterrupt tests the control register and
 * dequeueInterrupt reads cause words from index 0. rearm clears word 0 and re-arms the ring with
 * the interrupt unmasked.
 */
#include "qvmirl/protons/Hollin/tHollinInterruptManagerISP.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/protons/dma/deviceFences.h"


namespace nQVMERLR100::nQVMIRL000 {

namespace {
constexpr const char* kSource = "qvmirl/protons/Hollin/tHollinInterruptManagerISP";
constexpr struct {
    nQVTRAW100::tReportSite ringNotMapped{kSource, 62};
} kSites;

constexpr uint32_t kRingAllocationFlags = 4;
constexpr uint64_t kRingGranularity = 8;
constexpr uint64_t kQuadword = 8;
constexpr uint32_t kClaimPending = 0x80000000;
constexpr uint32_t kClaimRingBusy = 0x1;
} // namespace

tHollinInterruptManagerISP::tHollinInterruptManagerISP(tHollinBridgeRegisters* bridgeRegisters,
                                                       tDMAConfiguration* configuration, uint32_t statusQuadwords,
                                                       uint32_t ringQuadwords, bool platformFlag,
                                                       nQVMIRLS100::tStatus& status)
    : tHollinInterruptManager(bridgeRegisters, platformFlag),
      ringPageList_{},
      ringMap_(configuration, status),
      ringAddress_(nullptr),
      causeEntries_(2 * ringQuadwords),
      ringIndex_(0),
      armed_(false)
{
    // Example: 2 status and 4 ring quadwords make a 48-byte buffer.
    const uint64_t size = (static_cast<uint64_t>(statusQuadwords) + ringQuadwords) * kQuadword;
    configuration->allocateDMABuffer(ringPageList_, size, kRingAllocationFlags, status, kRingGranularity);
    mapRing(size, status);
    // Each step runs only while status stays non-fatal: mapRing checks on its own and load is
    // guarded here. After a failure the ring is never armed, so armed_ stays false and the
    // destructor skips disarmRing.
    if (!status.isFatal()) ringMap_.load(ringPageList_, 0, size, tDMAMapCore::kDeviceToHost, status);
    if (status.isFatal()) return;
    ringMap_.prepareForDMA();
    armRing();
}

tHollinInterruptManagerISP::~tHollinInterruptManagerISP()
{
    if (armed_) disarmRing();
    ringMap_.unload();
    if (ringAddress_ != nullptr) {
        // Unmap what mapToKernel returned, not the data address within it.
        const uint64_t inPage = ringPageList_.offset % nQVRSK100_getPageSize();
        nQVRSK220_tPageList_unmapFromKernel(ringPageList_.handle, ringAddress_ - inPage);
        ringAddress_ = nullptr;
    }
    ringMap_.configuration()->freeDMABuffer(ringPageList_);
    ringMap_.release();
    ringPageList_ = tPageList{};
}

void tHollinInterruptManagerISP::mapRing(uint64_t size, nQVMIRLS100::tStatus& status)
{
    if (status.isFatal()) return;
    const uint64_t pageSize = nQVRSK100_getPageSize();
    const uint64_t inPage = ringPageList_.offset % pageSize;
    // Pages spanned, rounded up. With 4096-byte pages, 200 bytes starting 4000 bytes into a page
    // give (4095 + 200 + 4000) / 4096 = 2.
    const uint64_t pages = (pageSize - 1 + size + inPage) / pageSize;
    void* mapping = nQVRSK220_tPageList_mapToKernel(ringPageList_.handle, ringPageList_.offset / pageSize, pages);
    if (mapping == nullptr) {
        nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.ringNotMapped);
        ringAddress_ = nullptr;
        return;
    }
    ringAddress_ = static_cast<unsigned char*>(mapping) + inPage;
    // Fresh pages hold whatever was there before: a stale cause word or pushed
    // status word would be served by the first interrupt.
    nQVRSK240_memSet(ringAddress_, 0, size);
}

void tHollinInterruptManagerISP::armRing()
{
    ringIndex_ = 0;
    ringMap_.resetSGLIterator();
    // The ring control goes to 0 first, so the ring is off while its state registers and address
    // are rewritten.
    writeRegister32(kRingControl, 0);
    for (unsigned i = 0; i < kRingStateCount; ++i) writeRegister64(kRingStateFirst + i * kQuadword, 0);
    writeRegister64(kRingAddress, ringMap_.getNextSGLSegment().address);
    // The status area is the buffer less 4 bytes per cause entry; 48 loaded bytes with 8 entries
    // leave 16.
    const uint64_t statusBytes = ringMap_.loadedSize() - 4 * causeEntries_;
    writeRegister32(kRingControl,
                    (causeEntries_ << kCauseEntriesShift) | static_cast<uint32_t>(statusBytes) | kRingEnable);
    writeInterruptControl(kArmRing);
    armed_ = true;
}

void tHollinInterruptManagerISP::disarmRing()
{
    writeRegister32(kRingControl, 0);
    (void)readRegister32(kRingControl);
}

void tHollinInterruptManagerISP::deactivate()
{
    writeInterruptControl(kMask);
    disarmRing();
}

void tHollinInterruptManagerISP::reactivate()
{
    writeInterruptControl(kDisabledControlWord);
    armRing();
}

bool tHollinInterruptManagerISP::claimInterrupt()
{
    if (platformFlag_) return true;
    const uint32_t control = readRegister32(kInterruptControl);
    // Unlike the base class, this tests the control register. It claims only when the pending bit
    // is set and the ring-busy bit is clear.
    if ((control & kClaimPending) == 0 || (control & kClaimRingBusy) != 0) return false;
    writeInterruptControl(kMask);
    return true;
}

uint32_t tHollinInterruptManagerISP::dequeueInterrupt()
{
    // Past the last entry, or with no mapping, this returns 0, the same empty answer as the base
    // class.
    if (ringIndex_ >= causeEntries_ || ringAddress_ == nullptr) return 0;
    if (ringIndex_ == 0) {
        // The whole loaded ring is completed for the CPU once per interrupt, on the first read,
        // not once per word.
        ringMap_.completeDMA(ringMap_.loadedSize());
        // Every later read of the ring must see what the device wrote.
        deviceLoadFence();
    }
    return causeWords()[ringIndex_++];
}

void tHollinInterruptManagerISP::rearm()
{
    ringMap_.prepareForDMA();
    ringIndex_ = 0;
    // The reader stops at the first word without the follow bit, so clearing
    // word 0 hides every older word behind it.
    if (ringAddress_ != nullptr) causeWords()[0] = 0;
    // One write both unmasks and re-arms the ring. Unlike the base rearm, it is written even when
    // platformFlag_ is set.
    writeInterruptControl(kUnmaskAndArmRing);
}

} // namespace nQVMERLR100::nQVMIRL000
