#include "tControllerModel.h"

#include "tBridgeModel.h"

namespace nSim {

tControllerModel::tControllerModel(tSimulatedBoard& board, unsigned index, tBridgeModel& bridge)
    : index_(index),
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
    busInterface_.onWordsTurnedOnOrOff([this] { interruptSources_.onWordsTurnedOnOrOff(); });
}

} // namespace nSim
