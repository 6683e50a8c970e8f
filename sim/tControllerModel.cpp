#include "tControllerModel.h"

#include "tBridgeModel.h"

#include <mutex>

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
      interruptSources_(board, index, bridge.interrupts(), busInterface_, endpoint_)
{
    busInterface_.onWordsTurnedOnOrOff([this] { interruptSources_.onWordsTurnedOnOrOff(); });

    for (uint32_t offset : {tChangeDetectionModel::kRisingPortEdges, tChangeDetectionModel::kFallingPortEdges,
                            tChangeDetectionModel::kFunctionEdges, tChangeDetectionModel::kMode}) {
        board_.onWrite(base() + offset, [this, offset](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
            changeDetection_.writeRegister(offset, value);
        });
    }
    // The interrupt register serves the sources model and change detection both.
    board_.onWrite(base() + tChangeDetectionModel::kInterrupt,
                   [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
                       changeDetection_.writeRegister(tChangeDetectionModel::kInterrupt, value);
                       publishChangeDetectionLocked();
                       interruptSources_.onInterruptRegisterWrite(tChangeDetectionModel::kInterrupt, value);
                   });
    digitalInput_.onLinesChanged([this] { offerLines(); });
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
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
    board_.setReadView(base() + tTriggersModel::kFunctionLinesOffset, 16, functionLines_);
}

void tControllerModel::offerLines()
{
    bool event = false;
    {
        std::lock_guard<std::recursive_mutex> guard(board_.mutex());
        event = changeDetection_.setLines(digitalInput_.portLines(), functionLines_);
        publishChangeDetectionLocked();
        if (event) endpoint_.pushStatus();
    }
    // Raised outside the board's mutex, as every raise.
    if (event) interruptSources_.setDigitalInputSource(0);
}

void tControllerModel::driveFunctionLines(uint16_t levels)
{
    {
        std::lock_guard<std::recursive_mutex> guard(board_.mutex());
        functionLines_ = levels;
        board_.setReadView(base() + tTriggersModel::kFunctionLinesOffset, 16, functionLines_);
    }
    offerLines();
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
    for (unsigned i = 0; i < copies; ++i) endpoint_.pushStatus();
}

} // namespace nSim
