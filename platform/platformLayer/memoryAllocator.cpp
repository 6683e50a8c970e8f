#include "platformLayer/memoryAllocator.h"

#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <cstdlib>

namespace {
// The code the allocator leaves in the caller's status when memory is not there.
constexpr int32_t kOutOfMemory = -50352;

// Each block carries a small header so that release knows whether the block
// was counted.
struct alignas(16) tBlockHeader {
    uint32_t counted;
    uint32_t flags;
};
} // namespace

void* _memNewUsingCRT(size_t size, tMemAllocationFlags flags, int32_t* error)
{
    const bool internal = nStandIn::tInternalScope::active();
    if (!internal) {
        nStandIn::record("_memNewUsingCRT", {size, flags});
        if (nStandIn::shouldFail(nStandIn::tFailKind::platformAllocation)) {
            if (error != nullptr && *error >= 0) *error = kOutOfMemory;
            return nullptr;
        }
    }
    auto* header = static_cast<tBlockHeader*>(std::malloc(sizeof(tBlockHeader) + (size == 0 ? 1 : size)));
    if (header == nullptr) {
        if (error != nullptr && *error >= 0) *error = kOutOfMemory;
        return nullptr;
    }
    header->counted = internal ? 0 : 1;
    header->flags = flags;
    if (!internal) nStandIn::handedOut(nStandIn::tHeldKind::platformMemory);
    return header + 1;
}

void _memDelete(void* memory)
{
    if (memory == nullptr) return;
    tBlockHeader* header = static_cast<tBlockHeader*>(memory) - 1;
    if (header->counted != 0) {
        nStandIn::givenBack(nStandIn::tHeldKind::platformMemory);
        nStandIn::record("_memDelete", {}, memory);
    }
    std::free(header);
}

long nStandIn::liveAllocations() { return heldCount(tHeldKind::platformMemory); }
