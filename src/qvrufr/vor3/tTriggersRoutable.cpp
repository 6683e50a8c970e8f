/*
 * Checks each route step against the bypass, the filter lock and the watchdog's held lines before
 * it writes the field through the register map, and reports every refusal into the caller's
 * status. connectAll runs connect once per step, and commit flushes the bus accessor after the
 * writes. The watchdog and bypass state come from the base class; the filter lock is this class's
 * own atomic word.
 */
#include "qvrufr/vor3/tTriggersRoutable.h"

#include "nQVTRAW100/tGUIDReportable.h"
#include "qvglimet/tGenericStatusDescription.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLR100 {

namespace {
constexpr const char* kSource = "qvrufr/vor3/tTriggersRoutable";
constexpr struct {
    nQVTRAW100::tReportSite filterLocked{kSource, 90};
    nQVTRAW100::tReportSite lineHeldByWatchdog{kSource, 105};
} kSites;

constexpr uint32_t kFirstKOLOutputSelect = nQVVOR3100::tTriggers::kKOL_OutputSelectRegister0;
constexpr uint32_t kKOLLineCount = 16;
} // namespace

tTriggersRoutable::tTriggersRoutable(nQVVOR3100::tTriggers* map, const nQVVNT100::tGUID& device,
                                     nQVTRAW100::tStatus2& /*status*/)
    : tTriggersRoutableBase(device), map_(map)
{
}

void tTriggersRoutable::connect(uint32_t terminal, uint32_t attribute, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    const uint32_t index = nQVVOR3100::tFieldHandle::idOf(terminal);
    const uint32_t address = map_->addressFor(index, &status);   // an id beyond the map: reported, all ones

    // A bypassed route is dropped only for the addresses this class covers; every other terminal
    // still goes through the checks below.
    if (isBypassSet() && handlesTerminal(address)) return;   // taken as routed

    if (terminal == kFilterSettingTerminal && filterLock() != 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kFilterRouteLocked, kSites.filterLocked);
        return;
    }

    // Any field of a held line's output select reaches that line, not only
    // the select itself (kKOLOutputSelectFieldHandles).
    if (isWatchdogExpired() && index >= kFirstKOLOutputSelect && index < kFirstKOLOutputSelect + kKOLLineCount &&
        (watchdogHeldLines() >> (index - kFirstKOLOutputSelect) & 1) != 0) {
        nQVMERLR100::nQVGLIMET_1_0::tGenericStatusDescription description;
        {
            nQVTRAW100::tGUIDReportable identity(device(), description.getStatus());
            description.addReportable(nQVGLIMET_1_0::kDeviceIdentityKey, identity, description.getStatus());
        }
        // The refusal is recorded only on a status that is not yet fatal; the route is dropped
        // either way.
        if (!status.isFatal()) {
            nQVTRAW100::tStatus2::recordCode(&status, nQVTRAW100::kRouteToWatchdogHeldLine, QV_COMPONENT,
                                             kSites.lineHeldByWatchdog.source, kSites.lineHeldByWatchdog.line,
                                             &description);
        }
        return;
    }

    // addressFor may already have made the status fatal for an unknown id, and in that case no
    // write follows.
    if (status.isFatal()) return;
    // A handle without register is refused by the map, which writes nothing.
    map_->writeField(terminal, attribute, &status, false);
}

void tTriggersRoutable::connectAll(const nQVTSK210::tRouteStep* steps, std::size_t count, nQVTRAW100::tStatus2& status)
{
    // Stops at the first step that leaves the status fatal; a count of zero writes nothing.
    for (std::size_t i = 0; i < count && !status.isFatal(); ++i) connect(steps[i].terminal, steps[i].attribute, status);
}

void tTriggersRoutable::commit(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    map_->getBusAccessor()->flush(&status);
}

bool tTriggersRoutable::handlesTerminal(uint32_t address) const
{
    const uint32_t firstSelect = nQVVOR3100::tTriggers::kAddressById[kFirstKOLOutputSelect];
    if (address >= firstSelect && address < firstSelect + kKOLLineCount) return true;
    return address == nQVVOR3100::tTriggers::kAddressById[nQVVOR3100::tTriggers::kKOL_Direction_Register];
}

void tTriggersRoutable::setFilterLock(uint32_t value, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    filterLock_.store(value, std::memory_order_release);
}

} // namespace nQVMERLR100
