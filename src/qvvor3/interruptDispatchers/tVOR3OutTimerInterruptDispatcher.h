#pragma once
// Serves an output timing engine's sources (the bits of the digital-output and analog-output words);
// source 15 has no acknowledge, so its handlers run and nothing is written for it.
// Every set source is served as tVOR3BlockInterruptDispatcher describes.

#include "qvvor3/interruptDispatchers/tVOR3BlockInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3OutTimerInterruptController.h"

namespace nQVVOR3100 {

class tVOR3OutTimerInterruptDispatcher : public tVOR3BlockInterruptDispatcher<tVOR3OutTimerInterruptController, 7> {
public:
    // Writes nothing and never fails.
    tVOR3OutTimerInterruptDispatcher(tOutTimer* map, nQVTRAW100::tStatus2& status);
};

} // namespace nQVVOR3100
