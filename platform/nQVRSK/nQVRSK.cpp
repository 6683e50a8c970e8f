// Kernel-layer stand-in: register access with window dispatch and trace,
// memory, spin locks, mutexes, events, page lists, scatter-gather lists,
// output and halt.

#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

using nStandIn::tFailKind;

namespace {

// ---------------------------------------------------------------- windows

struct tWindow {
    std::atomic<uintptr_t> base{0};
    std::atomic<uint64_t> size{0};
    std::atomic<nStandIn::iRegisterWindowDevice*> device{nullptr};
};

constexpr unsigned kMaxWindows = 16;
constinit std::array<tWindow, kMaxWindows> gWindows{};
constinit std::atomic<unsigned> gWindowCount{0};
std::mutex gWindowMutex;

struct tTrace {
    std::mutex mutex;
    FILE* file = nullptr;
    bool capturing = false;
    std::vector<std::string> lines;
};
tTrace& trace()
{
    static tTrace* instance = [] {
        nStandIn::tInternalScope internal;
        return new tTrace;
    }();
    return *instance;
}
constinit std::atomic<bool> gTracing{false};

tWindow* findWindow(const volatile void* address, uint64_t& offset)
{
    const auto where = reinterpret_cast<uintptr_t>(address);
    const unsigned count = gWindowCount.load(std::memory_order_acquire);
    for (unsigned i = 0; i < count; ++i) {
        const uintptr_t base = gWindows[i].base.load(std::memory_order_relaxed);
        if (base != 0 && where >= base && where - base < gWindows[i].size.load(std::memory_order_relaxed)) {
            offset = where - base;
            return &gWindows[i];
        }
    }
    return nullptr;
}

void writeTraceLine(uint64_t offset, char direction, unsigned widthBits, uint64_t value)
{
    char line[64];
    std::snprintf(line, sizeof line, "%c%u 0x%08llx 0x%0*llx", direction, widthBits,
                  static_cast<unsigned long long>(offset), static_cast<int>(widthBits / 4),
                  static_cast<unsigned long long>(value));
    nStandIn::tInternalScope internal;
    tTrace& t = trace();
    std::lock_guard<std::mutex> guard(t.mutex);
    if (t.file != nullptr) std::fprintf(t.file, "%s\n", line);
    if (t.capturing) t.lines.emplace_back(line);
}

// An access that starts inside a window but runs past its end would reach
// memory the board does not own.
void checkFits(const tWindow* window, uint64_t offset, unsigned widthBits)
{
    if (offset + widthBits / 8 <= window->size.load(std::memory_order_relaxed)) return;
    std::fprintf(stderr, "kernel layer: %u-bit access at offset 0x%llx crosses the end of a register window\n",
                 widthBits, static_cast<unsigned long long>(offset));
    std::abort();
}

template <typename T>
T readRegister(const volatile void* address)
{
    uint64_t offset = 0;
    if (tWindow* window = findWindow(address, offset)) {
        checkFits(window, offset, sizeof(T) * 8);
        nStandIn::iRegisterWindowDevice* device = window->device.load(std::memory_order_acquire);
        const T value = static_cast<T>(device->readRegister(offset, sizeof(T) * 8));
        if (gTracing.load(std::memory_order_relaxed)) writeTraceLine(offset, 'R', sizeof(T) * 8, value);
        return value;
    }
    return *static_cast<const volatile T*>(address);
}

template <typename T>
void writeRegister(volatile void* address, T value)
{
    uint64_t offset = 0;
    if (tWindow* window = findWindow(address, offset)) {
        checkFits(window, offset, sizeof(T) * 8);
        if (gTracing.load(std::memory_order_relaxed)) writeTraceLine(offset, 'W', sizeof(T) * 8, value);
        nStandIn::iRegisterWindowDevice* device = window->device.load(std::memory_order_acquire);
        device->writeRegister(offset, sizeof(T) * 8, value);
        return;
    }
    *static_cast<volatile T*>(address) = value;
}

// ---------------------------------------------------------------- locks

// Real locks that abort on misuse, so that a double acquire or a release by a
// thread that does not hold the lock shows up in tests.
struct tCheckedLock {
    std::mutex mutex;
    std::atomic<std::thread::id> owner{};
    const char* kind;
    explicit tCheckedLock(const char* k) : kind(k) {}

