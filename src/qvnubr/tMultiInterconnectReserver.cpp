/*
 * Gathers a name, copies of a bus endpoint and an intent, and a 256-bit endpoint set. It then asks
 * the interconnect manager for one reservation per set bit and keeps each granted one in
 * reservations_. The setters destroy any earlier copy before keeping the new one. reserveResource
 * gives everything back when a reservation fails. releaseResource returns the reservations last
 * first and empties the list.
 */
#include "qvnubr/tMultiInterconnectReserver.h"

#include "nQVVNT100/destroyObject.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include <bit>

namespace nQVNUBR100 {

namespace {
constexpr const char* kSource = "qvnubr/tMultiInterconnectReserver";
constexpr struct {
    nQVTRAW100::tReportSite storageFailed{kSource, 141};
} kSites;

// A copy of object, cast to T through the interconnect objects' copy
// operation; null (and -89000) when object or its copy is not a T.
template <typename T>
T* cloneAs(nQVVNT100::tObject* object, nQVTRAW100::tStatus2& status)
{
    // An object without the copy operation leaves copy null and falls through to the cast failure
    // below.
    auto* cloneable = nQVVNT100::identityCast<nQVJSP100::iInterconnectCloneable>(object);
    nQVVNT100::iCloneable* copy = nullptr;
    if (cloneable != nullptr) {
        int32_t code = 0;
        copy = cloneable->clone(code);
        nQVTRAW100::mergeIntegerStatus(&status.code, code);
    }
    T* typed = copy != nullptr ? nQVVNT100::identityCast<T>(copy->___VNTGetTObject()) : nullptr;
    if (typed == nullptr) {
        // Any failure stores the cast error, whether no copy was made or the copy is of the wrong
        // kind. A copy that was made is destroyed so it does not leak, and its destroy status is
        // merged in.
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kBrokerCastFailed);
        int32_t scratch = 0;
        nQVVNT100::destroyObject(copy, scratch);
        nQVTRAW100::mergeIntegerStatus(&status.code, scratch);
    }
    return typed;
}
} // namespace

tMultiInterconnectReserver::~tMultiInterconnectReserver()
{
    // Each destroy gets its own cleared status, so a failure of the first cannot affect the
    // second; both results are dropped.
    int32_t scratch = 0;
    nQVVNT100::destroyObject(endpoint_, scratch);
    scratch = 0;
    nQVJSP100::tIntentFactory::destroy(intent_, scratch);
}

void tMultiInterconnectReserver::setName(const char* name, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Truncating first makes the call replace the name rather than extend it; a failed append
    // shows up later in checkStorage.
    name_.truncate(0);
    name_.append(name);
}

void tMultiInterconnectReserver::setEndpointSet(uint64_t word0, uint64_t word1, uint64_t word2, uint64_t word3,
                                                nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Bit i of the set lives in word i / 64 at bit i % 64; for example, endpoint 70 is bit 6 of
    // word1.
    endpointSet_[0] = word0;
    endpointSet_[1] = word1;
    endpointSet_[2] = word2;
    endpointSet_[3] = word3;
}

void tMultiInterconnectReserver::setEndpoint(nQVVNT100::tObject* endpoint, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    int32_t scratch = 0;
    // The old copy is destroyed before cloning, so when the clone fails endpoint_ stays null
    // instead of keeping the previous endpoint.
    nQVVNT100::destroyObject(endpoint_, scratch);
    endpoint_ = nullptr;
    endpoint_ = cloneAs<nQVJSP100::iInterconnectBusEndpoint>(endpoint, status);
}

void tMultiInterconnectReserver::setIntent(nQVVNT100::tObject* intent, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    int32_t scratch = 0;
    nQVJSP100::tIntentFactory::destroy(intent_, scratch);
    intent_ = nullptr;
    intent_ = cloneAs<nQVJSP100::iIntent>(intent, status);
}

void tMultiInterconnectReserver::checkStorage(nQVTRAW100::tStatus2& status) const
{
    if (name_.failed() || reservations_.failed())
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.storageFailed);
}

void tMultiInterconnectReserver::reserveResource(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    nQVJSP100::iInterconnectManager* manager = nQVJSP100::getInterconnectManager(status);
    if (manager != nullptr) {
        std::size_t endpoints = 0;
        // Counting the set bits lets the list grow once, up front. For example, word0 = 0b101 with
        // the other words 0 gives 2, and two single-endpoint requests follow, for bits 0 and 2.
        for (uint64_t word : endpointSet_) endpoints += static_cast<std::size_t>(std::popcount(word));
        reservations_.reserve(reservations_.size() + endpoints, status);
        // The loop stops at the first fatal status; the manager reports into status.code directly.
        for (unsigned i = 0; i < 256 && status.isNotFatal(); ++i) {
            if (((endpointSet_[i / 64] >> (i % 64)) & 1u) == 0) continue;
            uint64_t single[4] = {0, 0, 0, 0};
            single[i / 64] = uint64_t{1} << (i % 64);
            nQVJSP_1_4::iReservation* reservation =
                manager->reserveEndpoints(name_.c_str(), endpoint_, intent_, status.code, single);
            // Room was made above, so a granted reservation is always kept.
            if (reservation != nullptr) reservations_.append(reservation, status);
        }
    }
    // On failure every kept reservation is released on a scratch status, so the caller's status
    // keeps the reservation error.
    if (status.isFatal()) {
        nQVTRAW100::tStatus2 scratch;
        releaseResource(scratch);
    }
}

void tMultiInterconnectReserver::releaseResource(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    nQVJSP100::iInterconnectManager* manager = nQVJSP100::getInterconnectManager(status);
    // With no manager, or a caller already failed, the reservations stay listed.
    if (manager == nullptr) return;
    // The last reservation is released first. Each release gets a fresh status merged into the
    // caller's, so one failed release does not stop the rest.
    for (std::size_t i = reservations_.size(); i-- > 0;) {
        nQVTRAW100::tStatus2 scratch;
        manager->releaseEndpoints(reservations_[i], scratch.code);
        status.assign(scratch);
    }
    reservations_.clear();
}

} // namespace nQVNUBR100
