#include "qvvor3/interruptDispatchers/tVOR3OutTimerInterruptDispatcher.h"

#include "qvvor3/interruptDispatchers/unlockBlockAccessor.h"

namespace nQVVOR3100 {

namespace {
constexpr tVOR3InterruptSources<tVOR3OutTimerInterruptController, 7>::tBits kConstructionOrder{10, 15, 13, 11, 14, 12, 9};
constexpr tVOR3InterruptSources<tVOR3OutTimerInterruptController, 7>::tBits kExaminationOrder{13, 9, 10, 15, 11, 14, 12};
} // namespace

tVOR3OutTimerInterruptDispatcher::tVOR3OutTimerInterruptDispatcher(tOutTimer* map, nQVTRAW100::tStatus2&)
    : sources_(kConstructionOrder, map), map_(map)
{
}

tVOR3OutTimerInterruptDispatcher::~tVOR3OutTimerInterruptDispatcher() = default;

int32_t tVOR3OutTimerInterruptDispatcher::resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return 0;
    iVOR3BusAccessor& accessor = *map_->getBusAccessor();
    if (!accessor.lock(status)) return 0;
    sources_.dispatch(*statusWord, kExaminationOrder, status);
    unlockBlockAccessor(accessor, status);
    return 1;
}

} // namespace nQVVOR3100
