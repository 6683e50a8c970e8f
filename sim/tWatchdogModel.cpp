/*
 * Drives the watchdog from the key words the board-services model reports through the listener set
 * at construction, and from the ticks tests pass to elapse. Arm keys arm it unless it has expired,
 * pet keys restart the count, and the second clear key ends an expiry. On expiry, elapse holds the
 * lines of every controller under the board's mutex, then raises the general source once it has
 * left the mutex.
 */
#include "tWatchdogModel.h"

#include "qvvor3/watchdogKeys.h"
#include "tBoardServicesModel.h"
#include "tControllerModel.h"

#include <mutex>

namespace nSim {

tWatchdogModel::tWatchdogModel(tSimulatedBoard& board, unsigned controller, tBoardServicesModel& boardServices)
    : board_(board), controller_(controller), boardServices_(boardServices)
{
    boardServices_.setKeyListener([this](uint16_t key) { onKey(key); });
}

// Runs under the board's mutex, for each accepted key word.
void tWatchdogModel::onKey(uint16_t key)
{
    switch (key) {
    case tBoardServicesModel::kArmKey:
    case tBoardServicesModel::kAlternateArmKey:
        // During an expiry an arm key restarts the count but does not arm.
        if (!expired_) armed_ = true;
        elapsed_ = 0;
        break;
    case tBoardServicesModel::kPetKeyInState1:
    case tBoardServicesModel::kPetKeyInState2: elapsed_ = 0; break;
    case nQVVOR3100::kWatchdogSecondClearKey:
        // The clear key acts only on an expired watchdog, and it disarms it, so counting needs a
        // fresh arm.
        if (expired_) {
            expired_ = false;
            armed_ = false;
            setLinesHeld(false);
        }
        break;
    default: break;
    }
}

bool tWatchdogModel::elapse(uint32_t ticks)
{
    {
        std::lock_guard<std::recursive_mutex> guard(board_.mutex());
        // Once expired, further ticks return false, so each expiry is reported once.
        if (!armed_ || expired_) return false;
        elapsed_ += ticks;
        const uint32_t timeout = boardServices_.watchdogTimeout();
        // A timeout of 0 never expires; with a timeout of 100, two calls of elapse(60) expire on
        // the second, at 120.
        if (timeout == 0 || elapsed_ < timeout) return false;
        expired_ = true;
        ++expiries_;
        setLinesHeld(true);
    }
    raiseGeneralSource();
    return true;
}

bool tWatchdogModel::armed() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return armed_;
}

bool tWatchdogModel::expired() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return expired_;
}

unsigned tWatchdogModel::expiries() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return expiries_;
}

// The watchdog holds the lines of the whole board.
void tWatchdogModel::setLinesHeld(bool held)
{
    for (unsigned c = 0; c < tSimulatedBoard::kControllers; ++c) board_.controller(c).lines().holdForWatchdog(held);
}

void tWatchdogModel::raiseGeneralSource()
{
    // Only the first controller raises the source, though every controller's lines are held.
    if (controller_ != 0) return;
    board_.controller(controller_).interruptSources().setGeneralSource(kWatchdogSourceBit);
}

} // namespace nSim
