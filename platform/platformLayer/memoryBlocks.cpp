/*
 * Implements the platform memory-block references over the C heap. tMemBlockReferenceBase records
 * where its handle came from (heap, page-locked or external), and free uses that origin to choose
 * the matching release, so origin_ must stay in step with handle. Most calls do nothing when the
 * status already holds an error, and the ones that can fail obey the memoryBlock fail switch.
 * While tracePageLockedBlocks is on, each page-locked block is also registered as a plain-memory
 * register window until free unregisters it.
 */
#include "platformLayer/memoryBlocks.h"

#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Injects a memoryBlock failure, writing -52000 only over a non-negative status so that an earlier
// error code is kept.
bool failed(int32_t* status)
{
    if (!nStandIn::shouldFail(nStandIn::tFailKind::memoryBlock)) return false;
    if (status != nullptr && *status >= 0) *status = -52000;
    return true;
}

// A null status counts as holding no error.
bool holdsError(const int32_t* status) { return status != nullptr && *status < 0; }

// A page-locked block seen as a register window: reads and writes reach the block itself.
class tPlainMemoryWindow final : public nStandIn::iRegisterWindowDevice {
public:
    explicit tPlainMemoryWindow(unsigned char* base) : base_(base) {}
    uint32_t readRegister(uint64_t offset, unsigned widthBits) override
    {
        uint32_t value = 0;
        // Copies widthBits / 8 bytes into the low-addressed bytes of value, so width 16 reads two
        // bytes; the caller keeps offset plus width inside the block.
        std::memcpy(&value, base_ + offset, widthBits / 8);
        return value;
    }
    void writeRegister(uint64_t offset, unsigned widthBits, uint32_t value) override
    {
        std::memcpy(base_ + offset, &value, widthBits / 8);
    }

private:
    unsigned char* base_;
};

// Sampled in allocatePageLocked: a block allocated while tracing is off stays untraced even after
// tracing is turned on.
std::atomic<bool> gTracePageLocked{false};

} // namespace

void nStandIn::tracePageLockedBlocks(bool on) { gTracePageLocked = on; }

void tMemBlockReferenceBase::allocateBlock(size_t size, void* hint, int32_t* status, tMemAllocationFlags flags,
                                           uint32_t alignment)
{
    nStandIn::record("tMemBlockReferenceBase::allocateBlock", {size, flags, alignment});
    // hint and alignment are not used; the block comes from _memNewUsingCRT with the caller's
    // flags.
    if (holdsError(status) || failed(status)) return;
    handle = _memNewUsingCRT(size, flags, status);
    // When allocation fails the origin is none, so free releases nothing, while size_ still
    // records the request.
    origin_ = handle != nullptr ? tOrigin::heap : tOrigin::none;
    size_ = size;
}

void tMemBlockReferenceBase::allocatePageLocked(size_t size, int32_t* status, tMemAllocationFlags flags,
                                                uint32_t alignment)
{
    nStandIn::record("tMemBlockReferenceBase::allocatePageLocked", {size, flags, alignment});
    if (holdsError(status) || failed(status)) return;
    // Rounds up to whole 4096-byte pages, since aligned_alloc needs a size that is a multiple of
    // the alignment: 5000 becomes 8192, 4096 stays 4096, and 0 becomes one page on the next line.
    const size_t rounded = (size + 4095) / 4096 * 4096;
    handle = std::aligned_alloc(4096, rounded == 0 ? 4096 : rounded);
    if (handle == nullptr) {
        if (status != nullptr && *status >= 0) *status = -52000;
        return;
    }
    // Every rounded byte, the padding included, is zeroed before anyone sees the block.
    std::memset(handle, 0, rounded);
    if (gTracePageLocked) {
        nStandIn::tInternalScope internal;
        window_ = new tPlainMemoryWindow(static_cast<unsigned char*>(handle));
        // The window is registered for the requested size, not the rounded one.
        nStandIn::registerWindow(handle, size, static_cast<tPlainMemoryWindow*>(window_));
    }
    // Only page-locked blocks are counted here; heap blocks are counted inside _memNewUsingCRT.
    nStandIn::handedOut(nStandIn::tHeldKind::pageLockedMemory);
    origin_ = tOrigin::pageLocked;
    size_ = size;
}

// getPointer and getPageLockedPointer return the same handle, hidden as null when status holds an
// error.
void* tMemBlockReferenceBase::getPointer(int32_t* status) const { return holdsError(status) ? nullptr : handle; }

