/*
 * Paces each wait on the chip's status-push group. configure picks the wait from
 * settings_.waitMode and caches the group's first data word and trailer from the push-memory
 * manager. start clears the counters and the abort flag, zero-fills the group and enables it.
 * waitForSampleClock runs the chosen wait through wait_, which either watches the trailer's low
 * byte or blocks on the event, then applies the late rule and reads the first data word. Every
 * public call does nothing when status is null or fatal, and abort_ is shared with abortWait on
 * another thread.
 */
#include "qvvor3/tHollinOutputHWTSPController.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/deviceWord.h"

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvvor3/tHollinOutputHWTSPController";
constexpr struct {
    nQVTRAW100::tReportSite lateWarning{kSource, 60};
    nQVTRAW100::tReportSite lateError{kSource, 64};
    nQVTRAW100::tReportSite badWaitMode{kSource, 144};
    nQVTRAW100::tReportSite busyTimeout{kSource, 277};
    nQVTRAW100::tReportSite yieldTimeout{kSource, 328};
    nQVTRAW100::tReportSite eventTimeout{kSource, 384};
    // The pushed words and the wait are known only after configure.
    nQVTRAW100::tReportSite notConfigured{kSource, 0};
} kSites;

// A null status, or one holding an error: the operation does nothing.
bool cannotAct(const nQVTRAW100::tStatus2* status) { return status == nullptr || status->isFatal(); }

uint8_t lowByte(uint32_t word) { return static_cast<uint8_t>(word & 0xFF); }

} // namespace

tHollinOutputHWTSPController::tHollinOutputHWTSPController(tStatusPushMemoryManager* pushMemory, uint32_t pushGroup,
                                                           iSync* event)
    : pushGroup_(pushGroup), pushMemory_(pushMemory), event_(event)
{
}

void tHollinOutputHWTSPController::setTimeout(int32_t timeout, nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    timeout_ = timeout;
    // A null activeTimer_ makes spin skip all timing, so -1 waits without limit.
    activeTimer_ = timeout == -1 ? nullptr : &timer_;
}

void tHollinOutputHWTSPController::abortWait()
{
    // The release store pairs with the acquire loads in spin and waitUsingEvent. The event release
    // wakes a waitUsingEvent already blocked in acquire.
    abort_.store(1, std::memory_order_release);
    if (event_ != nullptr) event_->release(0);
}

void tHollinOutputHWTSPController::configure(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    // Any other mode reports kBadArgument and returns before the words are fetched, so wait_ and
    // the cached words keep whatever they held.
    switch (settings_.waitMode) {
    case 0: wait_ = &tHollinOutputHWTSPController::waitBusy; break;
    case 1: wait_ = &tHollinOutputHWTSPController::waitYield; break;
    case 2: wait_ = &tHollinOutputHWTSPController::waitUsingEvent; break;
    default: nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.badWaitMode); return;
    }
    pushMemory_->addEntry(pushGroup_, 0, 0, *status);
    firstDataWord_ = pushMemory_->getFirstDataWord(pushGroup_, *status);
    trailer_ = pushMemory_->getTrailer(pushGroup_, *status);
}

void tHollinOutputHWTSPController::start(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    // updateCount_ and lastTrailerByte_ restart at 0, so late reporting needs lateThreshold + 1
    // fresh updates after every start.
    updateCount_ = 0;
    abort_.store(0, std::memory_order_release);
    lastTrailerByte_ = 0;
    pushMemory_->fillGroup(pushGroup_, 0, *status);
    pushMemory_->enableGroup(pushGroup_, *status);
}

void tHollinOutputHWTSPController::stop(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    pushMemory_->disableGroup(pushGroup_, *status);
}

bool tHollinOutputHWTSPController::refuseUnlessConfigured(nQVTRAW100::tStatus2* status)
{
    // All three pointers must be set, and only configure sets them.
    if (wait_ != nullptr && firstDataWord_ != nullptr && trailer_ != nullptr) return false;
    nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.notConfigured);
    return true;
}

uint32_t tHollinOutputHWTSPController::getPushedValue(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status) || refuseUnlessConfigured(status)) return 0;
    const uint32_t value = loadDeviceWord(firstDataWord_);
    // The count stops one past the threshold: with 100 it climbs to 101 and stays, which ends the
    // grace period in applyLateRule and cannot overflow.
    if (updateCount_ <= settings_.lateThreshold) ++updateCount_;
    return value;
}

uint32_t tHollinOutputHWTSPController::waitForSampleClock(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status) || refuseUnlessConfigured(status)) return 0;
    return (this->*wait_)(status);
}

