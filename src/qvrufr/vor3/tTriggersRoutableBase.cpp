/*
 * Records the watchdog observer's notifications in atomic words with release stores, which pair
 * with the acquire loads the routing side reads them with; the status arguments go unused.
 */
#include "qvrufr/vor3/tTriggersRoutableBase.h"

namespace nQVMERLR100 {

void tTriggersRoutableBase::watchdogExpired(nQVTRAW100::tStatus2& /*status*/)
{
    expired_.store(1, std::memory_order_release);
}

void tTriggersRoutableBase::watchdogCleared(nQVTRAW100::tStatus2& /*status*/)
{
    expired_.store(0, std::memory_order_release);
}

void tTriggersRoutableBase::setWatchdogLines(uint32_t held, uint32_t /*driven*/, nQVTRAW100::tStatus2& /*status*/)
{
    heldLines_.store(held, std::memory_order_release);
}

bool tTriggersRoutableBase::handlesTerminal(uint32_t /*address*/) const { return false; }

} // namespace nQVMERLR100
