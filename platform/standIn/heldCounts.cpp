#include "standIn/heldCounts.h"

#include <atomic>

namespace nStandIn {

namespace {
constexpr unsigned kKinds = static_cast<unsigned>(tHeldKind::count_);
constinit std::array<std::atomic<long>, kKinds> gHeld{};

constexpr const char* kNames[kKinds] = {
    "platformMemory", "kernelMemory", "pageLockedMemory", "kernelMutexes", "spinLocks",
    "events", "lockObjects", "pageLists", "kernelMappings", "scatterGatherLists",
    "busDevices", "registerMappings", "interruptRegistrations",
};
} // namespace

const char* heldKindName(tHeldKind kind)
{
    const auto index = static_cast<unsigned>(kind);
    return index < kKinds ? kNames[index] : "?";
}

std::ostream& operator<<(std::ostream& out, const tHeldCounts& counts)
{
    out << "{";
    for (unsigned i = 0; i < kKinds; ++i) {
        if (counts.held[i] != 0) out << " " << kNames[i] << " " << counts.held[i];
    }
    return out << " }";
}

tHeldCounts heldCounts()
{
    tHeldCounts counts;
    for (unsigned i = 0; i < kKinds; ++i) counts.held[i] = gHeld[i].load();
    return counts;
}

long heldCount(tHeldKind kind) { return gHeld[static_cast<unsigned>(kind)].load(); }
void handedOut(tHeldKind kind) { gHeld[static_cast<unsigned>(kind)].fetch_add(1); }
void givenBack(tHeldKind kind) { gHeld[static_cast<unsigned>(kind)].fetch_sub(1); }

} // namespace nStandIn
