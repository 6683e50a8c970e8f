#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"

#include "qvvor3/interruptDispatchers/unlockBlockAccessor.h"

namespace nQVVOR3100 {

namespace {
constexpr tVOR3InterruptSources<tVOR3GeneralInterruptController, 2>::tBits kConstructionOrder{0, 1};
constexpr tVOR3InterruptSources<tVOR3GeneralInterruptController, 2>::tBits kExaminationOrder{0, 1};
} // namespace

tVOR3GeneralInterruptDispatcher::tVOR3GeneralInterruptDispatcher(tBrdServices* map, nQVTRAW100::tStatus2&)
    : sources_(kConstructionOrder, map), map_(map)
{
}

tVOR3GeneralInterruptDispatcher::~tVOR3GeneralInterruptDispatcher() = default;

int32_t tVOR3GeneralInterruptDispatcher::resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return 0;
    iVOR3BusAccessor& accessor = *map_->getBusAccessor();
    if (!accessor.lock(status)) return 0;
    sources_.dispatch(*statusWord, kExaminationOrder, status);
    unlockBlockAccessor(accessor, status);
    return 1;
}

} // namespace nQVVOR3100
