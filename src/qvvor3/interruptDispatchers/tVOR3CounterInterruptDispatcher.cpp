#include "qvvor3/interruptDispatchers/tVOR3CounterInterruptDispatcher.h"

#include "qvvor3/interruptDispatchers/unlockBlockAccessor.h"

namespace nQVVOR3100 {

namespace {
constexpr tVOR3InterruptSources<tVOR3CounterInterruptController, 13>::tBits kConstructionOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr tVOR3InterruptSources<tVOR3CounterInterruptController, 13>::tBits kExaminationOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
} // namespace

tVOR3CounterInterruptDispatcher::tVOR3CounterInterruptDispatcher(tCounter* map, nQVTRAW100::tStatus2&)
    : sources_(kConstructionOrder, map), map_(map)
{
}

tVOR3CounterInterruptDispatcher::~tVOR3CounterInterruptDispatcher() = default;

int32_t tVOR3CounterInterruptDispatcher::resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return 0;
    iVOR3BusAccessor& accessor = *map_->getBusAccessor();
    if (!accessor.lock(status)) return 0;
    sources_.dispatch(*statusWord, kExaminationOrder, status);
    unlockBlockAccessor(accessor, status);
    return 1;
}

} // namespace nQVVOR3100
