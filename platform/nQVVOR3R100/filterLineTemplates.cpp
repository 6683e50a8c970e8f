/*
 * Builds and frees the filter-line resources for both template kinds. Each create call logs its
 * template's register map, then uses one shared helper that tags the resource with its kind text
 * and gives it the template's counter and map. Each destroy call logs the resource it is given and
 * deletes it.
 */
#include "nQVVOR3R100/tFilterLineResource.h"

#include "standIn/callLog.h"

#include <new>

namespace nQVVOR3R100 {

namespace {
constexpr int32_t kOutOfMemory = -50352;

// Skips allocation on a fatal status, so the earlier error stays as it is. Because the allocation
// is nothrow, a failure returns null instead of throwing, and the status gets -50352.
tFilterLineResource* create(const char* kind, tSyncAtomicU32* counter, void* map, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return nullptr;
    // The resource keeps the kind, counter and map pointers as given, without copies. The
    // template's counter and map must therefore outlive the resource.
    auto* resource = new (std::nothrow) tFilterLineResource(kind, counter, map);
    if (resource == nullptr) status.setCode(kOutOfMemory, "qvvor3r", "tFilterLineTemplate", 52);
    return resource;
}
} // namespace

tFilterLineResource* tDigitalInputFilterLineTemplate::createResource(const tDigitalInputFilterLineTemplate& from,
                                                                     nQVTRAW100::tStatus2& status)
{
    nStandIn::record("tDigitalInputFilterLineTemplate::createResource", {}, from.digitalInputMap);
    return create("DigitalInput", from.counter, from.digitalInputMap, status);
}

void tDigitalInputFilterLineTemplate::destroyResource(tFilterLineResource* resource, nQVTRAW100::tStatus2&)
{
    nStandIn::record("tDigitalInputFilterLineTemplate::destroyResource", {}, resource);
    // Deleting null does nothing, so a failed creation can be passed here.
    delete resource;
}

tFilterLineResource* tTriggerFilterLineTemplate::createResource(const tTriggerFilterLineTemplate& from,
                                                                nQVTRAW100::tStatus2& status)
{
    nStandIn::record("tTriggerFilterLineTemplate::createResource", {}, from.triggerMap);
    return create("Trigger", from.counter, from.triggerMap, status);
}

void tTriggerFilterLineTemplate::destroyResource(tFilterLineResource* resource, nQVTRAW100::tStatus2&)
{
    nStandIn::record("tTriggerFilterLineTemplate::destroyResource", {}, resource);
    delete resource;
}

} // namespace nQVVOR3R100
