/*
 * Sets the four trigger-select lanes of a generic timing-engine block. Each call writes a six-bit
 * selector and its flag bits into the shared register's soft copy. flushAndPost then writes the
 * register and issues the posting read. The lanes occupy bits 0-7, 8-15, 16-23 and 24-31, so one
 * call leaves the other lanes intact.
 */
#include "qvvor3/tVOR3GenericTimerHelper.h"

#include "qvvor3/setSoftCopyBits.h"

namespace nQVVOR3100 {

using nQVTRAW100::tStatus2;
using T = tGenericTimerTable;

namespace {

// This is fixed to the trigger-select register, the only one these calls change. The posting read
// follows even when the flush finds nothing dirty.
void flushAndPost(tGenericTimer& map, tStatus2& status)
{
    map.reg<T::tTrigger_Select_Register>().flush(&status, false);
    map.getBusAccessor()->flush(&status);
}

} // namespace

void tVOR3GenericTimerHelper::setTriggerSelectA(uint32_t select, uint32_t b7, uint32_t b6, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tTrigger_Select_Register>();
    setSoftCopyBits(reg, 0, 5, select, &status);
    setSoftCopyBit(reg, 7, b7, &status);
    setSoftCopyBit(reg, 6, b6, &status);
    flushAndPost(*map, status);
}

void tVOR3GenericTimerHelper::setTriggerSelectB(uint32_t select, uint32_t b15, uint32_t b14, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tTrigger_Select_Register>();
    setSoftCopyBits(reg, 8, 13, select, &status);
    setSoftCopyBit(reg, 15, b15, &status);
    setSoftCopyBit(reg, 14, b14, &status);
    flushAndPost(*map, status);
}

void tVOR3GenericTimerHelper::setTriggerSelectC(uint32_t select, uint32_t b23, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tTrigger_Select_Register>();
    setSoftCopyBits(reg, 16, 21, select, &status);
    setSoftCopyBit(reg, 23, b23, &status);
    flushAndPost(*map, status);
}

void tVOR3GenericTimerHelper::setTriggerSelectD(uint32_t select, uint32_t b31, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tTrigger_Select_Register>();
    setSoftCopyBits(reg, 24, 29, select, &status);
    setSoftCopyBit(reg, 31, b31, &status);
    flushAndPost(*map, status);
}

} // namespace nQVVOR3100
