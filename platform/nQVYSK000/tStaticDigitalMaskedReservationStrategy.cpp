/*
 * Reserves a static digital group all or nothing: one atomic mask holds either every line of the
 * group or none. Reserving swaps an empty mask for a full one in a single step, so two requesters
 * racing for it cannot both succeed. Release clears the mask whoever calls it.
 */
#include "nQVYSK000/tStaticDigitalMaskedReservationStrategy.h"

#include "nQVPLM100/tExclusiveReservationStrategy.h"

namespace nQVYSK000 {

tStaticDigitalMaskedReservationStrategy::tStaticDigitalMaskedReservationStrategy(
    const nQVVNT100::tGUID& deviceGUID, uint32_t firstPort, uint32_t linesPerPort, uint32_t portCount, uint32_t,
    uint32_t)
    : deviceGUID_(deviceGUID), firstPort_(firstPort), linesPerPort_(linesPerPort), portCount_(portCount)
{
}

bool tStaticDigitalMaskedReservationStrategy::reserve(const nQVPLM100::iIdentifier*, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    const uint32_t lines = lineCount();
    // Builds the mask of the group's lines. For example, 2 ports of 8 lines give 16 lines and a
    // mask of (1 << 16) - 1 = 0xFFFF. At 64 or more lines every bit is set, because shifting a
    // 64-bit value by 64 is undefined.
    const uint64_t all = lines >= 64 ? ~uint64_t{0} : (uint64_t{1} << lines) - 1;
    uint64_t expected = 0;
    if (!heldLines_.compare_exchange_strong(expected, all)) {
        status.setCode(nQVPLM100::kResourceAlreadyReserved, "qvysk", "tStaticDigitalMaskedReservationStrategy", 71);
        return false;
    }
    return true;
}

void tStaticDigitalMaskedReservationStrategy::release(const nQVPLM100::iIdentifier*, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Clears all lines at once, without checking who reserved them.
    heldLines_.store(0);
}

} // namespace nQVYSK000
