#pragma once
// What every kernel container shares: its allocators and its failure hooks.
// Containers never throw: an allocation failure or a size overflow sets a
// failed flag that stays set, and an index out of range halts the system.

#include "platformLayer/memoryAllocator.h"

#include <cstddef>
#include <cstdint>

namespace nQVMIRLS100 {

// Called with "vector", "bitset" or "basic_string" when an index, a bit
// position or a length is out of range; it only names the container.
void stlReportError(const char* containerName);
// Halts the system; does not return.
[[noreturn]] void stlAbort();

[[noreturn]] inline void containerIndexFault(const char* containerName)
{
    stlReportError(containerName);
    stlAbort();
}

// Storage of containers without an explicit allocator: flags 0.
void* stlAllocate(std::size_t size);
void stlDeallocate(void* memory);

// The block request of tYAVAllocator, through a local memory-block reference.
void* yavAllocateBlock(std::size_t size, void* hint, tMemAllocationFlags flags);
void* yavAllocateBlock(std::size_t size, void* hint, tMemAllocationFlags flags, int32_t* status);

class tStlAllocator {
public:
    void* allocateBytes(std::size_t size) { return stlAllocate(size); }
    void deallocateBytes(void* memory) { stlDeallocate(memory); }
};

// Allocator with explicit flags, for lists the chip library and the driver
// keep with flags 4.
template <tMemAllocationFlags Flags>
class tYAVAllocator {
public:
    void* allocateBytes(std::size_t size) { return yavAllocateBlock(size, hint, flags); }
    void deallocateBytes(void* memory) { ::operator delete(memory); }

    void* hint = nullptr;
    tMemAllocationFlags flags = Flags;
};

} // namespace nQVMIRLS100
