/*
 * Programs a digital-output block's mode field and its three trigger-select lanes. Each call
 * merges the arguments into soft copies, flushes the touched register and issues the block's
 * posting read. The lanes share one register at bits 8-15, 16-23 and 24-31, so each call leaves
 * the other lanes' bits as they were.
 */
#include "qvvor3/tVOR3DOHelper.h"

#include "qvvor3/setSoftCopyBits.h"

namespace nQVVOR3100 {

using nQVTRAW100::tStatus2;
using T = tDOTable;

namespace {

template <class tReg>
void flushAndPost(tDO& map, tReg& reg, tStatus2& status)
{
    reg.flush(&status, false);
    map.getBusAccessor()->flush(&status);
}

} // namespace

void tVOR3DOHelper::setModeBits14_15(uint32_t value, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tDO_Mode_Register>();
    setSoftCopyBits(reg, 14, 15, value, &status);
    flushAndPost(*map, reg, status);
}

void tVOR3DOHelper::setTriggerSelectA(uint32_t select, uint32_t b9, uint32_t b8, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tDO_Trigger_Select_Register>();
    setSoftCopyBits(reg, 10, 15, select, &status);
    setSoftCopyBit(reg, 9, b9, &status);
    // Any nonzero b8 sets bit 8. By contrast, b9 = 2 clears bit 9, because only bit 0 of b9 is
    // taken.
    setSoftCopyBit(reg, 8, b8 != 0 ? 1 : 0, &status);
    flushAndPost(*map, reg, status);
}

void tVOR3DOHelper::setTriggerSelectB(uint32_t select, uint32_t b17, uint32_t b16, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tDO_Trigger_Select_Register>();
    setSoftCopyBits(reg, 18, 23, select, &status);
    setSoftCopyBit(reg, 17, b17, &status);
    setSoftCopyBit(reg, 16, b16, &status);
    flushAndPost(*map, reg, status);
}

void tVOR3DOHelper::setTriggerSelectC(uint32_t select, uint32_t b25, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tDO_Trigger_Select_Register>();
    setSoftCopyBits(reg, 26, 31, select, &status);
    setSoftCopyBit(reg, 25, b25, &status);
    flushAndPost(*map, reg, status);
}

} // namespace nQVVOR3100