tVOR3PageList* tHollinOutputHWTSPController::getPushedStatusWord(uint32_t& byteOffset, nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return nullptr;
    tVOR3PageList* memory = pushMemory_->getMemory(*status);
    byteOffset = pushMemory_->getGroupByteOffset(pushGroup_, *status);
    return memory;
}

void tHollinOutputHWTSPController::applyLateRule(uint32_t entryTrailer, nQVTRAW100::tStatus2* status)
{
    // An update is late when the trailer byte seen at wait entry differs from the byte recorded at
    // the end of the previous wait. For example, last 7 and entry 8 means a push came before the
    // owner began waiting.
    if (lowByte(entryTrailer) == lastTrailerByte_ || status->isFatal() || updateCount_ <= settings_.lateThreshold) {
        return;
    }
    if (settings_.lateAsWarning != 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kSampleClockMissedWarning, kSites.lateWarning);
    } else {
        nQVTRAW100::reportAt(status, nQVTRAW100::kSampleClockMissed, kSites.lateError);
    }
}

uint32_t tHollinOutputHWTSPController::spin(bool yield, uint32_t timeoutLine, nQVTRAW100::tStatus2* status)
{
    // The timer is rearmed from zero on every wait, so timeout_ milliseconds count from this call.
    if (activeTimer_ != nullptr) {
        activeTimer_->startTime = 0;
        activeTimer_->accumulated = 0;
        activeTimer_->started = 0;
        activeTimer_->setTimeout(static_cast<uint64_t>(static_cast<uint32_t>(timeout_)), kTimeUnitMillisecond,
                                 nullptr);
        activeTimer_->start(nullptr);
    }
    // Two back-to-back reads: if they differ, a push landed between them and the wait ends at
    // once.
    const uint32_t entry = loadDeviceWord(trailer_);
    const uint32_t second = loadDeviceWord(trailer_);
    uint32_t seen = second;
    if (lowByte(entry) == lowByte(second)) {
        for (;;) {
            // An abort keeps the byte of the second read and still returns the data word, not 0.
            // abort_ stays set until start, so later waits return at once too.
            if (abort_.load(std::memory_order_acquire) != 0) {
                seen = second;
                break;
            }
            // Time left is sampled before the trailer read, which gives the rule in the comment
            // below.
            const bool timeLeft =
                activeTimer_ == nullptr || activeTimer_->getRemainingTime(kTimeUnitMillisecond, nullptr) != 0;
            if (yield) tThreadUtility::yield(nullptr, nullptr);
            seen = loadDeviceWord(trailer_);
            // A change seen only after the time was used up is still a time-out.
            if (!timeLeft) {
                nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, {kSource, timeoutLine});
                return 0;
            }
            if (lowByte(seen) != lowByte(second)) break;
        }
    }
    applyLateRule(entry, status);
    // The next wait's entry byte is compared with this one.
    lastTrailerByte_ = lowByte(seen);
    return loadDeviceWord(firstDataWord_);
}

uint32_t tHollinOutputHWTSPController::waitBusy(nQVTRAW100::tStatus2* status)
{
    // Only the line number is passed, so the time-out report carries this wait mode's site.
    return spin(false, kSites.busyTimeout.line, status);
}

uint32_t tHollinOutputHWTSPController::waitYield(nQVTRAW100::tStatus2* status)
{
    return spin(true, kSites.yieldTimeout.line, status);
}

uint32_t tHollinOutputHWTSPController::waitUsingEvent(nQVTRAW100::tStatus2* status)
{
    const uint32_t entry = loadDeviceWord(trailer_);
    // Reset comes before the abort check. An abortWait whose release the reset wipes out is still
    // caught by the flag.
    event_->reset();
    if (abort_.load(std::memory_order_acquire) != 0) return 0;
    // -1 maps to iSync::kWaitForever; any other value is passed as milliseconds.
    const uint32_t timeout = timeout_ == -1 ? iSync::kWaitForever : static_cast<uint32_t>(timeout_);
    if (event_->acquire(timeout) == 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, kSites.eventTimeout);
        return 0;
    }
    applyLateRule(entry, status);
    // The trailer is not read again after the wake, so one step is assumed. The uint8_t cast
    // wraps, so an entry byte of 255 gives 0.
    lastTrailerByte_ = static_cast<uint8_t>(lowByte(entry) + 1);
    return loadDeviceWord(firstDataWord_);
}

} // namespace nQVVOR3100
