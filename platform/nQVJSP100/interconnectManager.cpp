// The interconnect manager stand-in: reservations of single endpoints, kept
// in a list tests can read.

#include "nQVJSP100/interconnect.h"
#include "nQVJSP100/interconnectStandIn.h"
#include "nQVVNT100/destroyObject.h"
#include "standIn/callLog.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <utility>

namespace {

constexpr const char* kSource = "nQVJSP100/interconnectManager";

class tReservation final : public nQVJSP_1_4::iReservation {
public:
    explicit tReservation(unsigned index) : index(index) {}
    unsigned index;
};

struct tState {
    std::vector<unsigned> reserved;
    // -2 matches no endpoint index (indexes are unsigned, and -1 means any), and with failCode 0
    // nothing is armed anyway.
    int failIndex = -2;
    int32_t failCode = 0;
    int32_t managerFailure = 0;
};

std::mutex gMutex;
tState& state()
{
    // Built once on first use inside a tInternalScope and never deleted.
    static auto* s = [] {
        nStandIn::tInternalScope internal;
        return new tState;
    }();
    return *s;
}

// The lowest set bit over the four words, e.g. {0, 0x10, 0, 0} gives 64 + 4 = 68; an empty set
// gives 256, past every index.
unsigned firstIndexOf(const uint64_t (&set)[4])
{
    for (unsigned word = 0; word < 4; ++word) {
        if (set[word] != 0) return word * 64 + static_cast<unsigned>(std::countr_zero(set[word]));
    }
    return 256;
}

class tManager final : public nQVJSP100::iInterconnectManager {
public:
    nQVJSP_1_4::iReservation* reserveEndpoints(const char*, nQVJSP100::iInterconnectBusEndpoint*, nQVJSP100::iIntent*,
                                               int32_t& status, const uint64_t (&endpointSet)[4]) override
    {
        const unsigned index = firstIndexOf(endpointSet);
        // Recorded before the status check, so refused calls are logged too.
        nStandIn::record("nQVJSP100::reserveEndpoints", {index});
        if (status < 0) return nullptr;
        nStandIn::tInternalScope internal;
        std::lock_guard<std::mutex> guard(gMutex);
        tState& s = state();
        // An armed failure fires once, because failCode is cleared. A reservation for another
        // index leaves it armed.
        if (s.failCode != 0 && (s.failIndex == -1 || s.failIndex == static_cast<int>(index))) {
            status = s.failCode;
            s.failCode = 0;
            return nullptr;
        }
        s.reserved.push_back(index);
        return new tReservation(index);
    }

    void releaseEndpoints(nQVJSP_1_4::iReservation*& reservation, int32_t& status) override
    {
        // The cast relies on every reservation coming from this manager.
        auto* held = static_cast<tReservation*>(reservation);
        nStandIn::record("nQVJSP100::releaseEndpoints", {held != nullptr ? held->index : 256u});
        // On an earlier error or a null slot, the list and the slot stay as they are.
        if (status < 0 || held == nullptr) return;
        nStandIn::tInternalScope internal;
        std::lock_guard<std::mutex> guard(gMutex);
        auto& reserved = state().reserved;
        // Only the first entry with this index is removed when the same index was reserved twice.
        reserved.erase(std::find(reserved.begin(), reserved.end(), held->index));
        delete held;
        reservation = nullptr;
    }
};

} // namespace

namespace nQVJSP100 {

void tIntentFactory::destroy(iIntent* intent, int32_t& status)
{
    nStandIn::record("nQVJSP100::tIntentFactory::destroy", {}, intent);
    nQVVNT100::destroyObject(intent, status);
}

iInterconnectManager* getInterconnectManager(nQVTRAW100::tStatus2& status)
{
    static tManager manager;
    // A fatal status returns null without consuming an armed manager failure.
    if (status.isFatal()) return nullptr;
    int32_t failure = 0;
    {
        std::lock_guard<std::mutex> guard(gMutex);
        // Taking the failure and zeroing it in one step makes only the next call fail.
        failure = std::exchange(state().managerFailure, 0);
    }
    if (failure != 0) {
        status.setCode(failure, "qvjsp", kSource, 104);
        return nullptr;
    }
    return &manager;
}

} // namespace nQVJSP100

namespace nStandIn {

void failEndpointReservation(int index, int32_t code)
{
    std::lock_guard<std::mutex> guard(gMutex);
    state().failIndex = index;
    state().failCode = code;
}

void failInterconnectManager(int32_t code)
{
    std::lock_guard<std::mutex> guard(gMutex);
    state().managerFailure = code;
}

std::vector<unsigned> reservedEndpoints()
{
    std::lock_guard<std::mutex> guard(gMutex);
    return state().reserved;
}

// Clears armed failures only; the reserved list and failIndex are kept.
void resetInterconnect()
{
    std::lock_guard<std::mutex> guard(gMutex);
    state().failCode = 0;
    state().managerFailure = 0;
}

} // namespace nStandIn
