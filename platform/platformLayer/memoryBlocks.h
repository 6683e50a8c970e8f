#pragma once
// Platform memory-block references: plain and page-locked blocks, external
// buffers made visible to a user process.

#include "platformLayer/memoryAllocator.h"

#include <cstddef>
#include <cstdint>

class tMemBlockReferenceBase {
public:
    tMemBlockReferenceBase() = default;
    // The reference does not own its block: a local reference that goes out
    // of scope leaves the block to whoever took its pointer.

    // A block from the same heap as _memNewUsingCRT, so it may be released
    // with the plain delete operator.
    void allocateBlock(size_t size, void* hint, int32_t* status, tMemAllocationFlags flags, uint32_t alignment);
    void allocatePageLocked(size_t size, int32_t* status, tMemAllocationFlags flags, uint32_t alignment);
    void* getPointer(int32_t* status) const;
    void* getPageLockedPointer(int32_t* status) const;
    void free(int32_t* status);

    void assignExternalPointer(size_t size, void* kernelAddress, uint32_t kind, uint32_t access, int32_t* status);
    void lockBlock(int32_t* status);
    void* mapMemoryToUserMode(size_t size, uint32_t flags, int32_t* status);
    void unmapMemoryFromUserMode(int32_t* status);
    void unlockBlock(int32_t* status);
    void unassignExternalPointer(int32_t* status);

    void* handle = nullptr;

private:
    enum class tOrigin : uint8_t { none, heap, pageLocked, external };
    tOrigin origin_ = tOrigin::none;
    size_t size_ = 0;
    bool locked_ = false;
    void* userMapping_ = nullptr;
    void* window_ = nullptr;   // the block as a traced window, while tracing is on
};

namespace nStandIn {
// While on, each page-locked block is a register window of plain memory for
// as long as it is held, so the trace shows the accesses made to it (a RAM
// image standing in for a board's registers).
void tracePageLockedBlocks(bool on);
} // namespace nStandIn

class tWEMBblockReferenceBase {
public:
    // Both return 0 on success, non-zero on failure.
    int32_t allocateWithHint(void* hint, size_t* size, uint32_t count, uint32_t alignment, uint32_t further);
    int32_t allocate(void* pointer, uint32_t count, uint32_t alignment, uint32_t further0, uint32_t further1);
    void* getPointer() const { return block_; }

private:
    void* block_ = nullptr;
};
