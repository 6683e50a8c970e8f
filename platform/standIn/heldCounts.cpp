#include "standIn/heldCounts.h"

#include "standIn/tShardedCounters.h"

namespace nStandIn {

namespace {
constexpr unsigned kKinds = static_cast<unsigned>(tHeldKind::count_);
// Bring-up on many threads hands out and takes back thousands of things per
// board: sharded, so that the threads do not meet on one line.
constinit tShardedCounters<kKinds> gHeld;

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
    for (unsigned i = 0; i < kKinds; ++i) counts.held[i] = gHeld.sum(i);
    return counts;
}

long heldCount(tHeldKind kind) { return gHeld.sum(static_cast<unsigned>(kind)); }
void handedOut(tHeldKind kind) { gHeld.add(static_cast<unsigned>(kind), 1); }
void givenBack(tHeldKind kind) { gHeld.add(static_cast<unsigned>(kind), -1); }

} // namespace nStandIn
