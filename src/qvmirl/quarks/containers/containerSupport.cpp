/*
 * Backs the shared container hooks: an out-of-range report does nothing, the abort halts the
 * system, default storage goes through the container-tagged new and delete, and block requests go
 * through a local memory-block reference.
 */
#include "qvmirl/quarks/containers/containerSupport.h"

#include "platformLayer/memoryBlocks.h"
#include "platformLayer/ssHalt.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"

namespace nQVMIRLS100 {

void stlReportError(const char*) {}

void stlAbort() { ssHalt(); }

void* stlAllocate(std::size_t size) { return ::operator new(size, kAllocContainer); }

void stlDeallocate(void* memory) { ::operator delete(memory, kAllocContainer); }

void* yavAllocateBlock(std::size_t size, void* hint, tMemAllocationFlags flags)
{
    int32_t status = 0;
    // The status is local and dropped, so this overload gives its caller no failure code.
    return yavAllocateBlock(size, hint, flags, &status);
}

void* yavAllocateBlock(std::size_t size, void* hint, tMemAllocationFlags flags, int32_t* status)
{
    tMemBlockReferenceBase block;
    block.allocateBlock(size, hint, status, flags, 16);
    return block.getPointer(status);
}

} // namespace nQVMIRLS100
