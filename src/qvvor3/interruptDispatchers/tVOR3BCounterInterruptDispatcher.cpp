#include "qvvor3/interruptDispatchers/tVOR3BCounterInterruptDispatcher.h"

#include "qvvor3/interruptDispatchers/unlockBlockAccessor.h"

namespace nQVVOR3100 {

namespace {
constexpr tVOR3BCounterInterruptDispatcher::tSources::tBits kSourceOrder{1, 3, 6};
constexpr uint32_t kSource6Confirmed = 0x800;
} // namespace

tVOR3BCounterInterruptDispatcher::tVOR3BCounterInterruptDispatcher(tCounter* map, nQVTRAW100::tStatus2&)
    : sources_(kSourceOrder, map), map_(map)
{
}

tVOR3BCounterInterruptDispatcher::~tVOR3BCounterInterruptDispatcher() = default;

// A refresh given a status that holds an error reads nothing and leaves all
// ones in the soft copy: that is no confirmation, so the source is skipped.
bool tVOR3BCounterInterruptDispatcher::counterConfirmsSource6(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    auto& counterStatus = map_->reg<tCounter::tGi_Status_Register>();
    counterStatus.refresh(&status);
    if (status.isFatal()) return false;
    return (counterStatus.getRegister() & kSource6Confirmed) != 0;
}

int32_t tVOR3BCounterInterruptDispatcher::resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status)
{
    return dispatchUnderBlockLock(map_, status, [&] {
        const uint32_t lowByte = *statusWord & 0xFFU;
        for (uint8_t bit : kSourceOrder) {
            if ((lowByte & (1U << bit)) == 0) continue;
            if (bit == 6 && !counterConfirmsSource6(status)) continue;
            sources_.find(bit)->dispatch(status);
        }
    });
}

} // namespace nQVVOR3100
