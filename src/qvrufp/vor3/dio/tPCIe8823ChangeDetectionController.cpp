/*
 * Waits for change-detection events on two controllers, whose status-push engines copy each
 * controller's latched port lines, latched function lines and change-detection status into a group
 * headed by a count that takeSnapshot expects to advance by one, modulo 256, per copy. reset sets
 * the groups up and records each starting header. wait then blocks on the event, or polls, until
 * either header differs from the last one seen, and readSample packs both controllers into one
 * record. Overflows and missed copies raise flags that clearOverflow reads and resets, and abort
 * makes readSample refuse.
 */
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionController.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include <cstring>

namespace nQVMERLP100 {

using nQVTRAW100::tStatus2;

namespace {
constexpr const char* kSource = "qvrufp/vor3/dio/tPCIe8823ChangeDetectionController";
constexpr struct {
    nQVTRAW100::tReportSite badWaitMode{kSource, 268};
    nQVTRAW100::tReportSite eventTimedOut{kSource, 399};
    nQVTRAW100::tReportSite spinTimedOut{kSource, 437};
    nQVTRAW100::tReportSite sleepTimedOut{kSource, 476};
    nQVTRAW100::tReportSite yieldTimedOut{kSource, 514};
    nQVTRAW100::tReportSite snapshotTimedOut{kSource, 544};
    nQVTRAW100::tReportSite copyStuck{kSource, 550};
} kSites;

// Controller addresses of the three pushed registers: the digital-input block
// (0x530) plus the latched port lines, the latched function lines and the
// change-detection status.
constexpr uint32_t kLatchedPortLines = 0x544;
constexpr uint32_t kLatchedFunctionLines = 0x548;
constexpr uint32_t kChangeDetectionStatus = 0x540;
// Tested in word 4 of each copy, the pushed change-detection status.
constexpr uint32_t kOverflowBit = 1U << 1;
// Written to the change-detection interrupt register: 2 clears an overflow, 1
// acknowledges the event.
constexpr uint32_t kClearOverflow = 2;
constexpr uint32_t kAcknowledgeEvent = 1;

// Least significant byte first: 0x11223344 becomes 44 33 22 11.
void putU32(uint8_t* bytes, uint32_t value)
{
    for (unsigned i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
void putU16(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}
} // namespace

// Offsets are looked up once per controller into a local status, so a failed lookup cannot fail
// construction; a null helper, map or trigger block leaves that offset at its default.
tPCIe8823ChangeDetectionController::tPCIe8823ChangeDetectionController(
    nQVVOR3100::tStatusPushMemoryManager* manager0, nQVVOR3100::tStatusPushMemoryManager* manager1,
    nQVVOR3100::tVOR3DIHelper* helper0, nQVVOR3100::tVOR3DIHelper* helper1, nQVVOR3100::tTriggers* triggers0,
    nQVVOR3100::tTriggers* triggers1, iSync* event)
    : managers_{manager0, manager1}, helpers_{helper0, helper1}, triggers_{triggers0, triggers1}, event_(event)
{
    for (uint32_t chip = 0; chip < 2; ++chip) {
        tStatus2 local;
        if (helpers_[chip] != nullptr && helpers_[chip]->map != nullptr) {
            irqOffset_[chip] = helpers_[chip]->map->addressFor(nQVVOR3100::tDI::kDI_ChangeDetectIRQ_Register, &local);
            staticInputOffset_[chip] =
                helpers_[chip]->map->addressFor(nQVVOR3100::tDI::kStatic_Digital_Input_Register, &local);
        }
        if (triggers_[chip] != nullptr)
            functionInputOffset_[chip] = triggers_[chip]->addressFor(nQVVOR3100::tTriggers::kKOL_DI_Register, &local);
    }
}

void tPCIe8823ChangeDetectionController::reset(tStatus2& status)
{
    if (status.isFatal()) return;
    // Flags from an earlier run are cleared before the groups are rebuilt, so an old overflow or
    // missed copy is not reported again.
    abort_.store(0, std::memory_order_release);
    lastHeader_[0].store(0, std::memory_order_relaxed);
    lastHeader_[1].store(0, std::memory_order_relaxed);
    overflow_.store(0, std::memory_order_relaxed);
    missed_.store(0, std::memory_order_relaxed);
    // Each step runs for both managers before the next begins, so neither engine is enabled before
    // both groups are filled.
    for (nQVVOR3100::tStatusPushMemoryManager* manager : managers_) {
        manager->addEntry(kGroup, 3, kLatchedPortLines, status);
        manager->addEntry(kGroup, 2, kLatchedFunctionLines, status);
        manager->addEntry(kGroup, 3, kChangeDetectionStatus, status);
        manager->addEntry(kGroup, 0, 0, status);
    }
    for (nQVVOR3100::tStatusPushMemoryManager* manager : managers_) manager->fillGroup(kGroup, 0, status);
    for (nQVVOR3100::tStatusPushMemoryManager* manager : managers_) manager->enableGroup(kGroup, status);
    if (status.isFatal()) return;
    // An engine may copy the group as it starts it, before any event: that
    // copy is no change, and counting from it keeps the first event's copy
    // from looking like one that was missed.
    for (uint32_t chip = 0; chip < 2; ++chip) {
        tSnapshot start;
        if (managers_[chip]->readSnapshotOf(kGroup, start, status))
            lastHeader_[chip].store(start[0], std::memory_order_relaxed);
    }
    // stopped_ is cleared only when every step succeeded, so a failed reset leaves it as it was.
    if (status.isNotFatal()) stopped_.store(0, std::memory_order_release);
}

void tPCIe8823ChangeDetectionController::stop(tStatus2& status)
{
    // A second stop does nothing; the flag is set before the groups are disabled and stays set
    // even if disabling fails.
    if (status.isFatal() || isStopped()) return;
    stopped_.store(1, std::memory_order_release);
    managers_[0]->disableGroup(kGroup, status);
    managers_[1]->disableGroup(kGroup, status);
}

// Only raises the flag; readSample checks it both before and after waiting.
void tPCIe8823ChangeDetectionController::abort() { abort_.store(1, std::memory_order_release); }

bool tPCIe8823ChangeDetectionController::clearOverflow()
{
    // A missed copy lost change events just as an overflow did.
    const uint32_t overflow = overflow_.exchange(0, std::memory_order_acq_rel);
    // Both flags are exchanged in separate statements, so one call resets both and each loss is
    // answered true once.
    const uint32_t missed = missed_.exchange(0, std::memory_order_acq_rel);
    return overflow != 0 || missed != 0;
}

bool tPCIe8823ChangeDetectionController::deadlinePassed()
{
    if (activeTimer_ == nullptr) return false;
    int32_t local = 0;
    // With no deadline it never passes; with one, it passes at zero remaining time.
    return activeTimer_->getRemainingTime(3, &local) == 0;
}

uint32_t tPCIe8823ChangeDetectionController::readSnapshot(nQVVOR3100::tStatusPushMemoryManager* manager,
                                                          tSnapshot& dst, tTimeout* timer, tStatus2& status)
{
    if (status.isFatal()) return kNoHeader;
    auto remainingIsZero = [timer] {
        int32_t local = 0;
        return timer != nullptr && timer->getRemainingTime(3, &local) == 0;
    };
    // expired is sampled before each attempt: a copy read once the deadline had passed still ends
    // in the timed-wait report, while one read before it is returned, or dropped as kNoHeader when
    // the wait has been ended.
    bool expired = remainingIsZero();
    for (uint32_t attempt = 0;; ++attempt) {
        if (manager->readSnapshotOf(kGroup, dst, status)) {
            if (expired) break;
            return endsWait() ? kNoHeader : dst[0];
        }
        // A failed read is retried only while the status holds no fatal error and the wait has not
        // been ended.
        if (status.isFatal() || (!expired && endsWait())) return kNoHeader;
        if (expired) break;
        // Without a deadline a copy that never completes would hold the
        // caller here for ever, at deferred level too.
        if (timer == nullptr && attempt >= kTornCopyRetries) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.copyStuck);
            return kNoHeader;
        }
        expired = remainingIsZero();
    }
    nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, kSites.snapshotTimedOut);
    return kNoHeader;
}

