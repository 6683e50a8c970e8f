// Terminal reservations of the routing library stand-in: a list of held
// names; a name held twice is refused.

#include "nQVTSK210/terminalReservations.h"
#include "nQVTSK210/routingStandIn.h"
#include "standIn/callLog.h"

#include <algorithm>
#include <mutex>

namespace {

// The source name passed with every status code set in this file.
constexpr const char* kSource = "nQVTSK210/terminalReservations";
constexpr int32_t kTerminalHeld = -50103;

// gMutex guards the held list, and every caller of held() below takes it before touching the list.
std::mutex gMutex;
std::vector<std::wstring>& held()
{
    // The list is built on first use and never deleted, so it has no destruction order to depend
    // on at exit.
    static auto* names = [] {
        nStandIn::tInternalScope internal;
        return new std::vector<std::wstring>;
    }();
    return *names;
}

// The shared entry for each reservation call. It records the call name first, so calls made with
// an already fatal status still appear in the log. It then stops on a fatal status, or when
// takeRoutingFailure returns a nonzero code for this call, which is put into status. It returns
// true only when the call should go on.
bool enter(const char* call, nQVTRAW100::tStatus2& status)
{
    nStandIn::record(call);
    if (status.isFatal()) return false;
    if (const int32_t code = nStandIn::takeRoutingFailure(call); code != 0) {
        status.setCode(code, "qvtsk", kSource, 33);
        return false;
    }
    return true;
}

// Names are compared by wide-string equality. A duplicate leaves the list unchanged and sets
// kTerminalHeld: reserving L"a" twice keeps one entry, and the second call fails.
void reserve(const char* call, const wchar_t* name, nQVTRAW100::tStatus2& status)
{
    if (!enter(call, status)) return;
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(gMutex);
    if (std::find(held().begin(), held().end(), name) != held().end()) {
        status.setCode(kTerminalHeld, "qvtsk", kSource, 45);
        return;
    }
    held().emplace_back(name);
}

// Releasing a name that is not held is not an error, and status stays as it was. Only the first
// match is removed, and reserve keeps names unique.
void release(const char* call, const wchar_t* name, nQVTRAW100::tStatus2& status)
{
    if (!enter(call, status)) return;
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(gMutex);
    auto found = std::find(held().begin(), held().end(), name);
    if (found != held().end()) held().erase(found);
}

} // namespace

namespace nQVTSK210 {

// The reserve and release variants differ only in which arguments they ignore. Each passes its own
// qualified name, so the call log and takeRoutingFailure can tell them apart.
void reserveTerminalA(uint64_t, const wchar_t* name, uint32_t, const wchar_t*, nQVTRAW100::tStatus2& status)
{
    reserve("nQVTSK210::reserveTerminalA", name, status);
}
void reserveTerminalB(uint64_t, const nQVVNT100::tGUID&, const wchar_t* name, uint32_t, const wchar_t*,
                      nQVTRAW100::tStatus2& status)
{
    reserve("nQVTSK210::reserveTerminalB", name, status);
}
void reserveTerminalC(const nQVVNT100::tGUID&, const wchar_t* name, uint32_t, const wchar_t*,
                      nQVTRAW100::tStatus2& status)
{
    reserve("nQVTSK210::reserveTerminalC", name, status);
}
void reserveTerminalD(const nQVVNT100::tGUID&, const wchar_t* name, uint32_t, const wchar_t*,
                      nQVTRAW100::tStatus2& status)
{
    reserve("nQVTSK210::reserveTerminalD", name, status);
}

void releaseTerminalA(uint64_t, const wchar_t* name, uint32_t, const wchar_t*, nQVTRAW100::tStatus2& status)
{
    release("nQVTSK210::releaseTerminalA", name, status);
}
void releaseTerminalB(uint64_t, const wchar_t* name, nQVTRAW100::tStatus2& status)
{
    release("nQVTSK210::releaseTerminalB", name, status);
}
void releaseTerminalC(const nQVVNT100::tGUID&, const wchar_t* name, uint32_t, const wchar_t*,
                      nQVTRAW100::tStatus2& status)
{
    release("nQVTSK210::releaseTerminalC", name, status);
}
void releaseTerminalD(const nQVVNT100::tGUID&, const wchar_t* name, nQVTRAW100::tStatus2& status)
{
    release("nQVTSK210::releaseTerminalD", name, status);
}

} // namespace nQVTSK210

namespace nStandIn {

// Returns a copy taken under the lock, so the caller can keep it while other threads reserve and
// release.
std::vector<std::wstring> reservedTerminals()
{
    std::lock_guard<std::mutex> guard(gMutex);
    return held();
}

// Empties the held list under the same lock, so the next reservation of any name succeeds.
void clearReservedTerminals()
{
    std::lock_guard<std::mutex> guard(gMutex);
    held().clear();
}

} // namespace nStandIn
