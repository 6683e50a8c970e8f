// Kernel-layer stand-in: spin locks, sleeping mutexes and thread handles.

#include "nQVRSK/nQVRSK.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using nStandIn::tFailKind;

namespace {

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

} // namespace

extern "C" {

void* nQVRSK100_createSpinLock(void)
{
    if (nStandIn::shouldFail(tFailKind::spinLock)) {
        nStandIn::record("nQVRSK100_createSpinLock", {0});
        return nullptr;
    }
    void* lock = newCheckedLock("spin lock");
    nStandIn::handedOut(nStandIn::tHeldKind::spinLocks);
    nStandIn::record("nQVRSK100_createSpinLock", {1}, lock);
    return lock;
}

void nQVRSK100_destroySpinLock(void* spinLock)
{
    if (spinLock == nullptr) return;
    nStandIn::record("nQVRSK100_destroySpinLock", {}, spinLock);
    nStandIn::givenBack(nStandIn::tHeldKind::spinLocks);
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
    nStandIn::handedOut(nStandIn::tHeldKind::kernelMutexes);
    nStandIn::record("nQVRSK150_createMutex", {1}, mutex);
    return mutex;
}

void nQVRSK150_destroyMutex(void* mutex)
{
    if (mutex == nullptr) return;
    nStandIn::record("nQVRSK150_destroyMutex", {}, mutex);
    nStandIn::givenBack(nStandIn::tHeldKind::kernelMutexes);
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

} // extern "C"