bool tPCIe8823ChangeDetectionController::readSnapshotsWithRetries(tSnapshot& snap0, tSnapshot& snap1, uint32_t timeout,
                                                                   tStatus2& status)
{
    if (status.isFatal()) return false;
    if (timeout == kNoTimeout) return readBoth(snap0, snap1, nullptr, status);
    int32_t local = 0;
    // One deadline covers both reads, so the second has only what the first left of it.
    tTimeout deadline(timeout, 3, 1, &local);
    return readBoth(snap0, snap1, &deadline, status);
}

bool tPCIe8823ChangeDetectionController::readBoth(tSnapshot& snap0, tSnapshot& snap1, tTimeout* timer,
                                                  tStatus2& status)
{
    // Both reads run even when the first fails; a fatal status from the first makes the second
    // return at once, and both copies must succeed.
    const bool first = readSnapshot(managers_[0], snap0, timer, status) != kNoHeader;
    const bool second = readSnapshot(managers_[1], snap1, timer, status) != kNoHeader;
    return first && second && status.isNotFatal();
}

bool tPCIe8823ChangeDetectionController::headersChanged(const uint32_t* snap0, const uint32_t* snap1) const
{
    return snap0[0] != lastHeader_[0].load(std::memory_order_relaxed) ||
           snap1[0] != lastHeader_[1].load(std::memory_order_relaxed);
}

