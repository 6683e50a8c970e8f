// Kernel-layer stand-in: spin locks, sleeping mutexes and thread handles.

#include "nQVRSK/nQVRSK.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using nStandIn::tFailKind;

namespace {

// Takers that found their spin lock held and are waiting for it: a test sees
// from it that a thread has reached a lock another one holds.
constinit std::atomic<unsigned> gSpinLockWaitsInProgress{0};

// A kernel spin lock spins: it never puts its taker to sleep, so a short
// critical section costs what the hardware lock costs. Unlike a kernel spin
// lock, this one's holder can be preempted (many test processes share few
// CPUs): after a short spin the waiter gives its CPU away, at first by
// yielding and then by sleeping, so that the holder gets to run and no waiter
// burns its whole time slice.
class tSpin {
public:
    void lock()
    {
        if (!taken_.exchange(true, std::memory_order_acquire)) return;
        gSpinLockWaitsInProgress.fetch_add(1);
        unsigned tries = 0;
        do {
            do {
                backOff(tries++);
            } while (taken_.load(std::memory_order_relaxed));
        } while (taken_.exchange(true, std::memory_order_acquire));
        gSpinLockWaitsInProgress.fetch_sub(1);
    }
    void unlock() { taken_.store(false, std::memory_order_release); }

private:
    static constexpr unsigned kSpins = 128;
    static constexpr unsigned kYields = 16;

    static void backOff(unsigned tries)
    {
        if (tries < kSpins) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else if (tries < kSpins + kYields) {
            // A yield only helps a holder waiting for this same CPU.
            std::this_thread::yield();
        } else {
            // A sleep lets the scheduler run the holder wherever it waits.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    std::atomic<bool> taken_{false};
};

// Real locks that abort on misuse, so that a double acquire or a release by a
// thread that does not hold the lock shows up in tests.
template <typename tPrimitive>
struct tCheckedLock {
    tPrimitive primitive;
    std::atomic<std::thread::id> owner{};
    const char* kind;
    explicit tCheckedLock(const char* k) : kind(k) {}

    void acquire()
    {
        if (owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            std::fprintf(stderr, "kernel layer: %s taken twice by one thread\n", kind);
            std::abort();
        }
        primitive.lock();
        owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    void release()
    {
        if (owner.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
            std::fprintf(stderr, "kernel layer: %s released by a thread that does not hold it\n", kind);
            std::abort();
        }
        owner.store(std::thread::id{}, std::memory_order_relaxed);
        primitive.unlock();
    }
};

using tCheckedSpinLock = tCheckedLock<tSpin>;
using tCheckedMutex = tCheckedLock<std::mutex>;

template <typename tLock>
tLock* checkedLock(void* handle, const char* kind)
{
    if (handle == nullptr) {
        std::fprintf(stderr, "kernel layer: %s used through a null handle\n", kind);
        std::abort();
    }
    return static_cast<tLock*>(handle);
}

template <typename tLock>
void* newCheckedLock(const char* kind)
{
    nStandIn::tInternalScope internal;
    return new tLock(kind);
}

} // namespace

namespace nStandIn {
unsigned spinLockWaitsInProgress() { return gSpinLockWaitsInProgress.load(); }
} // namespace nStandIn

extern "C" {

void* nQVRSK100_createSpinLock(void)
{
    if (nStandIn::shouldFail(tFailKind::spinLock)) {
        nStandIn::record("nQVRSK100_createSpinLock", {0});
        return nullptr;
    }
    void* lock = newCheckedLock<tCheckedSpinLock>("spin lock");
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
    delete static_cast<tCheckedSpinLock*>(spinLock);
}

void nQVRSK100_acquireSpinLockDPC(void* spinLock)
{
    checkedLock<tCheckedSpinLock>(spinLock, "spin lock")->acquire();
    nStandIn::record("nQVRSK100_acquireSpinLockDPC", {}, spinLock);
}

void nQVRSK100_releaseSpinLockDPC(void* spinLock)
{
    nStandIn::record("nQVRSK100_releaseSpinLockDPC", {}, spinLock);
    checkedLock<tCheckedSpinLock>(spinLock, "spin lock")->release();
}

void* nQVRSK110_acquireSpinLockInterrupt(void* spinLock)
{
    checkedLock<tCheckedSpinLock>(spinLock, "spin lock")->acquire();
    nStandIn::record("nQVRSK110_acquireSpinLockInterrupt", {}, spinLock);
    return spinLock; // stands for the saved interrupt state
}

void nQVRSK110_releaseSpinLockInterrupt(void* spinLock, void* savedState)
{
    nStandIn::record("nQVRSK110_releaseSpinLockInterrupt", {}, spinLock);
    checkedLock<tCheckedSpinLock>(spinLock, "spin lock")->release();
}

void* nQVRSK150_createMutex(void)
{
    if (nStandIn::shouldFail(tFailKind::kernelMutex)) {
        nStandIn::record("nQVRSK150_createMutex", {0});
        return nullptr;
    }
    void* mutex = newCheckedLock<tCheckedMutex>("mutex");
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
    delete static_cast<tCheckedMutex*>(mutex);
}

void nQVRSK150_acquireMutex(void* mutex)
{
    checkedLock<tCheckedMutex>(mutex, "mutex")->acquire();
    nStandIn::record("nQVRSK150_acquireMutex", {}, mutex);
}

void nQVRSK150_releaseMutex(void* mutex)
{
    nStandIn::record("nQVRSK150_releaseMutex", {}, mutex);
    checkedLock<tCheckedMutex>(mutex, "mutex")->release();
}

void* nQVRSK100_getThreadHandle(void)
{
    // Any address unique to the thread serves as its handle.
    static thread_local char threadMarker;
    return &threadMarker;
}

} // extern "C"