    void acquire()
    {
        if (owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            std::fprintf(stderr, "kernel layer: %s taken twice by one thread\n", kind);
            std::abort();
        }
        mutex.lock();
        owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    void release()
    {
        if (owner.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
            std::fprintf(stderr, "kernel layer: %s released by a thread that does not hold it\n", kind);
            std::abort();
        }
        owner.store(std::thread::id{}, std::memory_order_relaxed);
        mutex.unlock();
    }
};

tCheckedLock* checkedLock(void* handle, const char* kind)
{
    if (handle == nullptr) {
        std::fprintf(stderr, "kernel layer: %s used through a null handle\n", kind);
        std::abort();
    }
    return static_cast<tCheckedLock*>(handle);
}

void* newCheckedLock(const char* kind)
{
    nStandIn::tInternalScope internal;
    return new tCheckedLock(kind);
}

// ---------------------------------------------------------------- events

struct tEventState {
    std::atomic<uint32_t> signalled;
};
static_assert(sizeof(tEventState) <= sizeof(nQVRSK100_tSingleUseEvent));

constinit std::atomic<bool> gInterrupting{false};
constinit std::atomic<bool> gOver4G{false};

tEventState* eventState(nQVRSK100_tSingleUseEvent* event) { return reinterpret_cast<tEventState*>(event->state); }

constexpr auto kEventPoll = std::chrono::microseconds(50);

// 0 when signalled, -1 when interrupted, 1 when the limit passed.
int32_t waitOn(nQVRSK100_tSingleUseEvent* event, bool interruptible, bool timed, uint32_t timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    tEventState* state = eventState(event);
    for (;;) {
        if (interruptible && gInterrupting.load()) return -1;
        if (state->signalled.load(std::memory_order_acquire) != 0) return 0;
        if (timed && std::chrono::steady_clock::now() >= deadline) return 1;
        std::this_thread::sleep_for(kEventPoll);
    }
}

std::mutex gEventWaitHookMutex;
std::function<void()>* gEventWaitHook = nullptr;
constinit std::atomic<unsigned> gEventWaitsInProgress{0};

// Brackets one public wait: counts it and runs the test's hook as it begins.
struct tEventWaitScope {
    tEventWaitScope()
    {
        gEventWaitsInProgress.fetch_add(1);
        std::function<void()> hook;
        {
            nStandIn::tInternalScope internal;
            std::lock_guard<std::mutex> guard(gEventWaitHookMutex);
            if (gEventWaitHook != nullptr) hook = *gEventWaitHook;
        }
        if (hook) hook();
    }
    ~tEventWaitScope() { gEventWaitsInProgress.fetch_sub(1); }
    tEventWaitScope(const tEventWaitScope&) = delete;
    tEventWaitScope& operator=(const tEventWaitScope&) = delete;
};

int32_t timedWait(nQVRSK100_tSingleUseEvent* event, uint32_t timeoutMs, nQVRSK100_tTimeoutCallback* callback,
                  bool interruptible)
{
    int32_t result = waitOn(event, interruptible, true, timeoutMs);
    if (result == 1) {
        // The limit passed first: the callback decides, and signals the event
        // when it still owns the waiter.
        if (callback != nullptr && callback->callback != nullptr) callback->callback(callback->argument);
        result = waitOn(event, interruptible, false, 0);
    }
    return result < 0 ? -1 : 0;
}

// ---------------------------------------------------------------- page lists

constexpr uint64_t kPageSize = 4096;

struct tPageListState {
    uint64_t pages;
    uint32_t flags;
    int32_t node;
    unsigned char* memory;
};

tPageListState* pageListState(void* handle) { return static_cast<tPageListState*>(handle); }

void* newPageList(uint64_t pages, uint32_t flags, int32_t node, const char* name)
{
    nStandIn::record(name, {pages, flags, static_cast<uint64_t>(static_cast<int64_t>(node))});
    if (nStandIn::shouldFail(tFailKind::pageList) || pages == 0) return nullptr;
    nStandIn::tInternalScope internal;
    auto* memory = static_cast<unsigned char*>(std::aligned_alloc(kPageSize, pages * kPageSize));
    if (memory == nullptr) return nullptr;
    std::memset(memory, 0xA5, pages * kPageSize); // page-locked memory arrives uninitialised
    return new tPageListState{pages, flags, node, memory};
}

struct tSglState {
    uint64_t capacity;
    tPageListState* pageList = nullptr;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t iterator = 0;
};

tSglState* sglState(void* handle) { return static_cast<tSglState*>(handle); }

uint64_t sglSegments(const tSglState* sgl)
{
    if (sgl->pageList == nullptr || sgl->size == 0) return 0;
    const uint64_t first = sgl->offset / kPageSize;
    const uint64_t last = (sgl->offset + sgl->size - 1) / kPageSize;
    return last - first + 1;
}

} // namespace

namespace nStandIn {

void registerWindow(void* base, uint64_t size, iRegisterWindowDevice* device)
{
    std::lock_guard<std::mutex> guard(gWindowMutex);
    const unsigned count = gWindowCount.load();
    for (unsigned i = 0; i < count; ++i) {
        if (gWindows[i].base.load() == 0) {
            gWindows[i].device.store(device);
            gWindows[i].size.store(size);
            gWindows[i].base.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
            return;
        }
    }
    if (count == kMaxWindows) {
        std::fprintf(stderr, "kernel layer: too many register windows\n");
        std::abort();
    }
    gWindows[count].device.store(device);
    gWindows[count].size.store(size);
    gWindows[count].base.store(reinterpret_cast<uintptr_t>(base));
    gWindowCount.store(count + 1, std::memory_order_release);
}

void unregisterWindow(void* base)
{
    std::lock_guard<std::mutex> guard(gWindowMutex);
    for (unsigned i = 0; i < gWindowCount.load(); ++i) {
        if (gWindows[i].base.load() == reinterpret_cast<uintptr_t>(base)) gWindows[i].base.store(0);
    }
}

void setTraceFile(FILE* file)
{
    tTrace& t = trace();
    std::lock_guard<std::mutex> guard(t.mutex);
    t.file = file;
    gTracing.store(t.file != nullptr || t.capturing);
}

void startTraceCapture()
{
    tInternalScope internal;
    tTrace& t = trace();
    std::lock_guard<std::mutex> guard(t.mutex);
    t.lines.clear();
    t.capturing = true;
    gTracing.store(true);
}

std::vector<std::string> stopTraceCapture()
{
    tInternalScope internal;
    tTrace& t = trace();
    std::lock_guard<std::mutex> guard(t.mutex);
    t.capturing = false;
    gTracing.store(t.file != nullptr);
    std::vector<std::string> lines;
    lines.swap(t.lines);
    return lines;
}

void traceAccess(const volatile void* address, char direction, unsigned widthBits, uint64_t value)
{
    if (!gTracing.load(std::memory_order_relaxed)) return;
    uint64_t offset = 0;
    if (findWindow(address, offset) != nullptr) writeTraceLine(offset, direction, widthBits, value);
}

void interruptWaits() { gInterrupting.store(true); }
void clearInterrupts() { gInterrupting.store(false); }

void onEventWait(std::function<void()> hook)
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(gEventWaitHookMutex);
    delete gEventWaitHook;
    gEventWaitHook = hook ? new std::function<void()>(std::move(hook)) : nullptr;
}

unsigned eventWaitsInProgress() { return gEventWaitsInProgress.load(); }
void setAddressableOver4G(bool over) { gOver4G.store(over); }

} // namespace nStandIn

