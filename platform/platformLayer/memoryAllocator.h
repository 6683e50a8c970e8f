#pragma once
// The platform allocator behind the module's allocation operators.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

using tMemAllocationFlags = uint32_t;

// Returns the memory or null; on failure writes a negative code into *error
// when an error pointer is given.
void* _memNewUsingCRT(size_t size, tMemAllocationFlags flags, int32_t* error);
void _memDelete(void* memory);

// The platform libraries' own objects come from the platform allocator with
// these flags, and go back with delete.
inline constexpr tMemAllocationFlags kPlatformObjectFlags = 4;

// Builds a T in the platform allocator's memory; null, with the allocator's
// code in *status, when the memory is not there.
template <typename T, typename... tArgs>
T* platformNew(int32_t* status, tArgs&&... arguments)
{
    void* memory = _memNewUsingCRT(sizeof(T), kPlatformObjectFlags, status);
    return memory != nullptr ? ::new (memory) T(std::forward<tArgs>(arguments)...) : nullptr;
}

namespace nStandIn {
// Blocks handed out by _memNewUsingCRT and not yet released, outside stand-in
// bookkeeping. Tests compare it before and after a span of module work.
long liveAllocations();
}
