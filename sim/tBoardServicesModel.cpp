#include "tBoardServicesModel.h"

#include "qvvor3/watchdogKeys.h"
#include "standIn/callLog.h"

#include <memory>
#include <mutex>

namespace nSim {

namespace {

// Offsets where a write goes to another register than a read reaches: this
// block's own pairs (0x0C, 0x10, 0x16, 0x60, 0x64, 0x68), and its write-only
// registers at the bus-interface block's status words (0x70, 0x74, 0x7C).
constexpr uint64_t kSeparateOffsets[] = {0x0C, 0x10, 0x16, 0x60, 0x64, 0x68, 0x70, 0x74, 0x7C};

void install(tSimulatedBoard& board) { board.attachModel(std::make_shared<tBoardServicesModel>(board)); }
const tSimulatedBoard::tModelRegistration registration(install);

} // namespace

tBoardServicesModel::tBoardServicesModel(tSimulatedBoard& board) : board_(board)
{
    for (unsigned c = 0; c < kControllers; ++c) {
        for (uint64_t offset : kSeparateOffsets) board_.separateViews(at(c, offset));
        board_.onWrite(at(c, kWatchdogControl), [this, c](tSimulatedBoard&, uint64_t, unsigned width, uint32_t value) {
            onControlWrite(c, width, value);
        });
    }
}

uint64_t tBoardServicesModel::at(unsigned controller, uint64_t offset)
{
    return tSimulatedBoard::kControllerBase[controller] + offset;
}

void tBoardServicesModel::setSignature(unsigned controller, uint32_t value)
{
    board_.setReadView(at(controller, kSignature), 32, value);
}

void tBoardServicesModel::setWatchdogStatus(unsigned controller, uint32_t value)
{
    board_.setReadView(at(controller, kWatchdogStatus), 32, value);
}

tBoardServicesModel::tWatchdog tBoardServicesModel::watchdog(unsigned controller) const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    nStandIn::tInternalScope internal;   // the copy is the model's bookkeeping, not the module's
    return controllers_[controller].watchdog;
}

uint32_t tBoardServicesModel::watchdogTimeout(unsigned controller) const
{
    return board_.writeView(at(controller, kWatchdogTimeout), 32);
}

uint16_t tBoardServicesModel::watchdogConfiguration(unsigned controller) const
{
    return static_cast<uint16_t>(board_.writeView(at(controller, kWatchdogConfiguration), 16));
}

// Runs under the board's mutex.
void tBoardServicesModel::onControlWrite(unsigned controller, unsigned widthBits, uint32_t value)
{
    tControllerState& state = controllers_[controller];
    tWatchdog& watchdog = state.watchdog;
    const bool clearOpen = state.clearOpen;
    state.clearOpen = false;

    const uint32_t watchdogState = board_.readView(at(controller, kWatchdogStatus), 32) & kStateMask;
    bool accepted = widthBits == 16;
    if (accepted) {
        switch (value) {
        case kArmKey:
            watchdog.arming = tArming::normal;
            state.clearOpen = true;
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
    } else {
        ++watchdog.refused;
    }
}

} // namespace nSim
