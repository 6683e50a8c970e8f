#pragma once
// The kernel abstraction layer the module imports (a stand-in that runs in
// user space). Register accesses look at the address: inside a window that a
// simulated device registered they reach the device's model, anywhere else
// they are plain memory.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" {

// Register access: one bus access of that width each.
uint8_t nQVRSK100_memoryRead8(const volatile void* address);
uint16_t nQVRSK100_memoryRead16(const volatile void* address);
uint32_t nQVRSK100_memoryRead32(const volatile void* address);
void nQVRSK100_memoryWrite8(volatile void* address, uint8_t value);
void nQVRSK100_memoryWrite16(volatile void* address, uint16_t value);
void nQVRSK100_memoryWrite32(volatile void* address, uint32_t value);

// Memory and strings.
void* nQVRSK100_malloc(size_t size);
void nQVRSK100_free(void* memory);
void* nQVRSK180_memCpy(void* destination, const void* source, size_t size);
void* nQVRSK180_memMove(void* destination, const void* source, size_t size);
void* nQVRSK240_memSet(void* destination, uint8_t value, size_t size);
int nQVRSK250_strCmp(const char* a, const char* b);
size_t nQVRSK250_strLen(const char* text);

// Spin locks.
void* nQVRSK100_createSpinLock(void);
void nQVRSK100_destroySpinLock(void* spinLock);
void nQVRSK100_acquireSpinLockDPC(void* spinLock);
void nQVRSK100_releaseSpinLockDPC(void* spinLock);
// Returns the interrupt state to hand back on release.
void* nQVRSK110_acquireSpinLockInterrupt(void* spinLock);
void nQVRSK110_releaseSpinLockInterrupt(void* spinLock, void* savedState);

// Sleeping, non-recursive mutexes and threads.
void* nQVRSK150_createMutex(void);
void nQVRSK150_destroyMutex(void* mutex);
void nQVRSK150_acquireMutex(void* mutex);
void nQVRSK150_releaseMutex(void* mutex);
void* nQVRSK100_getThreadHandle(void);

// Single-use events: signalled once, waited for once. The record lives in
// the waiter's memory; it needs no destruction.
struct nQVRSK100_tSingleUseEvent {
    uint32_t state[4];
};
// Called once by a timed wait when its limit passes before the event is signalled.
struct nQVRSK100_tTimeoutCallback {
    void (*callback)(void* argument);
    void* argument;
};
void nQVRSK100_initializeSingleUseEvent(nQVRSK100_tSingleUseEvent* event);
void nQVRSK100_waitForSingleUseEvent(nQVRSK100_tSingleUseEvent* event);
// Negative when the wait was interrupted.
int32_t nQVRSK100_waitForSingleUseEventInterruptible(nQVRSK100_tSingleUseEvent* event);
// The time-out is in milliseconds.
void nQVRSK100_waitForSingleUseEventTimeout(nQVRSK100_tSingleUseEvent* event, uint32_t timeoutMs,
                                            nQVRSK100_tTimeoutCallback* callback);
int32_t nQVRSK100_waitForSingleUseEventTimeoutInterruptible(nQVRSK100_tSingleUseEvent* event, uint32_t timeoutMs,
                                                            nQVRSK100_tTimeoutCallback* callback);
void nQVRSK100_releaseSingleUseEvent(nQVRSK100_tSingleUseEvent* event);

// Page lists: page-locked memory. The stand-in's physical address is the
// kernel address, so the simulated board can reach host memory directly.
void* nQVRSK220_tPageList_createFromAllocation(uint64_t pages, uint32_t flags);
void* nQVRSK1_tPageList_createFromAllocationNUMA(uint64_t pages, uint32_t flags, int32_t node);
void* nQVRSK220_tPageList_mapToKernel(void* pageList, uint64_t firstPage, uint64_t pages);
void nQVRSK220_tPageList_unmapFromKernel(void* pageList, void* mapping);
void* nQVRSK220_tPageList_mapOnePageToKernel(void* pageList, uint64_t page);
void nQVRSK220_tPageList_unmapOnePageFromKernel(void* pageList, void* mapping);
// Physical address at the offset; *contiguous receives the length that runs on from there.
uint64_t nQVRSK220_tPageList_getPhysicalAddress(void* pageList, uint64_t offset, uint64_t* contiguous);
void nQVRSK220_tPageList_destroy(void* pageList);
uint64_t nQVRSK100_getPageSize(void);
int32_t nQVRSK200_isAddressableMemOver4G(void);

// Kernel scatter-gather lists over page lists, one segment per page.
void* nQVRSK220_tSGL_createForPCI(void* device, uint64_t capacity);
int32_t nQVRSK220_tSGL_map(void* sgl, void* pageList, uint64_t offset, uint64_t size, int32_t toDevice);
void nQVRSK220_tSGL_unmap(void* sgl);
void nQVRSK220_tSGL_iterate(void* sgl, uint64_t count);
uint64_t nQVRSK220_tSGL_numSegments(void* sgl);
void nQVRSK220_tSGL_nextSegment(void* sgl);
uint64_t nQVRSK220_tSGL_getSegmentAddress(void* sgl);
uint64_t nQVRSK220_tSGL_getSegmentSize(void* sgl);
void nQVRSK220_tSGL_prepareForDMA(void* sgl);
void nQVRSK220_tSGL_completeDMA(void* sgl);
void nQVRSK220_tSGL_destroy(void* sgl);

// Output and halt.
void nQVRSK100_printToDebugger(const char* text);
int nQVRSK100_vsnPrintf(char* buffer, size_t size, const char* format, va_list arguments);
int nQVRSK100_vsprintf(char* buffer, const char* format, va_list arguments);
[[noreturn]] void nQVRSK250_halt(const char* component, const char* file, uint32_t line, const char* message);

} // extern "C"
