/*
 * Models one controller's board-services block on the board's register views. The constructor
 * splits the paired offsets into separate read and write views and hooks the watchdog control
 * offset, whose writes run the key state machine in onControlWrite. Tests set the read views for
 * the signature and the status word, and read the written timeout and configuration back from the
 * write views. The watchdog record is returned as a copy taken under the board's mutex.
 */
#include "tBoardServicesModel.h"

#include "qvvor3/watchdogKeys.h"
#include "standIn/callLog.h"

#include <mutex>

namespace nSim {

namespace {

// Offsets where a write goes to another register than a read reaches: this
// block's own pairs (0x0C, 0x10, 0x16, 0x60, 0x64, 0x68), and its write-only
// registers at the bus-interface block's status words (0x70, 0x74, 0x7C).
constexpr uint64_t kSeparateOffsets[] = {0x0C, 0x10, 0x16, 0x60, 0x64, 0x68, 0x70, 0x74, 0x7C};

} // namespace

tBoardServicesModel::tBoardServicesModel(tSimulatedBoard& board, unsigned controller)
    : board_(board), base_(tSimulatedBoard::controllerBase(controller))
{
    // Separate views let a write land where a later read does not see it, so the 8-bit command at
    // the signature offset, or the timeout written at 0x68, leaves the read side as the test set
    // it.
    for (uint64_t offset : kSeparateOffsets) board_.separateViews(at(offset));
    board_.onWrite(at(kWatchdogControl), [this](tSimulatedBoard&, uint64_t, unsigned width, uint32_t value) {
        onControlWrite(width, value);
    });
}

void tBoardServicesModel::setSignature(uint32_t value) { board_.setReadView(at(kSignature), 32, value); }

void tBoardServicesModel::setWatchdogStatus(uint32_t value) { board_.setReadView(at(kWatchdogStatus), 32, value); }

void tBoardServicesModel::setKeyListener(std::function<void(uint16_t key)> listener)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    keyListener_ = std::move(listener);
}

tBoardServicesModel::tWatchdog tBoardServicesModel::watchdog() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    nStandIn::tInternalScope internal;   // the copy is the model's bookkeeping, not the module's
    return watchdog_;
}

// The write view is read here because a read at this offset returns the watchdog status word
// instead.
uint32_t tBoardServicesModel::watchdogTimeout() const { return board_.writeView(at(kWatchdogTimeout), 32); }

uint16_t tBoardServicesModel::watchdogConfiguration() const
{
    return static_cast<uint16_t>(board_.writeView(at(kWatchdogConfiguration), 16));
}

// Runs under the board's mutex.
void tBoardServicesModel::onControlWrite(unsigned widthBits, uint32_t value)
{
    tWatchdog& watchdog = watchdog_;
    // The flag is taken and cleared before the switch, so every word, accepted or not, ends an
    // open clear sequence, and only the arm key reopens it: 0x0640 followed by the second clear
    // key counts one clear, and a repeated second clear key is refused.
    const bool clearOpen = clearOpen_;
    clearOpen_ = false;

    // Only bits 0-2 of the status read view count: a status of 0xA gives state 2, where 0xF00D is
    // taken and 0xFEED is refused.
    const uint32_t watchdogState = board_.readView(at(kWatchdogStatus), 32) & kStateMask;
    // A write of any width other than 16 bits is refused before its value is looked at.
    bool accepted = widthBits == 16;
    if (accepted) {
        switch (value) {
        case kArmKey:
            watchdog.arming = tArming::normal;
            clearOpen_ = true;
            break;
        case kAlternateArmKey: watchdog.arming = tArming::alternate; break;
        case nQVVOR3100::kWatchdogSecondClearKey:
            if (clearOpen) ++watchdog.clears;
            else accepted = false;
            break;
        case kPetKeyInState1:
        case kPetKeyInState2:
            if (watchdogState == (value == kPetKeyInState1 ? 1u : 2u)) ++watchdog.pets;
            else accepted = false;
            break;
        default: accepted = false; break;
        }
    }
    if (accepted) {
        nStandIn::tInternalScope internal;
        watchdog.keys.push_back(static_cast<uint16_t>(value));
    }
    // The listener is called only for accepted words, still under the board's mutex; refused words
    // only raise the count.
    if (accepted && keyListener_) {
        keyListener_(static_cast<uint16_t>(value));
    } else if (!accepted) {
        ++watchdog.refused;
    }
}

} // namespace nSim
