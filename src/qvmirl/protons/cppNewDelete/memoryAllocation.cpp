// The global allocation operators of the module, over the platform allocator.
// The plain forms are replaced as well: in the kernel there is no other heap.

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvtraw/statusCodes.h"

#include "platformLayer/memoryBlocks.h"

namespace {
// Sites for the two allocation-failure reports below.
constexpr const char* kSource = "qvmirl/protons/cppNewDelete/memoryAllocation";
constexpr struct {
    nQVTRAW100::tReportSite objectNotAllocated{kSource, 46};
    nQVTRAW100::tReportSite arrayNotAllocated{kSource, 54};
} kSites;
} // namespace

using nQVMIRLS100::kAllocDefault;

// The plain, array and nothrow forms all make the same call with default flags and no status slot,
// so they behave alike when memory runs out.
void* operator new(std::size_t size) { return _memNewUsingCRT(size, kAllocDefault, nullptr); }
void* operator new[](std::size_t size) { return _memNewUsingCRT(size, kAllocDefault, nullptr); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return _memNewUsingCRT(size, kAllocDefault, nullptr);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return _memNewUsingCRT(size, kAllocDefault, nullptr);
}
// These forms pass the caller's allocation flags through; the last pair also hands on a slot for a
// status code.
void* operator new(std::size_t size, tMemAllocationFlags flags) { return _memNewUsingCRT(size, flags, nullptr); }
void* operator new[](std::size_t size, tMemAllocationFlags flags) { return _memNewUsingCRT(size, flags, nullptr); }
void* operator new(std::size_t size, tMemAllocationFlags flags, int32_t* status)
{
    return _memNewUsingCRT(size, flags, status);
}
void* operator new[](std::size_t size, tMemAllocationFlags flags, int32_t* status)
{
    return _memNewUsingCRT(size, flags, status);
}

// Every delete form frees through the same call and ignores any size or flags. The forms with
// extra arguments run only when a constructor throws inside the matching placement new-expression.
void operator delete(void* memory) noexcept { _memDelete(memory); }
void operator delete[](void* memory) noexcept { _memDelete(memory); }
void operator delete(void* memory, std::size_t) noexcept { _memDelete(memory); }
void operator delete[](void* memory, std::size_t) noexcept { _memDelete(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { _memDelete(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { _memDelete(memory); }
void operator delete(void* memory, tMemAllocationFlags) noexcept { _memDelete(memory); }
void operator delete[](void* memory, tMemAllocationFlags) noexcept { _memDelete(memory); }
void operator delete(void* memory, tMemAllocationFlags, int32_t*) noexcept { _memDelete(memory); }
void operator delete[](void* memory, tMemAllocationFlags, int32_t*) noexcept { _memDelete(memory); }

// Once status is fatal nothing is allocated, so a run of new(status) calls stops after the first
// failure. Because this form is noexcept, a null result skips the constructor and the
// new-expression yields null. The failure is recorded in status.
void* operator new(std::size_t size, nQVMIRLS100::tStatus& status) noexcept
{
    if (status.isFatal()) return nullptr;
    void* memory = ::operator new(size, std::nothrow);
    if (memory == nullptr) nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.objectNotAllocated);
    return memory;
}

void* operator new[](std::size_t size, nQVMIRLS100::tStatus& status) noexcept
{
    if (status.isFatal()) return nullptr;
    void* memory = ::operator new[](size, std::nothrow);
    if (memory == nullptr) nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.arrayNotAllocated);
    return memory;
}

// Called only when a constructor throws after new(status); the memory is freed through the nothrow
// delete.
void operator delete(void* memory, nQVMIRLS100::tStatus&) noexcept { ::operator delete(memory, std::nothrow); }
void operator delete[](void* memory, nQVMIRLS100::tStatus&) noexcept { ::operator delete[](memory, std::nothrow); }

namespace nQVMIRLS100 {

// A nonzero result from the block allocator counts as failure and gives null; otherwise the
// block's pointer is returned.
void* allocatePageLockedWithHint(void* hint, std::size_t* size, uint32_t count, uint32_t further)
{
    tWEMBblockReferenceBase block;
    if (block.allocateWithHint(hint, size, count, 8, further) != 0) return nullptr;
    return block.getPointer();
}

void* allocatePageLocked(void* pointer, uint32_t count, uint32_t further0, uint32_t further1)
{
    tWEMBblockReferenceBase block;
    if (block.allocate(pointer, count, 8, further0, further1) != 0) return nullptr;
    return block.getPointer();
}

// The array forms forward to the object forms unchanged.
void* allocatePageLockedArrayWithHint(void* hint, std::size_t* size, uint32_t count, uint32_t further)
{
    return allocatePageLockedWithHint(hint, size, count, further);
}

void* allocatePageLockedArray(void* pointer, uint32_t count, uint32_t further0, uint32_t further1)
{
    return allocatePageLocked(pointer, count, further0, further1);
}

} // namespace nQVMIRLS100
