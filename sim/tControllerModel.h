#pragma once
// One controller of the simulated board: one instance of each block model it
// has, all on the controller's part of the board's register window. What one
// block does to another (lines to the input register, an expiry to the
// general source, a status change to the pushed record and the bridge's
// interrupt) is a call from one member to another here or on the bridge.
// The interrupt sources model sits over the interrupt registers of the
// digital-input and board-services blocks.
//
// Change detection: the edge enables and mode written to the digital-input
// block reach the change-detection model; each change of the 32 port lines or
// the 16 function lines (the lines model) is offered to it, and an event
// publishes the status and latched lines in the block's read views, has the
// endpoint's engine copy its started groups and makes digital-input source 0
// pending, which interrupts while it is enabled.
// Writing the change-detection interrupt register acknowledges the event (1)
// or clears the overflow (2), besides what it does to the sources.

#include "tBoardServicesModel.h"
#include "tBusInterfaceModel.h"
#include "tChangeDetectionModel.h"
#include "tDigitalInputModel.h"
#include "tDigitalLinesModel.h"
#include "tEndpointModel.h"
#include "tInterruptSourcesModel.h"
#include "tSimulatedBoard.h"
#include "tTriggersModel.h"
#include "tWatchdogModel.h"

#include <cstdint>

namespace nSim {

class tBridgeModel;

class tControllerModel {
public:
    tControllerModel(tSimulatedBoard& board, unsigned index, tBridgeModel& bridge);
    tControllerModel(const tControllerModel&) = delete;
    tControllerModel& operator=(const tControllerModel&) = delete;

    unsigned index() const { return index_; }
    // The controller's offset in the board's window.
    uint64_t base() const { return tSimulatedBoard::controllerBase(index_); }

    tBoardServicesModel& boardServices() { return boardServices_; }
    tBusInterfaceModel& busInterface() { return busInterface_; }
    tDigitalInputModel& digitalInput() { return digitalInput_; }
    tTriggersModel& triggers() { return triggers_; }
    tEndpointModel& endpoint() { return endpoint_; }
    // The pending and enabled sources of the blocks and the pushed record.
    tInterruptSourcesModel& interruptSources() { return interruptSources_; }
    tDigitalLinesModel& lines() { return lines_; }
    tWatchdogModel& watchdog() { return watchdog_; }
    tBridgeModel& bridge() { return bridge_; }

    // Levels the outside world forces on the lines (as lines().force...),
    // then the change-detection interrupt an edge made, raised outside the
    // board's mutex. A change the lines model makes under the mutex (a
    // register write) has its interrupt raised at the next of these calls.
    void forcePortLines(uint32_t levels);
    void forcePortLine(unsigned line, bool high);
    void forceFunctionLines(uint16_t levels);
    // Change detection as it stands; read it under the board's mutex.
    const tChangeDetectionModel& changeDetection() const { return changeDetection_; }
    // Change events so far, and the change-detection status (bit 0 event, bit 1 overflow).
    uint32_t changeEvents() const;
    uint32_t changeDetectionStatus() const;

    // Test hooks on the engine's copies: the next copy of the change-detection
    // group is torn (trailer left unlike the header); or the engine copies
    // the started groups `copies` times with nothing else happening, which
    // moves the group's header on as coalesced events would.
    void tearNextChangeDetectionCopy();
    void pushChangeDetectionCopies(unsigned copies);

    static constexpr unsigned kChangeDetectionGroup = 6;

private:
    // The lines changed (always under the board's mutex, which the lines
    // model holds): an enabled edge latches and pushes, and source 0 is owed.
    void offerLines();
    // Sets source 0 when an edge owes it; outside the board's mutex.
    void raiseOwedSource();
    void publishChangeDetectionLocked();

    tSimulatedBoard& board_;
    const unsigned index_;
    tBridgeModel& bridge_;
    tBoardServicesModel boardServices_;
    tBusInterfaceModel busInterface_;
    tDigitalInputModel digitalInput_;
    tTriggersModel triggers_;
    tEndpointModel endpoint_;
    tInterruptSourcesModel interruptSources_;
    tDigitalLinesModel lines_;
    tWatchdogModel watchdog_;
    // Under the board's mutex.
    tChangeDetectionModel changeDetection_;
    bool sourceOwed_ = false;
};

} // namespace nSim