extern "C" {

uint8_t nQVRSK100_memoryRead8(const volatile void* address) { return readRegister<uint8_t>(address); }
uint16_t nQVRSK100_memoryRead16(const volatile void* address) { return readRegister<uint16_t>(address); }
uint32_t nQVRSK100_memoryRead32(const volatile void* address) { return readRegister<uint32_t>(address); }
void nQVRSK100_memoryWrite8(volatile void* address, uint8_t value) { writeRegister(address, value); }
void nQVRSK100_memoryWrite16(volatile void* address, uint16_t value) { writeRegister(address, value); }
void nQVRSK100_memoryWrite32(volatile void* address, uint32_t value) { writeRegister(address, value); }

void* nQVRSK100_malloc(size_t size)
{
    // The record carries the block, so a test can match it with its free.
    void* memory = nStandIn::shouldFail(tFailKind::kernelMalloc) ? nullptr : std::malloc(size == 0 ? 1 : size);
    nStandIn::record("nQVRSK100_malloc", {size}, memory);
    return memory;
}

void nQVRSK100_free(void* memory)
{
    if (memory != nullptr) nStandIn::record("nQVRSK100_free", {}, memory);
    std::free(memory);
}

void* nQVRSK180_memCpy(void* destination, const void* source, size_t size)
{
    return std::memcpy(destination, source, size);
}
void* nQVRSK180_memMove(void* destination, const void* source, size_t size)
{
    return std::memmove(destination, source, size);
}
void* nQVRSK240_memSet(void* destination, uint8_t value, size_t size) { return std::memset(destination, value, size); }
int nQVRSK250_strCmp(const char* a, const char* b) { return std::strcmp(a, b); }
size_t nQVRSK250_strLen(const char* text) { return std::strlen(text); }

void* nQVRSK100_createSpinLock(void)
{
    if (nStandIn::shouldFail(tFailKind::spinLock)) {
        nStandIn::record("nQVRSK100_createSpinLock", {0});
        return nullptr;
    }
    void* lock = newCheckedLock("spin lock");
    nStandIn::record("nQVRSK100_createSpinLock", {1}, lock);
    return lock;
}

void nQVRSK100_destroySpinLock(void* spinLock)
{
    if (spinLock == nullptr) return;
    nStandIn::record("nQVRSK100_destroySpinLock", {}, spinLock);
    nStandIn::tInternalScope internal;
    delete static_cast<tCheckedLock*>(spinLock);
}

void nQVRSK100_acquireSpinLockDPC(void* spinLock)
{
    checkedLock(spinLock, "spin lock")->acquire();
    nStandIn::record("nQVRSK100_acquireSpinLockDPC", {}, spinLock);
}

void nQVRSK100_releaseSpinLockDPC(void* spinLock)
{
    nStandIn::record("nQVRSK100_releaseSpinLockDPC", {}, spinLock);
    checkedLock(spinLock, "spin lock")->release();
}

void* nQVRSK110_acquireSpinLockInterrupt(void* spinLock)
{
    checkedLock(spinLock, "spin lock")->acquire();
    nStandIn::record("nQVRSK110_acquireSpinLockInterrupt", {}, spinLock);
    return spinLock; // stands for the saved interrupt state
}

void nQVRSK110_releaseSpinLockInterrupt(void* spinLock, void* savedState)
{
    nStandIn::record("nQVRSK110_releaseSpinLockInterrupt", {}, spinLock);
    checkedLock(spinLock, "spin lock")->release();
}

void* nQVRSK150_createMutex(void)
{
    if (nStandIn::shouldFail(tFailKind::kernelMutex)) {
        nStandIn::record("nQVRSK150_createMutex", {0});
        return nullptr;
    }
    void* mutex = newCheckedLock("mutex");
    nStandIn::record("nQVRSK150_createMutex", {1}, mutex);
    return mutex;
}

void nQVRSK150_destroyMutex(void* mutex)
{
    if (mutex == nullptr) return;
    nStandIn::record("nQVRSK150_destroyMutex", {}, mutex);
    nStandIn::tInternalScope internal;
    delete static_cast<tCheckedLock*>(mutex);
}

void nQVRSK150_acquireMutex(void* mutex)
{
    checkedLock(mutex, "mutex")->acquire();
    nStandIn::record("nQVRSK150_acquireMutex", {}, mutex);
}

void nQVRSK150_releaseMutex(void* mutex)
{
    nStandIn::record("nQVRSK150_releaseMutex", {}, mutex);
    checkedLock(mutex, "mutex")->release();
}

void* nQVRSK100_getThreadHandle(void)
{
    // Any address unique to the thread serves as its handle.
    static thread_local char threadMarker;
    return &threadMarker;
}

void nQVRSK100_initializeSingleUseEvent(nQVRSK100_tSingleUseEvent* event)
{
    new (event->state) tEventState{};
    eventState(event)->signalled.store(0, std::memory_order_release);
}

void nQVRSK100_waitForSingleUseEvent(nQVRSK100_tSingleUseEvent* event)
{
    tEventWaitScope scope;
    waitOn(event, false, false, 0);
}

int32_t nQVRSK100_waitForSingleUseEventInterruptible(nQVRSK100_tSingleUseEvent* event)
{
    tEventWaitScope scope;
    return waitOn(event, true, false, 0);
}

void nQVRSK100_waitForSingleUseEventTimeout(nQVRSK100_tSingleUseEvent* event, uint32_t timeoutMs,
                                            nQVRSK100_tTimeoutCallback* callback)
{
    tEventWaitScope scope;
    timedWait(event, timeoutMs, callback, false);
}

int32_t nQVRSK100_waitForSingleUseEventTimeoutInterruptible(nQVRSK100_tSingleUseEvent* event, uint32_t timeoutMs,
                                                            nQVRSK100_tTimeoutCallback* callback)
{
    tEventWaitScope scope;
    return timedWait(event, timeoutMs, callback, true);
}

void nQVRSK100_releaseSingleUseEvent(nQVRSK100_tSingleUseEvent* event)
{
    eventState(event)->signalled.store(1, std::memory_order_release);
}

void* nQVRSK220_tPageList_createFromAllocation(uint64_t pages, uint32_t flags)
{
    return newPageList(pages, flags, -1, "nQVRSK220_tPageList_createFromAllocation");
}

void* nQVRSK1_tPageList_createFromAllocationNUMA(uint64_t pages, uint32_t flags, int32_t node)
{
    return newPageList(pages, flags, node, "nQVRSK1_tPageList_createFromAllocationNUMA");
}

void* nQVRSK220_tPageList_mapToKernel(void* pageList, uint64_t firstPage, uint64_t pages)
{
    tPageListState* list = pageListState(pageList);
    nStandIn::record("nQVRSK220_tPageList_mapToKernel", {firstPage, pages}, pageList);
    if (nStandIn::shouldFail(tFailKind::kernelMapping) || list == nullptr || firstPage + pages > list->pages)
        return nullptr;
    return list->memory + firstPage * kPageSize;
}

void nQVRSK220_tPageList_unmapFromKernel(void* pageList, void* mapping)
{
    nStandIn::record("nQVRSK220_tPageList_unmapFromKernel", {}, pageList);
}

void* nQVRSK220_tPageList_mapOnePageToKernel(void* pageList, uint64_t page)
{
    return nQVRSK220_tPageList_mapToKernel(pageList, page, 1);
}

void nQVRSK220_tPageList_unmapOnePageFromKernel(void* pageList, void* mapping) {}

uint64_t nQVRSK220_tPageList_getPhysicalAddress(void* pageList, uint64_t offset, uint64_t* contiguous)
{
    tPageListState* list = pageListState(pageList);
    const uint64_t size = list->pages * kPageSize;
    if (offset >= size) {
        if (contiguous != nullptr) *contiguous = 0;
        return 0;
    }
    if (contiguous != nullptr) *contiguous = size - offset;
    return reinterpret_cast<uint64_t>(list->memory + offset);
}

void nQVRSK220_tPageList_destroy(void* pageList)
{
    if (pageList == nullptr) return;
    nStandIn::record("nQVRSK220_tPageList_destroy", {}, pageList);
    nStandIn::tInternalScope internal;
    tPageListState* list = pageListState(pageList);
    std::free(list->memory);
    delete list;
}

uint64_t nQVRSK100_getPageSize(void) { return kPageSize; }
int32_t nQVRSK200_isAddressableMemOver4G(void) { return gOver4G.load() ? 1 : 0; }

void* nQVRSK220_tSGL_createForPCI(void* device, uint64_t capacity)
{
    if (nStandIn::shouldFail(tFailKind::scatterGatherList)) return nullptr;
    nStandIn::tInternalScope internal;
    return new tSglState{capacity};
}

int32_t nQVRSK220_tSGL_map(void* sgl, void* pageList, uint64_t offset, uint64_t size, int32_t toDevice)
{
    tSglState* state = sglState(sgl);
    tPageListState* list = pageListState(pageList);
    if (list == nullptr || offset + size > list->pages * kPageSize) return -1;
    state->pageList = list;
    state->offset = offset;
    state->size = size;
    state->iterator = 0;
    if (sglSegments(state) > state->capacity) {
        state->pageList = nullptr;
        return -2;
    }
    return 0;
}

void nQVRSK220_tSGL_unmap(void* sgl)
{
    tSglState* state = sglState(sgl);
    state->pageList = nullptr;
    state->offset = state->size = state->iterator = 0;
}

void nQVRSK220_tSGL_iterate(void* sgl, uint64_t count) { sglState(sgl)->iterator = count; }
uint64_t nQVRSK220_tSGL_numSegments(void* sgl) { return sglSegments(sglState(sgl)); }
void nQVRSK220_tSGL_nextSegment(void* sgl) { ++sglState(sgl)->iterator; }

uint64_t nQVRSK220_tSGL_getSegmentAddress(void* sgl)
{
    const tSglState* state = sglState(sgl);
    if (state->iterator >= sglSegments(state)) return 0;
    const uint64_t start = state->iterator == 0 ? state->offset
                                                : (state->offset / kPageSize + state->iterator) * kPageSize;
    return reinterpret_cast<uint64_t>(state->pageList->memory + start);
}

uint64_t nQVRSK220_tSGL_getSegmentSize(void* sgl)
{
    const tSglState* state = sglState(sgl);
    if (state->iterator >= sglSegments(state)) return 0;
    const uint64_t start = state->iterator == 0 ? state->offset
                                                : (state->offset / kPageSize + state->iterator) * kPageSize;
    const uint64_t pageEnd = (start / kPageSize + 1) * kPageSize;
    const uint64_t end = state->offset + state->size;
    return (end < pageEnd ? end : pageEnd) - start;
}

void nQVRSK220_tSGL_prepareForDMA(void* sgl) {}
void nQVRSK220_tSGL_completeDMA(void* sgl) {}

void nQVRSK220_tSGL_destroy(void* sgl)
{
    nStandIn::tInternalScope internal;
    delete sglState(sgl);
}

void nQVRSK100_printToDebugger(const char* text)
{
    nStandIn::record("nQVRSK100_printToDebugger");
    std::fputs(text, stderr);
}

int nQVRSK100_vsnPrintf(char* buffer, size_t size, const char* format, va_list arguments)
{
    return std::vsnprintf(buffer, size, format, arguments);
}

int nQVRSK100_vsprintf(char* buffer, const char* format, va_list arguments)
{
    return std::vsprintf(buffer, format, arguments);
}

void nQVRSK250_halt(const char* component, const char* file, uint32_t line, const char* message)
{
    std::fprintf(stderr, "system halted: %s %s:%u: %s\n", component != nullptr ? component : "",
                 file != nullptr ? file : "", line, message != nullptr ? message : "halt");
    std::fflush(stderr);
    std::abort();
}

} // extern "C"
