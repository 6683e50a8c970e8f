#pragma once
// The acknowledge, enable and disable of an output timing-engine interrupt source: one immediate
// 32-bit write each, no soft copy, nothing read back, no lock of its own.

#include "qvvor3/tOutTimer.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/interruptDispatchers/tVOR3InterruptControllerBase.h"

namespace nQVVOR3100 {

class tVOR3OutTimerInterruptController final : public tVOR3InterruptControllerBase<tOutTimer> {
public:
    using tVOR3InterruptControllerBase::tVOR3InterruptControllerBase;

    // A source without an acknowledge writes nothing; a source bit the block
    // does not have is refused with -50150 and writes nothing.
    void acknowledge(nQVTRAW100::tStatus2& status);
    // on: the enable value, otherwise the disable value. The status may be null.
    void enable(bool on, nQVTRAW100::tStatus2* status);
};

} // namespace nQVVOR3100
