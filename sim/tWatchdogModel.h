#pragma once
// The digital watchdog timer of one controller on the simulated board. An arm
// key (0x0640 or 0x5678) starts it and a pet restarts its count; once the
// ticks a test lets elapse reach the timeout written at 0x68, it expires:
// the lines of every controller follow their watchdog modes
// (tDigitalLinesModel), and the first controller raises general source 0
// (record word 10, bit 0): pushed and raised while the source is enabled. A completed clear sequence
// ends the expiry and gives the lines back to their registers. The key words
// and their refusals are the board-services model's.

#include "tSimulatedBoard.h"

#include <cstdint>

namespace nSim {

class tBoardServicesModel;

class tWatchdogModel {
public:
    // The watchdog is source 0 of the general word (record word 10).
    static constexpr unsigned kWatchdogSourceBit = 0;

    tWatchdogModel(tSimulatedBoard& board, unsigned controller, tBoardServicesModel& boardServices);
    tWatchdogModel(const tWatchdogModel&) = delete;
    tWatchdogModel& operator=(const tWatchdogModel&) = delete;

    // Lets time pass; returns whether the watchdog expired in this span.
    bool elapse(uint32_t ticks);
    bool armed() const;
    bool expired() const;
    unsigned expiries() const;

private:
    void onKey(uint16_t key);
    void setLinesHeld(bool held);
    // The interrupt side of an expiry, outside the board's mutex.
    void raiseGeneralSource();

    tSimulatedBoard& board_;
    const unsigned controller_;
    tBoardServicesModel& boardServices_;
    // Under the board's mutex.
    bool armed_ = false;
    bool expired_ = false;
    uint64_t elapsed_ = 0;
    unsigned expiries_ = 0;
};

} // namespace nSim
