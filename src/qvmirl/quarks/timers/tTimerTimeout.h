#pragma once
// A timer with a deadline. The spinning form (tTimerTimeWasterSpin) never
// gives up the processor and may run where sleeping is not allowed; the
// sleeping form (tTimerTimeWasterSleep) waits for its deadline and asks the
// platform before every sleep whether the context allows it.

#include "qvmirl/quarks/timers/tTimer.h"

#include <type_traits>

template <typename Waster, typename Timebase>
class tTimerTimeout : public tTimer<Timebase> {
    static constexpr bool kSpins = std::is_same_v<Waster, tTimerTimeWasterSpin>;
    static constexpr bool kSleeps = std::is_same_v<Waster, tTimerTimeWasterSleep>;

public:
    tTimerTimeout(uint64_t timeout, uint32_t unit, uint32_t startNow, int32_t* status)
    {
        if (startNow != 0) this->start(status);
        timeout_ = deadlineFor(timeout, unit, status);
        timeoutUnit_ = this->getResolutionTimeUnit(status);
        valid_ = (status == nullptr || *status >= 0) ? 1 : 0;
    }

    void setTimeout(uint64_t timeout, uint32_t unit, int32_t* status)
    {
        if (status != nullptr && *status < 0) return;
        if (this->started != 0) {
            int32_t local = 0;
            nQVTRAW100::mergeIntegerStatus(status != nullptr ? status : &local, nQVTRAW100::kWrongContext);
            return;
        }
        timeout_ = deadlineFor(timeout, unit, status);
        timeoutUnit_ = this->getResolutionTimeUnit(status);
        valid_ = 1;
    }

    // True once the deadline is reached, and whenever the status holds an
    // error (before or after measuring).
    bool isTimeout(int32_t* status)
        requires kSpins
    {
        int32_t local = 0;
        if (status == nullptr) status = &local;
        if (*status < 0) return true;
        const uint64_t elapsed = this->getElapsedTime(timeoutUnit_, status);
        if (*status < 0) return true;
        return timeout_ <= elapsed;
    }

    uint64_t getRemainingTime(uint32_t unit, int32_t* status)
        requires kSpins
    {
        int32_t local = 0;
        if (status == nullptr) status = &local;
        return remainingIn(unit, status);
    }

    // Sleeps until the deadline. False when the timer was not started
    // (-50104), when the context cannot sleep (-50006) or on any other error.
    bool waitForTimeout(int32_t* status = nullptr)
        requires kSleeps
    {
        int32_t local = 0;
        if (status == nullptr) status = &local;
        if (*status < 0) return false;
        if (this->started == 0) {
            nQVTRAW100::mergeIntegerStatus(status, nQVTRAW100::kNotStarted);
            return false;
        }
        const uint32_t wasterUnit = waster_.getResolutionTimeUnit(status);
        while (*status >= 0) {
            const uint64_t elapsed = this->getElapsedTime(timeoutUnit_, status);
            if (*status < 0) return false;
            if (timeout_ <= elapsed) {
                this->getElapsedTime(timeoutUnit_, status);
                return true;
            }
            if (!waster_.canSleepNow(status)) {
                nQVTRAW100::mergeIntegerStatus(status, nQVTRAW100::kWrongContext);
                return false;
            }
            waster_.sleep(remainingIn(wasterUnit, status), status);
        }
        return false;
    }

    uint64_t getTimeout() const { return timeout_; }
    uint32_t getTimeoutUnit() const { return timeoutUnit_; }

private:
    // The deadline in ticks of the resolution unit, measured from the start:
    // one tick more than asked, so that a timer never runs out early because
    // it started partway through a tick, and one more again when the request
    // was finer than a tick and converted to an exact number of ticks.
    uint64_t deadlineFor(uint64_t timeout, uint32_t unit, int32_t* status) const
    {
        const uint32_t resolutionUnit = this->getResolutionTimeUnit(status);
        const uint64_t tick = this->getResolutionValue(status);
        const uint64_t converted = tTimerUtility::convert(timeout, unit, resolutionUnit, status);
        uint64_t deadline = converted + tick;
        if (resolutionUnit > unit && tick != 0 && converted % tick == 0) deadline += tick;
        if (deadline < converted) deadline = converted;
        return deadline;
    }

    uint64_t remainingIn(uint32_t unit, int32_t* status) const
    {
        if (*status < 0) return 0;
        const uint64_t deadline = tTimerUtility::convert(timeout_, timeoutUnit_, unit, status);
        const uint64_t elapsed = this->getElapsedTime(unit, status);
        if (*status < 0) return 0;
        return deadline > elapsed ? deadline - elapsed : 0;
    }

    uint64_t timeout_ = 0;
    uint32_t timeoutUnit_ = 0;
    [[no_unique_address]] Waster waster_{};
    uint32_t valid_ = 0;   // written for the record; nothing reads it
};
