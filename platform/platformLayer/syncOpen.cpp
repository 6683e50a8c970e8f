#include "platformLayer/iSync.h"

#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constinit std::atomic<long> gOpenLockObjects{0};

// A lock in a kernel mutex's shape: taken with one compare-exchange and
// released with one exchange while nobody waits; a taker that finds it held
// marks it contended and sleeps, and only a release that finds that mark
// wakes a sleeper.
class tLockObject final : public iSync {
public:
    uint32_t acquire(uint32_t timeout) override
    {
        uint32_t free = kFree;
        if (!state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire) && !acquireContended(timeout)) {
            return 0;
        }
        owner_.store(thisThread(), std::memory_order_relaxed);
        return 1;
    }

    void release(uint32_t) override
    {
        // Only the holder stored its own mark, and it clears it before it lets go.
        if (owner_.load(std::memory_order_relaxed) != thisThread()) {
            std::fprintf(stderr, "platform layer: lock object released by a thread that does not hold it\n");
            std::abort();
        }
        owner_.store(nullptr, std::memory_order_relaxed);
        if (state_.exchange(kFree, std::memory_order_release) == kContended) wakeOne();
    }

    void reset() override {}

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;
    static constexpr uint32_t kContended = 2;

    // A thread-local's address names the thread at the cost of one load,
    // where asking the thread library for its id is a call.
    static const void* thisThread()
    {
        static thread_local const char marker = 0;
        return &marker;
    }

    // A waiter leaves only right after it marked the lock contended while it
    // was held, or having taken it: either way the next release wakes one of
    // those still asleep, so no wake-up is lost to a waiter that timed out.
    [[gnu::noinline]] bool acquireContended(uint32_t timeout)
    {
        if (timeout == 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
        std::unique_lock<std::mutex> guard(sleepers_);
        while (state_.exchange(kContended, std::memory_order_acquire) != kFree) {
            if (timeout == kWaitForever) {
                freed_.wait(guard);
            } else {
                if (std::chrono::steady_clock::now() >= deadline) return false;
                freed_.wait_until(guard, deadline);
            }
        }
        return true;
    }

    [[gnu::noinline]] void wakeOne()
    {
        // Taking the mutex orders this wake after the sleeper's wait began.
        { std::lock_guard<std::mutex> guard(sleepers_); }
        freed_.notify_one();
    }

    std::atomic<uint32_t> state_{kFree};
    std::atomic<const void*> owner_{nullptr};
    std::mutex sleepers_;
    std::condition_variable freed_;
};

// An event: set by a release, cleared by a reset; an acquire waits until it is set.
class tEventObject final : public iSync {
public:
    uint32_t acquire(uint32_t timeout) override
    {
        std::unique_lock<std::mutex> guard(mutex_);
        auto isSet = [this] { return set_; };
        if (timeout == kWaitForever) {
            changed_.wait(guard, isSet);
        } else if (!changed_.wait_for(guard, std::chrono::milliseconds(timeout), isSet)) {
            return 0;
        }
        return 1;
    }

    void release(uint32_t) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        set_ = true;
        changed_.notify_all();
    }

    void reset() override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        set_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

} // namespace

iSync* syncOpen(const iSync::tParam& parameters, int32_t* error)
{
    if (nStandIn::shouldFail(nStandIn::tFailKind::lockObject)) {
        nStandIn::record("syncOpen", {parameters.version, parameters.kind, parameters.option, 0});
        if (error != nullptr && *error >= 0) *error = -52000;
        return nullptr;
    }
    iSync* sync;
    {
        nStandIn::tInternalScope internal;
        if (parameters.kind == iSync::kKindEvent) sync = new tEventObject;
        else sync = new tLockObject;
    }
    gOpenLockObjects.fetch_add(1);
    nStandIn::handedOut(nStandIn::tHeldKind::lockObjects);
    nStandIn::record("syncOpen", {parameters.version, parameters.kind, parameters.option, 1}, sync);
    return sync;
}

void syncClose(iSync* sync, int32_t* error)
{
    if (sync == nullptr) return;
    nStandIn::record("syncClose", {}, sync);
    gOpenLockObjects.fetch_sub(1);
    nStandIn::givenBack(nStandIn::tHeldKind::lockObjects);
    nStandIn::tInternalScope internal;
    delete sync;
}

long nStandIn::openLockObjects() { return gOpenLockObjects.load(); }
