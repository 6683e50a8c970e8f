/*
 * Acknowledges, enables and disables one of the seven input timing-engine sources by finding its
 * bit in the table below and writing the listed value to the engine's first or second interrupt
 * register through the base class's shared walk.
 */
#include "qvvor3/interruptDispatchers/tVOR3InTimerInterruptController.h"

#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {

constexpr const char* kSource = "qvvor3/interruptDispatchers/tVOR3InTimerInterruptController";
constexpr struct {
    nQVTRAW100::tReportSite acknowledgeUnlisted{kSource, 46};
    nQVTRAW100::tReportSite enableUnlisted{kSource, 57};
} kSites;

// Acknowledge and enable go to the engine's Interrupt 1 register (+0x2C), disable to Interrupt 2 (+0x30).
//                                     source acknowledge   enable  disable
constexpr tInterruptSourceValues kSources[] = {
    { 6, 0x80000000, 0x80000040,   0x40},
    { 7, 0x40000000, 0x40000200,  0x200},
    { 9,  0x1000000,  0x1000001,    0x1},
    {10,  0x2000000,  0x2000002,    0x2},
    {11,  0x4000000,  0x4000004,    0x4},
    {12,  0x8000000,  0x8000008,    0x8},
    {14, 0x20000000, 0x20000020,   0x20},
};

// Carries the acknowledge and enable values; enable is acknowledge ORed with disable, e.g. source
// 6: 0x80000000 | 0x40 = 0x80000040.
void writeFirst(tInTimer* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->reg<tInTimer::tInterrupt1_Register>().writeRegister(value, status);
}

void writeSecond(tInTimer* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->reg<tInTimer::tInterrupt2_Register>().writeRegister(value, status);
}

} // namespace

// Bits 8, 13 and 15 are absent here; for them the digital-input controller writes this engine's
// registers itself.
void tVOR3InTimerInterruptController::acknowledge(nQVTRAW100::tStatus2& status)
{
    acknowledgeFrom<writeFirst>(kSources, kSites.acknowledgeUnlisted, status);
}

void tVOR3InTimerInterruptController::enable(bool on, nQVTRAW100::tStatus2* status)
{
    enableFrom<writeFirst, writeSecond>(kSources, on, kSites.enableUnlisted, status);
}

} // namespace nQVVOR3100
