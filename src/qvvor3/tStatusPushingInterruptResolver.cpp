/*
 * Turns one chip's message interrupts on and off through its endpoint registers, and passes each
 * nonzero pushed status word to the dispatcher stored for that word's index.
 */
#include "qvvor3/tStatusPushingInterruptResolver.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvvor3/tStatusPushingInterruptResolver";
constexpr struct {
    nQVTRAW100::tReportSite wordBeyondRecord{kSource, 46};
} kSites;

// Enable and disable are separate fields, so turning interrupts off writes 1 to the disable bit
// rather than 0 to the enable bit.
constexpr uint32_t kMessageEnable = 1;    // field 1 of the message control register: bit 0
constexpr uint32_t kMessageDisable = 2;   // field 2: bit 1
} // namespace

tStatusPushingInterruptResolver::tStatusPushingInterruptResolver(tVorEndpointRegMap* endpoint,
                                                                 nQVTRAW100::tStatus2& status)
    : endpoint_(endpoint)
{
    if (status.isFatal()) return;
    // The base address is written before the enable, and the final bus flush pushes both writes
    // out.
    auto& base = endpoint_->reg<tVorEndpointRegMap::tMSI_BaseAddressReg>();
    base.setMSI_BaseAddress(0, &status);
    base.flush(&status, false);
    auto& control = endpoint_->reg<tVorEndpointRegMap::tMSI_ControlStatusReg>();
    control.setField(kMessageEnable, 1, &status);
    control.flush(&status, true);
    endpoint_->getBusAccessor()->flush(&status);
}

tStatusPushingInterruptResolver::~tStatusPushingInterruptResolver()
{
    // A destructor has no caller status to report into, so errors land in this local one. Its
    // writes run whatever state the caller's status was in.
    nQVTRAW100::tStatus2 local;
    auto& control = endpoint_->reg<tVorEndpointRegMap::tMSI_ControlStatusReg>();
    control.setField(kMessageDisable, 1, &local);
    control.flush(&local, true);
    endpoint_->getBusAccessor()->flush(&local);
}

void tStatusPushingInterruptResolver::setDispatcher(iInterruptResolver* dispatcher, int wordIndex,
                                                    nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (wordIndex < 0 || wordIndex >= kStatusWords) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.wordBeyondRecord);
        return;
    }
    dispatchers_[wordIndex] = dispatcher;
}

int32_t tStatusPushingInterruptResolver::resolve(const uint16_t* words, nQVTRAW100::tStatus2& status)
{
    int32_t result = 0;
    for (int i = 0; i < kStatusWords; ++i) {
        // Each dispatcher is given a pointer to its own word. A later nonzero result replaces an
        // earlier one: words 3 and 6 answering 5 and 7 give 7.
        if (words[i] == 0 || dispatchers_[i] == nullptr) continue;
        const int32_t served = dispatchers_[i]->resolve(&words[i], status);
        if (served != 0) result = served;
    }
    return result;
}

} // namespace nQVVOR3100
