/*
 * Turns the block's acknowledge and enable requests into writes of its timing engine's Interrupt 1
 * and 2 registers, using the rows of kSources.
 */
#include "qvvor3/interruptDispatchers/tVOR3AIInterruptController.h"

#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {

constexpr const char* kSource = "qvvor3/interruptDispatchers/tVOR3AIInterruptController";
// Report sites handed to the helpers, one for acknowledge and one for enable.
constexpr struct {
    nQVTRAW100::tReportSite acknowledgeUnlisted{kSource, 42};
    nQVTRAW100::tReportSite enableUnlisted{kSource, 53};
} kSites;

// The block's own sources are served through its embedded timing engine's Interrupt 1 and 2 registers.
//                                     source acknowledge   enable  disable
constexpr tInterruptSourceValues kSources[] = {
    { 8,   0x400000,   0x400100,  0x100},
    {13, 0x10000000, 0x10000010,   0x10},
    {15,        0x0,       0x80,   0x80},   // no acknowledge
};

// Writes the whole value; the row argument is not used.
void writeFirst(tAI* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->timer().reg<tInTimer::tInterrupt1_Register>().writeRegister(value, status);
}

void writeSecond(tAI* map, const tInterruptSourceValues&, uint32_t value, nQVTRAW100::tStatus2* status)
{
    map->timer().reg<tInTimer::tInterrupt2_Register>().writeRegister(value, status);
}

} // namespace

void tVOR3AIInterruptController::acknowledge(nQVTRAW100::tStatus2& status)
{
    acknowledgeFrom<writeFirst>(kSources, kSites.acknowledgeUnlisted, status);
}

// Enable rows set the acknowledge bit too: source 8's 0x400100 is 0x400000 plus its disable bit
// 0x100.
void tVOR3AIInterruptController::enable(bool on, nQVTRAW100::tStatus2* status)
{
    enableFrom<writeFirst, writeSecond>(kSources, on, kSites.enableUnlisted, status);
}

} // namespace nQVVOR3100
