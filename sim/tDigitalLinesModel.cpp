/*
 * Computes the live levels of one controller's 32 port lines and 16 function lines, and publishes
 * them. It combines the driver's written output, direction and watchdog registers with the levels
 * forced from outside. Register writes arrive through board write hooks installed by the
 * constructor, while force and hold calls take the board's mutex, and every path ends in
 * publishLocked(). publishLocked() rebuilds the result from the registers' write views and hands
 * it to the digital-input model and to the function-lines read view. held_ follows the expiry
 * itself, and portHeld_ and functionHeld_ can outlast it until each block's next write.
 */
#include "tDigitalLinesModel.h"

#include "tDigitalInputModel.h"

#include <mutex>

namespace nSim {

tDigitalLinesModel::tDigitalLinesModel(tSimulatedBoard& board, unsigned controller, tDigitalInputModel& digitalInput)
    : board_(board), base_(tSimulatedBoard::controllerBase(controller)), digitalInput_(digitalInput)
{
    // The digital-output registers are write-only: their offsets keep a read
    // view of their own.
    for (uint64_t offset : {kStaticOutput, kDirection, kSafeState, kModeSelect1, kModeSelect2}) {
        board_.separateViews(out(offset));
    }
    // After a clear, the first write of a block's output or direction gives
    // its lines back to the registers.
    const auto portChanged = [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t) {
        // While the expiry is still on, a write leaves the block under its watchdog modes; only a
        // write after holdForWatchdog(false) hands the lines back to the registers.
        if (!held_) portHeld_ = false;
        // Every write recomputes the lines, even one that changes no bit.
        publishLocked();
    };
    const auto functionChanged = [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t) {
        if (!held_) functionHeld_ = false;
        publishLocked();
    };
    board_.onWrite(out(kStaticOutput), portChanged);
    board_.onWrite(out(kDirection), portChanged);
    board_.onWrite(trig(kFunctionLines), functionChanged);
    board_.onWrite(trig(kFunctionDirection), functionChanged);
    // The first publish makes the cached levels and the digital-input model match the registers
    // before any write; publishLocked() expects the mutex held.
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    publishLocked();
}

void tDigitalLinesModel::forcePortLines(uint32_t levels)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    forcedPort_ = levels;
    publishLocked();
}

void tDigitalLinesModel::forceFunctionLines(uint16_t levels)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    forcedFunction_ = levels;
    publishLocked();
}

uint32_t tDigitalLinesModel::portLines() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return portLevels_;
}

uint32_t tDigitalLinesModel::drivenPortLines() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return portDriven_;
}

uint16_t tDigitalLinesModel::functionLines() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return functionLevels_;
}

uint16_t tDigitalLinesModel::drivenFunctionLines() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return functionDriven_;
}

void tDigitalLinesModel::holdForWatchdog(bool held)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    held_ = held;
    // Only taking the hold sets the per-block flags; giving it back leaves them set, so each block
    // keeps its watchdog states until its own next write reaches the hooks.
    if (held) {
        portHeld_ = true;
        functionHeld_ = true;
    }
    publishLocked();
}

bool tDigitalLinesModel::heldForWatchdog() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return held_;
}

void tDigitalLinesModel::applyModes(uint32_t lineCount, uint64_t modes, uint32_t safe, uint32_t& direction,
                                    uint32_t& values) const
{
    for (uint32_t line = 0; line < lineCount; ++line) {
        // Callers pass 32 or 16 lines, so the shift stays within the 32-bit word.
        const uint32_t bit = 1u << line;
        switch ((modes >> (2 * line)) & 0x3) {
        case 3:
            direction |= bit;
            values = (values & ~bit) | (safe & bit);
            break;
        case 2: direction &= ~bit; break;
        default: break;
        }
    }
}

void tDigitalLinesModel::publishLocked()
{
    uint32_t portDirection = board_.writeView(out(kDirection), 32);
    uint32_t portValues = board_.writeView(out(kStaticOutput), 32);
    uint32_t functionDirection = board_.writeView(trig(kFunctionDirection), 16);
    uint32_t functionValues = board_.writeView(trig(kFunctionLines), 16);
    if (portHeld_) {
        const uint64_t portModes = board_.writeView(out(kModeSelect1), 32) |
                                   static_cast<uint64_t>(board_.writeView(out(kModeSelect2), 32)) << 32;
        applyModes(32, portModes, board_.writeView(out(kSafeState), 32), portDirection, portValues);
    }
    if (functionHeld_) {
        // The 16 function lines' 2-bit modes fit in the single 32-bit mode register.
        applyModes(16, board_.writeView(trig(kFunctionModeSelect), 32), board_.writeView(trig(kFunctionSafeState), 16),
                   functionDirection, functionValues);
    }
    portDriven_ = portDirection;
    // Driven lines take the written value and the rest take the forced level: direction 0x0F,
    // values 0x05 and forced 0xF0 give levels 0xF5.
    portLevels_ = (portValues & portDirection) | (forcedPort_ & ~portDirection);
    functionDriven_ = static_cast<uint16_t>(functionDirection);
    functionLevels_ = static_cast<uint16_t>((functionValues & functionDirection) | (forcedFunction_ & ~functionDirection));
    // The port lines are read through the digital-input block, so its model receives the levels
    // here.
    digitalInput_.drivePortLines(portLevels_);
    // The function-lines register reads back the actual line levels rather than the value the
    // driver wrote.
    board_.setReadView(trig(kFunctionLines), 16, functionLevels_);
}

} // namespace nSim
