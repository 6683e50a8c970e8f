/*
 * Grants the EEPROM to one holder at a time with a single atomic flag; both reserve and release
 * ignore the requester.
 */
#include "qvrufr/eeprom/tEEPROMAccessReservationStrategy.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLR100 {

namespace {
constexpr const char* kSource = "qvrufr/eeprom/tEEPROMAccessReservationStrategy";
constexpr struct {
    nQVTRAW100::tReportSite alreadyReserved{kSource, 41};
} kSites;
} // namespace

bool tEEPROMAccessReservationStrategy::reserve(const nQVPLM100::iIdentifier*, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    uint32_t expected = 0;
    // Test and set in one step: two requesters can never both see it free.
    if (holder_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) return true;
    // A reserve while the flag is set fails at once with kAlreadyReserved; it does not wait.
    nQVTRAW100::reportAt(status, nQVTRAW100::kAlreadyReserved, kSites.alreadyReserved);
    return false;
}

void tEEPROMAccessReservationStrategy::release(const nQVPLM100::iIdentifier*, nQVTRAW100::tStatus2&)
{
    // Clears the flag whoever calls, even if it was never set.
    holder_.store(0, std::memory_order_release);
}

} // namespace nQVMERLR100