bool tPCIe8823ChangeDetectionController::waitForEvent(uint32_t* snap0, uint32_t* snap1, tStatus2& status)
{
    while (!endsWait() && status.isNotFatal()) {
        // The event wait is bounded by the deadline's remaining time, capped at kWaitForever - 1
        // so that a long remainder is not taken as waiting for ever.
        uint32_t forHow = iSync::kWaitForever;
        if (activeTimer_ != nullptr) {
            int32_t local = 0;
            const uint64_t remaining = activeTimer_->getRemainingTime(3, &local);
            forHow = remaining >= iSync::kWaitForever ? iSync::kWaitForever - 1 : static_cast<uint32_t>(remaining);
        }
        const bool signalled = event_->acquire(forHow) != 0;
        tSnapshot copy0;
        tSnapshot copy1;
        // Copies are read even when the acquire timed out, but the loop then breaks before they
        // are used, leaving snap0 and snap1 as they were.
        const bool whole = readSnapshot(managers_[0], copy0, activeTimer_, status) != kNoHeader &&
                           readSnapshot(managers_[1], copy1, activeTimer_, status) != kNoHeader;
        if (!signalled) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, kSites.eventTimedOut);
            break;
        }
        // A signal whose copies show no new header, or copies that could not be read whole, loops
        // back to wait again.
        if (whole) {
            std::memcpy(snap0, copy0, sizeof copy0);
            std::memcpy(snap1, copy1, sizeof copy1);
            if (headersChanged(snap0, snap1)) break;
        }
    }
    return true;
}

bool tPCIe8823ChangeDetectionController::spin(uint32_t* snap0, uint32_t* snap1, uint32_t mode, tStatus2& status)
{
    // Mode 1 spins, 2 yields after each read and 3 sleeps for sleepTime_; each mode reports a
    // timeout at its own site.
    const nQVTRAW100::tReportSite& site =
        mode == 1 ? kSites.spinTimedOut : mode == 2 ? kSites.yieldTimedOut : kSites.sleepTimedOut;
    if (deadlinePassed()) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, site);
        return false;
    }
    for (;;) {
        if (endsWait() || status.isFatal()) return false;
        tSnapshot copy0;
        tSnapshot copy1;
        const bool whole = readSnapshot(managers_[0], copy0, activeTimer_, status) != kNoHeader &&
                           readSnapshot(managers_[1], copy1, activeTimer_, status) != kNoHeader;
        if (mode == 2) tThreadUtility::yield(nullptr, nullptr);
        if (mode == 3) tThreadUtility::sleep(sleepTime_);
        // The deadline is checked after the read and the pause, so the last copy is still stored
        // and judged, and a change found then is returned along with the timeout report.
        const bool expired = deadlinePassed();
        bool changed = false;
        if (whole) {
            std::memcpy(snap0, copy0, sizeof copy0);
            std::memcpy(snap1, copy1, sizeof copy1);
            changed = headersChanged(snap0, snap1);
        }
        if (expired) nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, site);
        if (changed || expired) return true;
    }
}

