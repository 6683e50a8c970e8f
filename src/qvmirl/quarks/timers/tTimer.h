#pragma once
// Elapsed time on the platform's timebase. A timer lives on the stack of the
// operation that measures and belongs to that thread; it takes no lock.
//
// Every operation takes an integer status that may be null: where the
// operation itself reports, a null status is replaced by a local one; the
// timebase and conversion calls accept null as it is.

#include "platformLayer/timeServices.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

template <typename Timebase>
class tTimer : public Timebase {
public:
    tTimer() = default;

    // The system clock in the given unit.
    uint64_t getSystemClock(uint32_t unit, int32_t* status) const
    {
        return tTimerUtility::convert(clockInResolutionUnit(status), this->getResolutionTimeUnit(status), unit,
                                      status);
    }

    void start(int32_t* status)
    {
        int32_t local = 0;
        if (status == nullptr) status = &local;
        if (*status < 0) return;
        if (started != 0) {
            nQVTRAW100::mergeIntegerStatus(status, nQVTRAW100::kWrongContext);
            return;
        }
        startTime = clockInResolutionUnit(status);
        started = 1;
    }

    uint64_t getElapsedTime(uint32_t unit, int32_t* status) const
    {
        if (status != nullptr && *status < 0) return 0;
        return tTimerUtility::convert(elapsedInResolutionUnit(status), this->getResolutionTimeUnit(status), unit,
                                      status);
    }

protected:
    // Counter times tick length: the clock in the resolution unit, without a conversion.
    uint64_t clockInResolutionUnit(int32_t* status) const
    {
        return this->getCounterValue(status) * this->getResolutionValue(status);
    }

    // Reads the clock once. A clock that went backwards adds nothing and
    // leaves a warning on a clean status.
    uint64_t elapsedInResolutionUnit(int32_t* status) const
    {
        uint64_t elapsed = accumulated;
        if (started != 0) {
            const uint64_t now = clockInResolutionUnit(status);
            if (now >= startTime) {
                elapsed += now - startTime;
            } else if (status != nullptr && *status == 0) {
                *status = nQVTRAW100::kClockWentBackwards;
            }
        }
        return elapsed;
    }

public:
    // A caller re-arms a timer by clearing these three, then setting its
    // time-out and starting it again.
    uint64_t startTime = 0;     // the clock at the start, in the resolution unit
    uint64_t accumulated = 0;   // carried-over time in the resolution unit; 0 in every timer here
    uint32_t started = 0;
};
