// The status library's members of tStatus2: where a code came from.

#include "qvtraw/tStatus2.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "nQVTRAW100/tStatus2Description.h"
#include "standIn/callLog.h"

#include <atomic>

namespace nQVTRAW100 {

namespace {
std::atomic<long> gLiveDetails{0};

tStatus2Details* newDetails()
{
    gLiveDetails.fetch_add(1, std::memory_order_relaxed);
    return new tStatus2Details;
}
} // namespace

tStatus2Details::~tStatus2Details()
{
    delete description;
    gLiveDetails.fetch_sub(1, std::memory_order_relaxed);
}

long liveStatusDetails() { return gLiveDetails.load(std::memory_order_relaxed); }

bool tStatus2::recordCode(tStatus2* status, int32_t code, const char* component, const char* file,
                          uint32_t line, const tStatus2Description* description)
{
    if (status == nullptr) return false;
    status->releaseDetails();
    status->code = code;
    tStatus2Details* details;
    {
        // The library's own bookkeeping: a test that fails the module's
        // allocations must still see where the resulting code was set.
        nStandIn::tInternalScope internal;
        details = newDetails();
        details->component = component != nullptr ? component : "";
        details->file = file != nullptr ? file : "";
    }
    details->line = line;
    // The copy is the description's own work, failures and all.
    details->description = description != nullptr ? description->copyDescription() : nullptr;
    status->details = details;
    return true;
}

bool tStatus2::_assign(const tStatus2& other)
{
    releaseDetails();
    code = other.code;
    if (other.details != nullptr) {
        tStatus2Details* copy;
        {
            nStandIn::tInternalScope internal;
            copy = newDetails();
            copy->component = other.details->component;
            copy->file = other.details->file;
        }
        copy->line = other.details->line;
        copy->description =
            other.details->description != nullptr ? other.details->description->copyDescription() : nullptr;
        details = copy;
    }
    return true;
}

void tStatus2::releaseDetails()
{
    if (details != nullptr) {
        details->release();
        details = nullptr;
    }
}

} // namespace nQVTRAW100
