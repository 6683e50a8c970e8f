/*
 * Programs a digital-input block's change-detect, edge-interrupt, mode and trigger-select
 * registers. Each call merges its arguments into a register's soft copy. flushAndPost then writes
 * that register if it is dirty and issues the block's posting read. The four trigger-select calls
 * share one register, with each call owning a six-bit selector lane and its flag bits. Lanes set
 * earlier therefore survive a later call.
 */
#include "qvvor3/tVOR3DIHelper.h"

#include "qvvor3/setSoftCopyBits.h"

namespace nQVVOR3100 {

using nQVTRAW100::tStatus2;
using T = tDITable;

namespace {

// The register goes out only when a step changed it or it was still dirty;
// the posting read goes out in any case.
template <class tReg>
void flushAndPost(tDI& map, tReg& reg, tStatus2& status)
{
    reg.flush(&status, false);
    map.getBusAccessor()->flush(&status);
}

} // namespace

void tVOR3DIHelper::setChangeDetectSP(uint32_t a, uint32_t b, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tDI_ChangeDetectSP_Register>();
    // Example: a = 5 keeps only its low two bits (1) in bits 2-3, and b = 2 lands in bits 0-1. The
    // field pair reads 0x6.
    setSoftCopyBits(reg, 2, 3, a, &status);
    setSoftCopyBits(reg, 0, 1, b, &status);
    flushAndPost(*map, reg, status);
}

void tVOR3DIHelper::setChangeIrqEdges(uint32_t risingDI, uint32_t fallingDI, uint16_t risingKOL, uint16_t fallingKOL,
                                      tStatus2& status)
{
    if (status.isFatal()) return;
    // Each edge register goes out when its mask changed or it was still dirty.
    map->reg<T::tDI_ChangeIrqRE_Register>().writeField(0, risingDI, &status, false);
    map->reg<T::tDI_ChangeIrqFE_Register>().writeField(0, fallingDI, &status, false);
    auto& kol = map->reg<T::tKOL_ChangeIrq_Register>();
    // Both KOL masks share one register: rising takes the low half and falling the high half.
    // risingKOL 0x0001 with fallingKOL 0x0003 gives 0x00030001.
    setSoftCopyBits(kol, 0, 15, risingKOL, &status);
    setSoftCopyBits(kol, 16, 31, fallingKOL, &status);
    flushAndPost(*map, kol, status);
}

void tVOR3DIHelper::setModeBits14_15(tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tDI_Mode_Register>();
    setSoftCopyBits(reg, 14, 15, 2, &status);
    flushAndPost(*map, reg, status);
}

void tVOR3DIHelper::setTriggerSelectA(uint32_t select, uint32_t b7, uint32_t b6, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tDI_Trigger_Select_Register>();
    // Lane A puts its selector in bits 0-5 and its flags in bits 7 and 6. Lanes B, C and D repeat
    // this layout at bits 8, 16 and 24, but C and D keep only the upper flag.
    setSoftCopyBits(reg, 0, 5, select, &status);
    setSoftCopyBit(reg, 7, b7, &status);
    setSoftCopyBit(reg, 6, b6, &status);
    flushAndPost(*map, reg, status);
}

void tVOR3DIHelper::setTriggerSelectB(uint32_t select, uint32_t b15, uint32_t b14, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tDI_Trigger_Select_Register>();
    setSoftCopyBits(reg, 8, 13, select, &status);
    setSoftCopyBit(reg, 15, b15, &status);
    setSoftCopyBit(reg, 14, b14, &status);
    flushAndPost(*map, reg, status);
}

void tVOR3DIHelper::setTriggerSelectC(uint32_t select, uint32_t b23, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tDI_Trigger_Select_Register>();
    setSoftCopyBits(reg, 16, 21, select, &status);
    setSoftCopyBit(reg, 23, b23, &status);
    flushAndPost(*map, reg, status);
}

void tVOR3DIHelper::setTriggerSelectD(uint32_t select, uint32_t b31, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tDI_Trigger_Select_Register>();
    setSoftCopyBits(reg, 24, 29, select, &status);
    setSoftCopyBit(reg, 31, b31, &status);
    flushAndPost(*map, reg, status);
}

} // namespace nQVVOR3100
