#include "qvvor3/interruptDispatchers/tVOR3DIInterruptController.h"

#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {

constexpr const char* kSource = "qvvor3/interruptDispatchers/tVOR3DIInterruptController";
constexpr struct {
    nQVTRAW100::tReportSite acknowledgeUnlisted{kSource, 48};
    nQVTRAW100::tReportSite enableUnlisted{kSource, 59};
} kSites;

// Sources 0 and 1 use the change-detection interrupt register (0x24) alone, with separate
// acknowledge, enable and disable bits; sources 8, 13 and 15 the embedded timing engine's
// Interrupt 1 and 2 registers.
//                                     source acknowledge   enable  disable
constexpr tInterruptSourceValues kSources[] = {
    { 0,        0x1,       0x21,   0x10},   // change detection
    { 1,        0x2,       0x82,   0x40},
    { 8,   0x400000,   0x400100,  0x100, true},
    {13, 0x10000000, 0x10000010,   0x10, true},
    {15,        0x0,       0x80,   0x80, true},   // no acknowledge
};

void writeFirst(tDI* map, const tInterruptSourceValues& source, uint32_t value, nQVTRAW100::tStatus2* status)
{
    if (source.onEmbeddedTimer) map->timer().reg<tInTimer::tInterrupt1_Register>().writeRegister(value, status);
    else map->reg<tDI::tDI_ChangeDetectIRQ_Register>().writeRegister(value, status);
}

void writeSecond(tDI* map, const tInterruptSourceValues& source, uint32_t value, nQVTRAW100::tStatus2* status)
{
    if (source.onEmbeddedTimer) map->timer().reg<tInTimer::tInterrupt2_Register>().writeRegister(value, status);
    else map->reg<tDI::tDI_ChangeDetectIRQ_Register>().writeRegister(value, status);
}

} // namespace

void tVOR3DIInterruptController::acknowledge(nQVTRAW100::tStatus2& status)
{
    acknowledgeFrom<writeFirst>(kSources, kSites.acknowledgeUnlisted, status);
}

void tVOR3DIInterruptController::enable(bool on, nQVTRAW100::tStatus2* status)
{
    enableFrom<writeFirst, writeSecond>(kSources, on, kSites.enableUnlisted, status);
}

} // namespace nQVVOR3100
