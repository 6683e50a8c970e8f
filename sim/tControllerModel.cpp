/*
 * Builds one controller's block models in declaration order. The sources, lines and watchdog
 * models take earlier members by reference, so they must stay declared after those members.
 * Change-detection register writes are hooked here and forwarded to the plain change-detection
 * model, whose status and latches are then copied into the board's read views. A line change
 * reaches offerLines under the board's mutex and may owe source 0. The force methods then raise
 * that source once the mutex is released.
 */
#include "tControllerModel.h"

#include "tBridgeModel.h"

#include <mutex>
#include <utility>

namespace nSim {

tControllerModel::tControllerModel(tSimulatedBoard& board, unsigned index, tBridgeModel& bridge)
    : board_(board),
      index_(index),
      bridge_(bridge),
      boardServices_(board, index),
      busInterface_(board, index),
      digitalInput_(board, index),
      triggers_(board, index),
      endpoint_(board, index),
      interruptSources_(board, index, bridge.interrupts(), busInterface_, endpoint_),
      lines_(board, index, digitalInput_),
      watchdog_(board, index, boardServices_)
{
    // Enable-register writes on the bus interface are passed on so the sources model can
    // re-evaluate.
    busInterface_.onWordsTurnedOnOrOff([this] { interruptSources_.onWordsTurnedOnOrOff(); });

    for (uint32_t offset : {tChangeDetectionModel::kRisingPortEdges, tChangeDetectionModel::kFallingPortEdges,
                            tChangeDetectionModel::kFunctionEdges, tChangeDetectionModel::kMode}) {
        // These writes only update the model. Reads of the same offsets come from the separate
        // read views that publishChangeDetectionLocked fills.
        board_.onWrite(base() + offset, [this, offset](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
            changeDetection_.writeRegister(offset, value);
        });
    }
    // The interrupt register serves the sources model and change detection both.
    board_.onWrite(base() + tChangeDetectionModel::kInterrupt,
                   [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
                       changeDetection_.writeRegister(tChangeDetectionModel::kInterrupt, value);
                       // Publishing after the acknowledge, and before the sources see the write,
                       // lets reads show the cleared bits at once.
                       publishChangeDetectionLocked();
                       interruptSources_.onInterruptRegisterWrite(tChangeDetectionModel::kInterrupt, value);
                   });
    digitalInput_.onLinesChanged([this] { offerLines(); });
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    // Publishing at construction puts the model's initial zero status and latches in the read
    // views before any access.
    publishChangeDetectionLocked();
}

void tControllerModel::publishChangeDetectionLocked()
{
    board_.setReadView(base() + tChangeDetectionModel::kStatus, 32,
                       changeDetection_.readRegister(tChangeDetectionModel::kStatus));
    board_.setReadView(base() + tChangeDetectionModel::kLatchedPortLines, 32,
                       changeDetection_.readRegister(tChangeDetectionModel::kLatchedPortLines));
    board_.setReadView(base() + tChangeDetectionModel::kLatchedFunctionLines, 32,
                       changeDetection_.readRegister(tChangeDetectionModel::kLatchedFunctionLines));
}

void tControllerModel::offerLines()
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    // With no event, nothing is published or pushed and no source is owed.
    if (!changeDetection_.setLines(digitalInput_.portLines(), lines_.functionLines())) return;
    publishChangeDetectionLocked();
    endpoint_.pushStatus();
    sourceOwed_ = true;
}

void tControllerModel::raiseOwedSource()
{
    bool owed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(board_.mutex());
        // Taking and clearing the flag under the mutex means one owed event raises the source
        // once, even if several callers arrive. The raise itself happens after the lock is
        // released.
        owed = std::exchange(sourceOwed_, false);
    }
    if (owed) interruptSources_.setDigitalInputSource(0);
}

void tControllerModel::forcePortLines(uint32_t levels)
{
    lines_.forcePortLines(levels);
    raiseOwedSource();
}

void tControllerModel::forcePortLine(unsigned line, bool high)
{
    {
        std::lock_guard<std::recursive_mutex> guard(board_.mutex());
        // What is forced now shows on every line that is not driven.
        const uint32_t forced = lines_.portLines() & ~lines_.drivenPortLines();
        const uint32_t bit = 1u << (line & 31);
        lines_.forcePortLines(high ? (forced | bit) : (forced & ~bit));
    }
    raiseOwedSource();
}

void tControllerModel::forceFunctionLines(uint16_t levels)
{
    lines_.forceFunctionLines(levels);
    raiseOwedSource();
}

uint32_t tControllerModel::changeEvents() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return changeDetection_.events();
}

uint32_t tControllerModel::changeDetectionStatus() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return changeDetection_.readRegister(tChangeDetectionModel::kStatus);
}

void tControllerModel::tearNextChangeDetectionCopy()
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    endpoint_.statusPushEngine().tearNextCopy(kChangeDetectionGroup);
}

void tControllerModel::pushChangeDetectionCopies(unsigned copies)
{
    // Each iteration is one engine copy with no line change in between; 0 copies does nothing.
    for (unsigned i = 0; i < copies; ++i) endpoint_.pushStatus();
}

} // namespace nSim
