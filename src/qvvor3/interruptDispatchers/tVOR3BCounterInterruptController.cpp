#include "qvvor3/interruptDispatchers/tVOR3BCounterInterruptController.h"

#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {

constexpr const char* kSource = "qvvor3/interruptDispatchers/tVOR3BCounterInterruptController";
constexpr struct {
    nQVTRAW100::tReportSite acknowledgeUnlisted{kSource, 44};
    nQVTRAW100::tReportSite enableUnlisted{kSource, 55};
} kSites;

// The counter's Interrupt 1 (0x2C) and Interrupt 2 (0x30) registers. Source 6 is enabled with
// bits 29 and 15; its disable clears bit 15, the bit its enable set, so that a
// disable undoes the enable.
//                                     source acknowledge   enable  disable
constexpr tInterruptSourceValues kSources[] = {
    { 1, 0x80000000, 0x80000400,  0x400},
    { 3,   0x100000,   0x100040,   0x40},
    { 6, 0x20000000, 0x20008000, 0x8000},
};

void writeFirst(tCounter* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->reg<tCounter::tGi_Interrupt1_Register>().writeRegister(value, status);
}

void writeSecond(tCounter* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->reg<tCounter::tGi_Interrupt2_Register>().writeRegister(value, status);
}

} // namespace

void tVOR3BCounterInterruptController::acknowledge(nQVTRAW100::tStatus2& status)
{
    acknowledgeFrom<writeFirst>(kSources, kSites.acknowledgeUnlisted, status);
}

void tVOR3BCounterInterruptController::enable(bool on, nQVTRAW100::tStatus2* status)
{
    enableFrom<writeFirst, writeSecond>(kSources, on, kSites.enableUnlisted, status);
}

} // namespace nQVVOR3100
