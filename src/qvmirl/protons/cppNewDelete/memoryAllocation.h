#pragma once
// The module's allocation operators. Everything the module creates takes its
// memory from the platform allocator with an allocation-flags value; with an
// integer status the platform writes its own code on failure, without one the
// caller tests the pointer and reports -50352.

#include "platformLayer/memoryAllocator.h"
#include "qvmirl/quarks/tStatus.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace nQVMIRLS100 {
// The two flag values the module passes.
inline constexpr tMemAllocationFlags kAllocDefault = 4;
inline constexpr tMemAllocationFlags kAllocContainer = 0;

// Page-locked blocks through a local platform block reference (alignment 8):
// the block's kernel address, or null when the platform refused.
void* allocatePageLockedWithHint(void* hint, std::size_t* size, uint32_t count, uint32_t further);
void* allocatePageLocked(void* pointer, uint32_t count, uint32_t further0, uint32_t further1);
// Their array forms, as the allocation operators come in pairs: the same
// request under a second entry point.
void* allocatePageLockedArrayWithHint(void* hint, std::size_t* size, uint32_t count, uint32_t further);
void* allocatePageLockedArray(void* pointer, uint32_t count, uint32_t further0, uint32_t further1);
} // namespace nQVMIRLS100

void* operator new(std::size_t size, tMemAllocationFlags flags);
void* operator new[](std::size_t size, tMemAllocationFlags flags);
void* operator new(std::size_t size, tMemAllocationFlags flags, int32_t* status);
void* operator new[](std::size_t size, tMemAllocationFlags flags, int32_t* status);
void operator delete(void* memory, tMemAllocationFlags flags) noexcept;
void operator delete[](void* memory, tMemAllocationFlags flags) noexcept;
void operator delete(void* memory, tMemAllocationFlags flags, int32_t* status) noexcept;
void operator delete[](void* memory, tMemAllocationFlags flags, int32_t* status) noexcept;

// Platform-status forms for the platform-library parts: refuse when the status
// holds an error; set -52000 when the memory is not there.
void* operator new(std::size_t size, nQVMIRLS100::tStatus& status) noexcept;
void* operator new[](std::size_t size, nQVMIRLS100::tStatus& status) noexcept;
void operator delete(void* memory, nQVMIRLS100::tStatus& status) noexcept;
void operator delete[](void* memory, nQVMIRLS100::tStatus& status) noexcept;
