/*
 * Builds the output timing-engine dispatcher: slots follow the construction order, but sources are
 * examined from 13 first, so with bits 9 and 13 set, 13's handlers run first.
 */
#include "qvvor3/interruptDispatchers/tVOR3OutTimerInterruptDispatcher.h"

namespace nQVVOR3100 {

namespace {
constexpr tVOR3OutTimerInterruptDispatcher::tBits kConstructionOrder{10, 15, 13, 11, 14, 12, 9};
constexpr tVOR3OutTimerInterruptDispatcher::tBits kExaminationOrder{13, 9, 10, 15, 11, 14, 12};
} // namespace

tVOR3OutTimerInterruptDispatcher::tVOR3OutTimerInterruptDispatcher(tOutTimer* map, nQVTRAW100::tStatus2&)
    : tVOR3BlockInterruptDispatcher(map, kConstructionOrder, kExaminationOrder)
{
}

} // namespace nQVVOR3100
