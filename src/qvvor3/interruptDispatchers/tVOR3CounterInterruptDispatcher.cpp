/*
 * Builds the counter dispatcher over bits 0 to 12, constructed and examined in ascending order:
 * with bits 2 and 5 both set, source 2's handlers run first.
 */
#include "qvvor3/interruptDispatchers/tVOR3CounterInterruptDispatcher.h"

namespace nQVVOR3100 {

namespace {
constexpr tVOR3CounterInterruptDispatcher::tBits kConstructionOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr tVOR3CounterInterruptDispatcher::tBits kExaminationOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
} // namespace

tVOR3CounterInterruptDispatcher::tVOR3CounterInterruptDispatcher(tCounter* map, nQVTRAW100::tStatus2&)
    : tVOR3BlockInterruptDispatcher(map, kConstructionOrder, kExaminationOrder)
{
}

} // namespace nQVVOR3100
