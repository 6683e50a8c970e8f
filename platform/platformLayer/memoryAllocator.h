#pragma once
// The platform allocator behind the module's allocation operators.

#include <cstddef>
#include <cstdint>

using tMemAllocationFlags = uint32_t;

// Returns the memory or null; on failure writes a negative code into *error
// when an error pointer is given.
void* _memNewUsingCRT(size_t size, tMemAllocationFlags flags, int32_t* error);
void _memDelete(void* memory);

namespace nStandIn {
// Blocks handed out by _memNewUsingCRT and not yet released, outside stand-in
// bookkeeping. Tests compare it before and after a span of module work.
long liveAllocations();
}
