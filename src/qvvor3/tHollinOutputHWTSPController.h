#pragma once
// Paces hardware-timed single-point output. The owner computes one update
// per sample clock and uses the controller to wait for the next sample
// clock, to read the value the chip's status-push group pushed for it, and
// to learn when an update came late (a sample clock had passed before the
// owner began to wait). The sample clock is seen in host memory: every push
// of the group writes a new trailer word whose low byte steps by one.
//
// Order of use: the owner adds the group's data entries, then configure, then
// start. The group forgets its entries when stop disables it: entries and
// configure come again before every start.

#include "platformLayer/iSync.h"
#include "platformLayer/timeServices.h"
#include "qvmirl/quarks/timers/tTimerTimeout.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tStatusPushMemoryManager.h"
#include "qvvor3/tVOR3PageList.h"

#include <atomic>
#include <cstdint>

namespace nQVVOR3100 {

class tHollinOutputHWTSPController {
public:
    // What the owner sets; the controller only reads these.
    struct tSettings {
        uint32_t waitMode = 0;        // 0 busy spin, 1 spin and yield, 2 the event
        uint32_t lateAsWarning = 0;   // a late update gives a warning, not an error
        uint32_t lateThreshold = 100; // updates counted before late updates are reported
    };

    tHollinOutputHWTSPController(tStatusPushMemoryManager* pushMemory, uint32_t pushGroup, iSync* event);
    tHollinOutputHWTSPController(const tHollinOutputHWTSPController&) = delete;
    tHollinOutputHWTSPController& operator=(const tHollinOutputHWTSPController&) = delete;

    tSettings& settings() { return settings_; }

    // Milliseconds; -1 for no limit.
    void setTimeout(int32_t timeout, nQVTRAW100::tStatus2* status);
    // From another thread.
    void abortWait();
    void configure(nQVTRAW100::tStatus2* status);
    void start(nQVTRAW100::tStatus2* status);
    void stop(nQVTRAW100::tStatus2* status);
    uint32_t getPushedValue(nQVTRAW100::tStatus2* status);
    // The first data word after the wait; 0 after a time-out.
    uint32_t waitForSampleClock(nQVTRAW100::tStatus2* status);
    tVOR3PageList* getPushedStatusWord(uint32_t& byteOffset, nQVTRAW100::tStatus2* status);

    uint32_t getUpdateCount() const { return updateCount_; }
    uint8_t getLastTrailerByte() const { return lastTrailerByte_; }

private:
    using tSpinTimeout = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;
    using tWait = uint32_t (tHollinOutputHWTSPController::*)(nQVTRAW100::tStatus2* status);

    uint32_t waitBusy(nQVTRAW100::tStatus2* status);
    uint32_t waitYield(nQVTRAW100::tStatus2* status);
    uint32_t waitUsingEvent(nQVTRAW100::tStatus2* status);
    uint32_t spin(bool yield, uint32_t timeoutLine, nQVTRAW100::tStatus2* status);
    void applyLateRule(uint32_t entryTrailer, nQVTRAW100::tStatus2* status);
    bool refuseUnlessConfigured(nQVTRAW100::tStatus2* status);

    tSpinTimeout timer_{0, kTimeUnitMillisecond, 0, nullptr};
    int32_t timeout_ = -1;
    std::atomic<uint32_t> abort_{0};
    tSpinTimeout* activeTimer_ = nullptr;
    tSettings settings_{};
    tWait wait_ = nullptr;
    uint32_t updateCount_ = 0;
    const volatile uint32_t* firstDataWord_ = nullptr;
    const volatile uint32_t* trailer_ = nullptr;
    uint8_t lastTrailerByte_ = 0;
    uint32_t pushGroup_;
    tStatusPushMemoryManager* pushMemory_;   // not owned
    iSync* event_;                           // not owned
};

} // namespace nQVVOR3100
