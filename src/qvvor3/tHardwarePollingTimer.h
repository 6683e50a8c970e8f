#pragma once
// The time limit of every hardware poll: one unit-4 time-out, started at
// construction, spinning. The user polls until its condition holds or
// isTimeout answers true, and scopes the timer to the poll: when the timer
// goes out of scope it asks isTimeout once more and, when that answers true,
// merges its code into the poll's status. The report depends only on that
// last answer, so a condition that came true just as the time ran out is
// still reported as a time-out.
//
//     {
//         tHardwarePollingTimer timer(status);
//         while (!conditionHolds() && !timer.isTimeout()) {}
//     }   // -50152 here when the time ran out

#include "platformLayer/timeServices.h"
#include "qvmirl/quarks/timers/tTimerTimeout.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvtraw/tStatus2.h"

namespace nQVVOR3100 {

class tHardwarePollingTimer {
public:
    static constexpr int32_t kDefaultTimeoutCode = nQVTRAW100::kHardwareTimeout;
    // Every hardware time-out is reported here, whoever polled: the place the
    // board driver's reports have always named.
    static constexpr nQVTRAW100::tReportSite kTimeoutSite{"qvvor3/tHardwarePollingTimer", 62};

    // A null status takes no report; a code of 0 reports nothing.
    explicit tHardwarePollingTimer(nQVTRAW100::tStatus2* status, int32_t code = kDefaultTimeoutCode)
        : timer_(1, kTimeUnitSecond, 1, nullptr), status_(status), code_(code)
    {
    }

    ~tHardwarePollingTimer()
    {
        const bool timedOut = timer_.isTimeout(nullptr);
        // Recorded at the timer's site, not the user's.
        if (timedOut && code_ != 0) nQVTRAW100::reportAt(status_, code_, kTimeoutSite);
    }

    tHardwarePollingTimer(const tHardwarePollingTimer&) = delete;
    tHardwarePollingTimer& operator=(const tHardwarePollingTimer&) = delete;

    bool isTimeout() { return timer_.isTimeout(nullptr); }

private:
    tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient> timer_;
    nQVTRAW100::tStatus2* status_;
    int32_t code_;
};

} // namespace nQVVOR3100
