/*
 * Serves one digital-input status word: the embedded engine's sources through the base part, then
 * the block's own five, all within one hold of the block accessor's lock.
 */
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"

#include "qvvor3/interruptDispatchers/unlockBlockAccessor.h"

namespace nQVVOR3100 {

namespace {
constexpr tVOR3DIInterruptDispatcher::tSources::tBits kSourceOrder{0, 1, 8, 13, 15};
} // namespace

// Lock flag 0: the base takes no lock, since resolve below already holds the block's.
tVOR3DIInterruptDispatcher::tVOR3DIInterruptDispatcher(tDI* map, nQVTRAW100::tStatus2& status)
    : tVOR3InTimerInterruptDispatcher(&map->timer(), status, 0), sources_(kSourceOrder, map), map_(map)
{
}

tVOR3DIInterruptDispatcher::~tVOR3DIInterruptDispatcher() = default;

int32_t tVOR3DIInterruptDispatcher::resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status)
{
    return dispatchUnderBlockLock(map_, status, [&] {
        // Qualified: the unqualified call is this very function.
        tVOR3InTimerInterruptDispatcher::resolve(statusWord, status);
        sources_.dispatch(*statusWord, kSourceOrder, status);
    });
}

} // namespace nQVVOR3100
