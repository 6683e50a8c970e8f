#pragma once
// One controller of the simulated board: one instance of each block model it
// has, all on the controller's part of the board's register window. What one
// block does to another (lines to the input register, an expiry to the
// general source, a status change to the pushed record and the bridge's
// interrupt) is a call from one member to another here or on the bridge.
// The interrupt sources model sits over the interrupt registers of the
// digital-input and board-services blocks.

#include "tBoardServicesModel.h"
#include "tBusInterfaceModel.h"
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

private:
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
};

} // namespace nSim
