// Kernel-layer stand-in: single-use events and their waits, and the
// simulated interruption of interruptible waits.

#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

namespace {

struct tEventState {
    std::atomic<uint32_t> signalled;
    std::atomic<uint32_t> held;   // 1 from initialisation until signalled or waited out
};
static_assert(sizeof(tEventState) <= sizeof(nQVRSK100_tSingleUseEvent));

constinit std::atomic<bool> gInterrupting{false};

tEventState* eventState(nQVRSK100_tSingleUseEvent* event) { return reinterpret_cast<tEventState*>(event->state); }

// The event's use is over: it no longer counts as held.
void settle(nQVRSK100_tSingleUseEvent* event)
{
    if (eventState(event)->held.exchange(0) != 0) nStandIn::givenBack(nStandIn::tHeldKind::events);
}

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

} // namespace

namespace nStandIn {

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

} // namespace nStandIn

extern "C" {

void nQVRSK100_initializeSingleUseEvent(nQVRSK100_tSingleUseEvent* event)
{
    new (event->state) tEventState{};
    eventState(event)->signalled.store(0, std::memory_order_release);
    eventState(event)->held.store(1);
    nStandIn::handedOut(nStandIn::tHeldKind::events);
}

void nQVRSK100_waitForSingleUseEvent(nQVRSK100_tSingleUseEvent* event)
{
    tEventWaitScope scope;
    waitOn(event, false, false, 0);
    settle(event);
}

int32_t nQVRSK100_waitForSingleUseEventInterruptible(nQVRSK100_tSingleUseEvent* event)
{
    tEventWaitScope scope;
    const int32_t result = waitOn(event, true, false, 0);
    settle(event);
    return result;
}

void nQVRSK100_waitForSingleUseEventTimeout(nQVRSK100_tSingleUseEvent* event, uint32_t timeoutMs,
                                            nQVRSK100_tTimeoutCallback* callback)
{
    tEventWaitScope scope;
    timedWait(event, timeoutMs, callback, false);
    settle(event);
}

int32_t nQVRSK100_waitForSingleUseEventTimeoutInterruptible(nQVRSK100_tSingleUseEvent* event, uint32_t timeoutMs,
                                                            nQVRSK100_tTimeoutCallback* callback)
{
    tEventWaitScope scope;
    const int32_t result = timedWait(event, timeoutMs, callback, true);
    settle(event);
    return result;
}

void nQVRSK100_releaseSingleUseEvent(nQVRSK100_tSingleUseEvent* event)
{
    // Settled before it is signalled: once signalled, the waiter may end and
    // its memory (the event) go away.
    settle(event);
    eventState(event)->signalled.store(1, std::memory_order_release);
}

} // extern "C"
