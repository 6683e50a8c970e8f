/*
 * Builds the board-services dispatcher over sources 0 and 1, examined in that order, so when both
 * bits are set the watchdog's handlers run first.
 */
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"

namespace nQVVOR3100 {

namespace {
constexpr tVOR3GeneralInterruptDispatcher::tBits kConstructionOrder{0, 1};
constexpr tVOR3GeneralInterruptDispatcher::tBits kExaminationOrder{0, 1};
} // namespace

tVOR3GeneralInterruptDispatcher::tVOR3GeneralInterruptDispatcher(tBrdServices* map, nQVTRAW100::tStatus2&)
    : tVOR3BlockInterruptDispatcher(map, kConstructionOrder, kExaminationOrder)
{
}

} // namespace nQVVOR3100
