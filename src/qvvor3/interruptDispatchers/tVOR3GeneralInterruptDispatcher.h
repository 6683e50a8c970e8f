#pragma once
// Serves the general (board-services) status word, record word 10: source 0 is the watchdog.
// Every set source is served as tVOR3BlockInterruptDispatcher describes.

#include "qvvor3/interruptDispatchers/tVOR3BlockInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptController.h"

namespace nQVVOR3100 {

class tVOR3GeneralInterruptDispatcher : public tVOR3BlockInterruptDispatcher<tVOR3GeneralInterruptController, 2> {
public:
    // Writes nothing and never fails.
    tVOR3GeneralInterruptDispatcher(tBrdServices* map, nQVTRAW100::tStatus2& status);
};

} // namespace nQVVOR3100