void* tMemBlockReferenceBase::getPageLockedPointer(int32_t* status) const
{
    return holdsError(status) ? nullptr : handle;
}

void tMemBlockReferenceBase::free(int32_t*)
{
    nStandIn::record("tMemBlockReferenceBase::free", {}, handle);
    // free goes by origin: an external pointer is only forgotten, never released, and a reference
    // whose origin is none releases nothing.
    if (origin_ == tOrigin::heap) _memDelete(handle);
    if (origin_ == tOrigin::pageLocked) {
        if (window_ != nullptr) {
            // The window is unregistered before its object is deleted and before the memory goes
            // back.
            nStandIn::unregisterWindow(handle);
            nStandIn::tInternalScope internal;
            delete static_cast<tPlainMemoryWindow*>(window_);
            window_ = nullptr;
        }
        std::free(handle);
        nStandIn::givenBack(nStandIn::tHeldKind::pageLockedMemory);
    }
    handle = nullptr;
    origin_ = tOrigin::none;
    size_ = 0;
}

void tMemBlockReferenceBase::assignExternalPointer(size_t size, void* kernelAddress, uint32_t, uint32_t,
                                                   int32_t* status)
{
    nStandIn::record("tMemBlockReferenceBase::assignExternalPointer", {size}, kernelAddress);
    if (holdsError(status) || failed(status)) return;
    // The external address is taken as it is; free and unassignExternalPointer only drop it.
    handle = kernelAddress;
    origin_ = tOrigin::external;
    size_ = size;
}

void tMemBlockReferenceBase::lockBlock(int32_t* status)
{
    nStandIn::record("tMemBlockReferenceBase::lockBlock", {}, handle);
    // locked_ is set only when status holds no error, while unlockBlock clears it in every case.
    if (!holdsError(status)) locked_ = true;
}

void* tMemBlockReferenceBase::mapMemoryToUserMode(size_t size, uint32_t, int32_t* status)
{
    nStandIn::record("tMemBlockReferenceBase::mapMemoryToUserMode", {size}, handle);
    if (holdsError(status) || failed(status)) return nullptr;
    // User space and kernel space are one here: the user address is the block.
    userMapping_ = handle;
    return userMapping_;
}

void tMemBlockReferenceBase::unmapMemoryFromUserMode(int32_t*)
{
    nStandIn::record("tMemBlockReferenceBase::unmapMemoryFromUserMode", {}, handle);
    userMapping_ = nullptr;
}

void tMemBlockReferenceBase::unlockBlock(int32_t*)
{
    nStandIn::record("tMemBlockReferenceBase::unlockBlock", {}, handle);
    locked_ = false;
}

void tMemBlockReferenceBase::unassignExternalPointer(int32_t*)
{
    nStandIn::record("tMemBlockReferenceBase::unassignExternalPointer", {}, handle);
    // Only an external block is dropped here; a heap or page-locked block is left for free.
    if (origin_ == tOrigin::external) {
        handle = nullptr;
        origin_ = tOrigin::none;
        size_ = 0;
    }
}

int32_t tWEMBblockReferenceBase::allocateWithHint(void*, size_t* size, uint32_t count, uint32_t alignment, uint32_t)
{
    nStandIn::record("tWEMBblockReferenceBase::allocateWithHint", {count, alignment});
    if (nStandIn::shouldFail(nStandIn::tFailKind::memoryBlock)) return -1;
    // Size times count, with a count of 0 taken as 1: size 64 and count 3 ask for 192 bytes, and a
    // null size asks for 0 bytes, which _memNewUsingCRT still serves with a block.
    const size_t bytes = (size != nullptr ? *size : 0) * (count == 0 ? 1 : count);
    // Flags 0 and no status pointer, so the outcome is reported only through the return value.
    block_ = _memNewUsingCRT(bytes, 0, nullptr);
    return block_ != nullptr ? 0 : -1;
}

int32_t tWEMBblockReferenceBase::allocate(void*, uint32_t count, uint32_t alignment, uint32_t, uint32_t)
{
    nStandIn::record("tWEMBblockReferenceBase::allocate", {count, alignment});
    if (nStandIn::shouldFail(nStandIn::tFailKind::memoryBlock)) return -1;
    // Here count is the byte count, and the pointer argument is not used.
    block_ = _memNewUsingCRT(count, 0, nullptr);
    return block_ != nullptr ? 0 : -1;
}