bool tPCIe8823ChangeDetectionController::wait(uint32_t* snap0, uint32_t* snap1, uint32_t timeout, tStatus2& status)
{
    if (status.isFatal()) return false;
    // The timer is rebuilt on each call and activeTimer_ points into it only for the wait, so
    // deadlinePassed and readSnapshot see no deadline outside one.
    timeoutTimer_.reset();
    activeTimer_ = nullptr;
    if (timeout != kNoTimeout) {
        int32_t local = 0;
        timeoutTimer_.emplace(timeout, 3, 1, &local);
        activeTimer_ = &*timeoutTimer_;
    }
    // Mode 0 blocks on the event, 1 to 3 poll, and any other value is refused.
    switch (waitMode_) {
    case 0: waitForEvent(snap0, snap1, status); break;
    case 1:
    case 2:
    case 3: spin(snap0, snap1, waitMode_, status); break;
    default: nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.badWaitMode); break;
    }
    activeTimer_ = nullptr;
    // True only when the wait was not ended and no fatal error was reported.
    return !endsWait() && status.isNotFatal();
}

inline void tPCIe8823ChangeDetectionController::takeSnapshot(uint32_t chip, const uint32_t* snap, uint8_t* record,
                                                             tStatus2& status)
{
    const uint32_t header = snap[0];
    const uint32_t last = lastHeader_[chip].load(std::memory_order_relaxed);
    nQVVOR3100::tDI* map = helpers_[chip]->map;
    // A header equal to the last one seen means no new copy for this controller, and its lines are
    // then read live instead.
    const bool fresh = header != last;
    if (fresh) {
        nQVVOR3100::iVOR3BusAccessor* accessor = map->getBusAccessor();
        const uint32_t irq = irqOffset_[chip];
        if ((snap[4] & kOverflowBit) != 0) {
            overflow_.store(1, std::memory_order_release);
            // The overflow is remembered for clearOverflow and cleared on the controller by
            // writing kClearOverflow to its interrupt register.
            accessor->write32(irq, kClearOverflow, &status);
        }
        // When inlineAcknowledge_ is set, the event is acknowledged here too.
        if (inlineAcknowledge_ != 0) accessor->write32(irq, kAcknowledgeEvent, &status);
        // Headers count modulo 256: after 0xFF the next expected is 0x00, and a jump from 5 to 7
        // means a copy was missed.
        if (header != ((last + 1) & 0xFF)) missed_.store(1, std::memory_order_release);
        lastHeader_[chip].store(header, std::memory_order_relaxed);
    }
    uint32_t portLines = 0;
    uint32_t functionLines = 0;
    if (fresh) {
        portLines = snap[2];
        functionLines = snap[3] & 0xFFFF;
    } else {
        // Live values from this call's own reads: the soft copies are shared
        // with readers on other threads.
        portLines = map->getBusAccessor()->read32(staticInputOffset_[chip], &status);
        functionLines = triggers_[chip]->getBusAccessor()->read16(functionInputOffset_[chip], &status);
    }
    // Controller 0 fills bytes 0 to 3 with port lines and 4 to 5 with function lines; controller 1
    // fills 6 to 7 with function lines and 8 to 11 with port lines, twelve bytes in all.
    if (chip == 0) {
        putU32(record + 0, portLines);
        putU16(record + 4, functionLines);
    } else {
        putU16(record + 6, functionLines);
        putU32(record + 8, portLines);
    }
}

void tPCIe8823ChangeDetectionController::buildPortSample(const uint32_t* snap0, const uint32_t* snap1, uint8_t* record,
                                                         tStatus2& status)
{
    if (status.isFatal()) return;
    // New copies of both controllers in one sample: two events, one sample.
    // The other event's sample is lost as surely as a missed copy's is.
    const bool bothFresh = snap0[0] != lastHeader_[0].load(std::memory_order_relaxed) &&
                           snap1[0] != lastHeader_[1].load(std::memory_order_relaxed);
    takeSnapshot(0, snap0, record, status);
    takeSnapshot(1, snap1, record, status);
    if (bothFresh) missed_.store(1, std::memory_order_release);
}

bool tPCIe8823ChangeDetectionController::readSample(uint8_t* record, uint32_t timeout, tStatus2& status)
{
    // An aborted controller refuses before waiting and again after, so an abort during the wait
    // yields no sample.
    if (status.isFatal() || isAborted()) return false;
    uint32_t snap0[kSnapshotWords] = {};
    uint32_t snap1[kSnapshotWords] = {};
    if (!wait(snap0, snap1, timeout, status) || status.isFatal() || isAborted()) return false;
    buildPortSample(snap0, snap1, record, status);
    return status.isNotFatal();
}

} // namespace nQVMERLP100
