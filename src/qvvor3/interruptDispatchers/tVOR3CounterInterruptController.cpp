/*
 * Acknowledges, enables and disables one source of a general-purpose counter's interrupt by
 * looking its bit up in the table below and writing the listed value straight to one of the
 * counter's two interrupt registers. Both public methods hand the table, a report site and the two
 * writers to the base class's shared walk, which reports a bit the table lacks and writes nothing
 * for it.
 */
#include "qvvor3/interruptDispatchers/tVOR3CounterInterruptController.h"

#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {

constexpr const char* kSource = "qvvor3/interruptDispatchers/tVOR3CounterInterruptController";
constexpr struct {
    nQVTRAW100::tReportSite acknowledgeUnlisted{kSource, 52};
    nQVTRAW100::tReportSite enableUnlisted{kSource, 63};
} kSites;

// Acknowledge and enable go to the counter's Interrupt 1 register (0x2C), disable to Interrupt 2 (0x30).
//                                     source acknowledge   enable  disable
constexpr tInterruptSourceValues kSources[] = {
    { 0,        0x0,      0x200,  0x200},   // no acknowledge
    { 1, 0x80000000, 0x80000400,  0x400},
    { 2, 0x40000000, 0x40000800,  0x800},
    { 3,    0x80000,    0x81000, 0x1000},
    { 4,   0x200000,   0x202000, 0x2000},
    { 5,   0x400000,   0x404000, 0x4000},
    { 6, 0x20000000, 0x20008000, 0x8000},
    { 7,  0x8000000,  0x8000100,  0x100},
    { 8, 0x10000000, 0x10000080,   0x80},
    { 9,   0x100000,   0x100040,   0x40},
    {10,  0x4000000,  0x4000020,   0x20},
    {11,  0x2000000,  0x2000010,   0x10},
    {12,  0x1000000,  0x1000008,    0x8},
};

// Takes the acknowledge and enable values; each enable value is the acknowledge value ORed with
// the disable value, e.g. source 3: 0x80000 | 0x1000 = 0x81000.
void writeFirst(tCounter* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->reg<tCounter::tGi_Interrupt1_Register>().writeRegister(value, status);
}

void writeSecond(tCounter* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->reg<tCounter::tGi_Interrupt2_Register>().writeRegister(value, status);
}

} // namespace

void tVOR3CounterInterruptController::acknowledge(nQVTRAW100::tStatus2& status)
{
    acknowledgeFrom<writeFirst>(kSources, kSites.acknowledgeUnlisted, status);
}

void tVOR3CounterInterruptController::enable(bool on, nQVTRAW100::tStatus2* status)
{
    enableFrom<writeFirst, writeSecond>(kSources, on, kSites.enableUnlisted, status);
}

} // namespace nQVVOR3100
