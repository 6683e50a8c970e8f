#pragma once
// The hardware side of change detection on both controllers: each controller's
// status-push group 6 copies its latched lines and change-detection status to
// host memory at every change event; the controller recognises new copies by
// their header, waits for them in one of four ways, notes overflow and missed
// copies, and turns a pair of copies into the 12-byte record of the 96 lines
// (first controller's port lines, its function lines, the second controller's
// function lines, its port lines; lowest line first).

#include "platformLayer/iSync.h"
#include "platformLayer/timeServices.h"
#include "qvmirl/quarks/timers/tTimerTimeout.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tStatusPushMemoryManager.h"
#include "qvvor3/tTriggers.h"
#include "qvvor3/tVOR3DIHelper.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace nQVMERLP100 {

class tPCIe8823ChangeDetectionController {
public:
    static constexpr uint32_t kGroup = 6;
    static constexpr uint32_t kSnapshotWords = 6;
    static constexpr uint32_t kRecordBytes = 12;
    static constexpr uint32_t kNoTimeout = 0xFFFFFFFF;
    static constexpr uint32_t kNoHeader = 0xFFFFFFFF;
    // Copies of one snapshot tried without a deadline before the engine is
    // taken to be stuck in the middle of a copy.
    static constexpr uint32_t kTornCopyRetries = 1000;

    using tTimeout = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;
    // One controller's copy of group 6.
    using tSnapshot = uint32_t[kSnapshotWords];

    tPCIe8823ChangeDetectionController(nQVVOR3100::tStatusPushMemoryManager* manager0,
                                       nQVVOR3100::tStatusPushMemoryManager* manager1,
                                       nQVVOR3100::tVOR3DIHelper* helper0, nQVVOR3100::tVOR3DIHelper* helper1,
                                       nQVVOR3100::tTriggers* triggers0, nQVVOR3100::tTriggers* triggers1, iSync* event);
    virtual ~tPCIe8823ChangeDetectionController() = default;
    tPCIe8823ChangeDetectionController(const tPCIe8823ChangeDetectionController&) = delete;
    tPCIe8823ChangeDetectionController& operator=(const tPCIe8823ChangeDetectionController&) = delete;

    // Arms group 6 on both controllers and leaves the stopped state.
    void reset(nQVTRAW100::tStatus2& status);
    void stop(nQVTRAW100::tStatus2& status);
    void abort();
    // True, clearing both, when the board reported an overflow, a copy was
    // missed, or one sample took new copies of both controllers since the
    // last call.
    bool clearOverflow();

    // The header of a consistent copy of the manager's group 6 in dst, or
    // 0xFFFFFFFF when none was had in time. A torn copy never reaches dst.
    uint32_t readSnapshot(nQVVOR3100::tStatusPushMemoryManager* manager, tSnapshot& dst, tTimeout* timer,
                          nQVTRAW100::tStatus2& status);
    // True when both copies are consistent.
    bool readSnapshots(tSnapshot& snap0, tSnapshot& snap1, uint32_t timeout, nQVTRAW100::tStatus2& status)
    {
        // The interrupt path's read, without a deadline: both copies whole at
        // the first read is the rule, and needs none of the retrying below.
        if (timeout == kNoTimeout && status.isNotFatal() && managers_[0]->readSnapshotOf(kGroup, snap0, status) &&
            managers_[1]->readSnapshotOf(kGroup, snap1, status))
            return !endsWait();
        return readSnapshotsWithRetries(snap0, snap1, timeout, status);
    }
    bool wait(uint32_t* snap0, uint32_t* snap1, uint32_t timeout, nQVTRAW100::tStatus2& status);
    void buildPortSample(const uint32_t* snap0, const uint32_t* snap1, uint8_t* record, nQVTRAW100::tStatus2& status);
    virtual bool readSample(uint8_t* record, uint32_t timeout, nQVTRAW100::tStatus2& status);

    void setWaitMode(uint32_t mode) { waitMode_ = mode; }
    uint32_t getWaitMode() const { return waitMode_; }
    void setInlineAcknowledge(bool on) { inlineAcknowledge_ = on ? 1 : 0; }
    // The header of the last copy consumed for the controller (0 or 1).
    uint32_t lastHeader(uint32_t chip) const { return lastHeader_[chip & 1].load(std::memory_order_relaxed); }
    bool isStopped() const { return stopped_.load(std::memory_order_acquire) != 0; }
    bool isAborted() const { return abort_.load(std::memory_order_acquire) != 0; }

private:
    bool endsWait() const { return isAborted() || isStopped(); }
    bool readSnapshotsWithRetries(tSnapshot& snap0, tSnapshot& snap1, uint32_t timeout, nQVTRAW100::tStatus2& status);
    bool readBoth(tSnapshot& snap0, tSnapshot& snap1, tTimeout* timer, nQVTRAW100::tStatus2& status);
    bool headersChanged(const uint32_t* snap0, const uint32_t* snap1) const;
    bool waitForEvent(uint32_t* snap0, uint32_t* snap1, nQVTRAW100::tStatus2& status);
    bool spin(uint32_t* snap0, uint32_t* snap1, uint32_t mode, nQVTRAW100::tStatus2& status);
    bool deadlinePassed();
    void takeSnapshot(uint32_t chip, const uint32_t* snap, uint8_t* record, nQVTRAW100::tStatus2& status);

    std::atomic<uint32_t> abort_{0};
    std::optional<tTimeout> timeoutTimer_;
    tTimeout* activeTimer_ = nullptr;
    uint32_t sleepTime_ = 0;
    nQVVOR3100::tStatusPushMemoryManager* managers_[2];
    nQVVOR3100::tVOR3DIHelper* helpers_[2];
    nQVVOR3100::tTriggers* triggers_[2];
    std::atomic<uint32_t> lastHeader_[2] = {0, 0};
    std::atomic<uint32_t> overflow_{0};
    std::atomic<uint32_t> missed_{0};
    iSync* event_;
    uint32_t waitMode_ = 0;
    std::atomic<uint32_t> stopped_{1};
    uint32_t inlineAcknowledge_ = 0;
    // Offsets of the registers the sample path touches, looked up once.
    uint32_t irqOffset_[2] = {0, 0};
    uint32_t staticInputOffset_[2] = {0, 0};
    uint32_t functionInputOffset_[2] = {0, 0};
};

} // namespace nQVMERLP100
