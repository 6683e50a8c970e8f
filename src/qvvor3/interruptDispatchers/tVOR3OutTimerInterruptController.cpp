/*
 * Acknowledges, enables and disables one of the output timing engine's seven sources, bits 9 to
 * 15, by finding the bit in the table below and writing its value to the engine's first or second
 * interrupt register through the base class's shared walk; a bit not listed is reported and writes
 * nothing.
 */
#include "qvvor3/interruptDispatchers/tVOR3OutTimerInterruptController.h"

#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {

constexpr const char* kSource = "qvvor3/interruptDispatchers/tVOR3OutTimerInterruptController";
constexpr struct {
    nQVTRAW100::tReportSite acknowledgeUnlisted{kSource, 46};
    nQVTRAW100::tReportSite enableUnlisted{kSource, 57};
} kSites;

// Acknowledge and enable go to the engine's Interrupt 1 register (+0x28), disable to Interrupt 2 (+0x2C).
//                                     source acknowledge   enable  disable
constexpr tInterruptSourceValues kSources[] = {
    { 9,    0x10000,    0x10200,  0x200},
    {10,  0x1000000,  0x1000001,    0x1},
    {11,  0x2000000,  0x2000002,    0x2},
    {12,  0x4000000,  0x4000004,    0x4},
    {13, 0x20000000, 0x20000020,   0x20},
    {14,   0x800000,   0x800040,   0x40},
    {15,        0x0,      0x100,  0x100},   // no acknowledge
};

// Takes the acknowledge and enable values; enable is acknowledge ORed with disable, e.g. source 9:
// 0x10000 | 0x200 = 0x10200. Source 15 has no acknowledge, so only its enable reaches here.
void writeFirst(tOutTimer* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->reg<tOutTimer::tInterrupt1_Register>().writeRegister(value, status);
}

void writeSecond(tOutTimer* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->reg<tOutTimer::tInterrupt2_Register>().writeRegister(value, status);
}

} // namespace

void tVOR3OutTimerInterruptController::acknowledge(nQVTRAW100::tStatus2& status)
{
    acknowledgeFrom<writeFirst>(kSources, kSites.acknowledgeUnlisted, status);
}

void tVOR3OutTimerInterruptController::enable(bool on, nQVTRAW100::tStatus2* status)
{
    enableFrom<writeFirst, writeSecond>(kSources, on, kSites.enableUnlisted, status);
}

} // namespace nQVVOR3100
