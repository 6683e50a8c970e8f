/*
 * Serves the input timing engine's seven sources from a status word, taking the engine accessor's
 * lock only when the constructor's lockAccessor is nonzero.
 */
#include "qvvor3/interruptDispatchers/tVOR3InTimerInterruptDispatcher.h"

#include "qvvor3/interruptDispatchers/unlockBlockAccessor.h"

namespace nQVVOR3100 {

namespace {
constexpr tVOR3InTimerInterruptDispatcher::tTimerSources::tBits kSourceOrder{6, 7, 9, 10, 11, 12, 14};
} // namespace

tVOR3InTimerInterruptDispatcher::tVOR3InTimerInterruptDispatcher(tInTimer* map, nQVTRAW100::tStatus2&,
                                                                 uint32_t lockAccessor)
    : timerSources_(kSourceOrder, map), timerMap_(map), lockAccessor_(lockAccessor)
{
}

tVOR3InTimerInterruptDispatcher::~tVOR3InTimerInterruptDispatcher() = default;

int32_t tVOR3InTimerInterruptDispatcher::resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return 0;
    // Zero means the caller already holds the lock, as the digital-input dispatcher does.
    iVOR3BusAccessor* accessor = lockAccessor_ != 0 ? timerMap_->getBusAccessor() : nullptr;
    // A refused lock serves nothing and returns 0.
    if (accessor != nullptr && !accessor->lock(status)) return 0;
    timerSources_.dispatch(*statusWord, kSourceOrder, status);
    if (accessor != nullptr) unlockBlockAccessor(*accessor, status);
    // Returns 1 even if an acknowledge set an error; the status carries it.
    return 1;
}

} // namespace nQVVOR3100
