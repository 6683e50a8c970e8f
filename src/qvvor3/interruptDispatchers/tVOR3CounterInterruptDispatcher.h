#pragma once
// Serves a general-purpose counter's status word.
// Every set source is served as tVOR3BlockInterruptDispatcher describes.

#include "qvvor3/interruptDispatchers/tVOR3BlockInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3CounterInterruptController.h"

namespace nQVVOR3100 {

class tVOR3CounterInterruptDispatcher : public tVOR3BlockInterruptDispatcher<tVOR3CounterInterruptController, 13> {
public:
    // Writes nothing and never fails.
    tVOR3CounterInterruptDispatcher(tCounter* map, nQVTRAW100::tStatus2& status);
};

} // namespace nQVVOR3100
