/*
 * Acknowledges, enables and disables the two board-services interrupt sources, bits 0 and 1,
 * through the base class's shared table walk, writing one table value to one of the two general
 * interrupt registers.
 */
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptController.h"

#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {

constexpr const char* kSource = "qvvor3/interruptDispatchers/tVOR3GeneralInterruptController";
constexpr struct {
    nQVTRAW100::tReportSite acknowledgeUnlisted{kSource, 41};
    nQVTRAW100::tReportSite enableUnlisted{kSource, 52};
} kSites;

// Acknowledge and enable go to the first interrupt register (0x70), disable to the second (0x74).
//                                     source acknowledge   enable  disable
constexpr tInterruptSourceValues kSources[] = {
    { 0,    0x10000,    0x10001,    0x1},   // watchdog
    { 1,    0x20000,    0x20002,    0x2},
};

// Takes the acknowledge and enable values; each enable is acknowledge ORed with disable, e.g.
// source 1: 0x20000 | 0x2 = 0x20002.
void writeFirst(tBrdServices* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->reg<tBrdServices::tGen_Interrupt1_Register>().writeRegister(value, status);
}

void writeSecond(tBrdServices* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->reg<tBrdServices::tGen_Interrupt2_Register>().writeRegister(value, status);
}

} // namespace

void tVOR3GeneralInterruptController::acknowledge(nQVTRAW100::tStatus2& status)
{
    acknowledgeFrom<writeFirst>(kSources, kSites.acknowledgeUnlisted, status);
}

// A bit other than 0 or 1 is reported at enableUnlisted and writes nothing.
void tVOR3GeneralInterruptController::enable(bool on, nQVTRAW100::tStatus2* status)
{
    enableFrom<writeFirst, writeSecond>(kSources, on, kSites.enableUnlisted, status);
}

} // namespace nQVVOR3100
