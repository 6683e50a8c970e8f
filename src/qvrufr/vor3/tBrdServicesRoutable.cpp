#include "qvrufr/vor3/tBrdServicesRoutable.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLR100 {

namespace {
constexpr const char* kSource = "qvrufr/vor3/tBrdServicesRoutable";
constexpr struct {
    nQVTRAW100::tReportSite triggerSelectBeyondSeven{kSource, 86};
} kSites;
} // namespace

void tBrdServicesRoutable::connect(uint32_t terminal, uint32_t attribute, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (watchdog_ != nullptr) {
        if (terminal == kWatchdogTriggerSelect) {
            uint32_t enableValue = attribute;
            if (attribute > 7) {
                nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.triggerSelectBeyondSeven);
                enableValue = kNoWatchdogTrigger;
            }
            // After a refusal the status holds the error, so the primitive
            // takes the value without acting on it.
            watchdog_->setEnableValue(enableValue, status);
            if (status.isFatal()) return;
        } else if (terminal == kWatchdogTriggerField4) {
            watchdog_->setEnableValue(kNoWatchdogTrigger, status);
            if (status.isFatal()) return;
        }
    }
    // A handle without register is refused by the map, which writes nothing.
    map_->writeField(terminal, attribute, &status);
}

void tBrdServicesRoutable::connectAll(const nQVTSK210::tRouteStep* steps, std::size_t count,
                                      nQVTRAW100::tStatus2& status)
{
    for (std::size_t i = 0; i < count && !status.isFatal(); ++i) connect(steps[i].terminal, steps[i].attribute, status);
}

void tBrdServicesRoutable::commit(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    map_->getBusAccessor()->flush(&status);
}

} // namespace nQVMERLR100
