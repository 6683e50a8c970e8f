/*
 * Answers the platform's time, sleep and yield calls from a nanosecond clock. That clock is
 * normally the steady clock with real sleeps. After nStandIn::useTestClock it is a counter that
 * moves only by the test's advances, by sleeps and by a fixed step per reading. Every reading of
 * the time base, through the timebase counter or tYAVSysInfo::getTime, first runs a hook a test
 * may have installed, then reads whichever clock the flag selects. A sleep on the test clock adds
 * its length to the counter and returns at once, so a wait with a time-out ends without real time
 * passing.
 */
#include "platformLayer/timeServices.h"

#include "standIn/callLog.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// Selects the clock for every reading, sleep and yield; gTestNow and gAutoAdvance are read only
// while it is set.
constinit std::atomic<bool> gTestClock{false};
constinit std::atomic<uint64_t> gTestNow{0};
constinit std::atomic<uint64_t> gAutoAdvance{0};
constinit std::atomic<bool> gCanSleep{true};

constinit std::atomic<bool> gHasReadingHook{false};
std::mutex gReadingHookMutex;
std::function<void()>* gReadingHook = nullptr;

// A test's hook, run in the reading thread; without one, a reading costs one load more.
void runReadingHook()
{
    // The flag lets a reading skip the mutex entirely while no hook is installed.
    if (!gHasReadingHook.load(std::memory_order_acquire)) return;
    std::function<void()> hook;
    {
        // The copy of the hook may allocate; inside the internal scope that allocation is neither
        // recorded nor failed.
        nStandIn::tInternalScope internal;
        std::lock_guard<std::mutex> guard(gReadingHookMutex);
        if (gReadingHook != nullptr) hook = *gReadingHook;
    }
    // The hook runs on a copy, outside the lock, so the mutex is not held while it runs and
    // replacing the hook meanwhile leaves this copy intact.
    if (hook) hook();
}

uint64_t nowNs()
{
    runReadingHook();
    // fetch_add returns the value before the step: with an auto-advance of 10, successive readings
    // give 0, 10, 20.
    if (gTestClock.load(std::memory_order_relaxed))
        return gTestNow.fetch_add(gAutoAdvance.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void pauseFor(uint64_t nanoseconds)
{
    if (gTestClock.load(std::memory_order_relaxed)) {
        // A sleep always lets some time pass: a wait that sleeps until its
        // time is up must end on the test clock, even with less than one
        // unit of the sleep left.
        gTestNow.fetch_add(nanoseconds == 0 ? 1 : nanoseconds, std::memory_order_relaxed);
        return;
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

// Nanoseconds per unit; an unknown unit yields false and leaves the output untouched.
bool unitScale(uint32_t unit, uint64_t& nanoseconds)
{
    switch (unit) {
    case kTimeUnitNanosecond: nanoseconds = 1; return true;
    case kTimeUnitMicrosecond: nanoseconds = 1000; return true;
    case kTimeUnitMillisecond: nanoseconds = 1000000; return true;
    case kTimeUnitSecond: nanoseconds = 1000000000; return true;
    default: return false;
    }
}

} // namespace

uint64_t tTimerUtility::convert(uint64_t amount, uint32_t fromUnit, uint32_t toUnit, int32_t* status)
{
    uint64_t from = 0;
    uint64_t to = 0;
    if (!unitScale(fromUnit, from) || !unitScale(toUnit, to)) {
        // Only a status that is still non-negative is overwritten, so an earlier failure code is
        // kept; a null status is allowed.
        if (status != nullptr && *status >= 0) *status = -50003;
        return 0;
    }
    // Coarser to finer multiplies: 3 ms to µs is 3 * (1000000 / 1000) = 3000. A product that would
    // overflow is clamped to UINT64_MAX.
    if (from >= to) {
        const uint64_t factor = from / to;
        if (amount > UINT64_MAX / factor) return UINT64_MAX;
        return amount * factor;
    }
    // Finer to coarser truncates: 2500 µs to ms is 2500 / 1000 = 2.
    return amount / (to / from);
}

uint64_t tTimerTimebaseEfficient::getCounterValue(int32_t*) const { return nowNs(); }
uint64_t tTimerTimebaseEfficient::getResolutionValue(int32_t*) const { return 1; }
uint32_t tTimerTimebaseEfficient::getResolutionTimeUnit(int32_t*) const { return kTimeUnitNanosecond; }

bool tTimerTimeWasterSleep::canSleepNow(int32_t*) const { return gCanSleep.load(); }
uint32_t tTimerTimeWasterSleep::getResolutionTimeUnit(int32_t*) const { return kTimeUnitMicrosecond; }
// Like the kernel's, a sleep lasts at least one tick of its resolution.
void tTimerTimeWasterSleep::sleep(uint64_t amount, int32_t*) const { pauseFor((amount == 0 ? 1 : amount) * 1000); }

void tThreadUtility::yield(iThreadController*, int32_t*)
{
    // On the test clock no real yield is made; only real time would pass.
    if (!gTestClock.load(std::memory_order_relaxed)) std::this_thread::yield();
}

// Widened before multiplying: in 32 bits, more than 4294 ms times 1000000 would wrap.
void tThreadUtility::sleep(uint32_t milliseconds, int32_t*) { pauseFor(uint64_t{milliseconds} * 1000000); }

uint64_t tYAVSysInfo::getTime(int32_t*) { return nowNs(); }

uint32_t tProcessUtility::getCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

namespace nStandIn {

void useTestClock(uint64_t autoAdvanceNsPerReading)
{
    // The counter and step are set before the flag is raised; a clock switched on again restarts
    // at 0.
    gTestNow.store(0);
    gAutoAdvance.store(autoAdvanceNsPerReading);
    gTestClock.store(true);
}

void useRealClock()
{
    gTestClock.store(false);
    gAutoAdvance.store(0);
}

void advanceTestClock(uint64_t nanoseconds) { gTestNow.fetch_add(nanoseconds); }
uint64_t testClockNow() { return gTestNow.load(); }
void stepTestClockBack(uint64_t nanoseconds) { gTestNow.fetch_sub(nanoseconds); }
void setCanSleep(bool canSleep) { gCanSleep.store(canSleep); }

void onTimebaseReading(std::function<void()> hook)
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(gReadingHookMutex);
    // The old hook is deleted under the same lock that runHook copies under, so no reader copies a
    // deleted function.
    delete gReadingHook;
    gReadingHook = hook ? new std::function<void()>(std::move(hook)) : nullptr;
    // Set after the pointer, so a reader that sees the flag finds the hook set or, after removal,
    // sees the flag false.
    gHasReadingHook.store(gReadingHook != nullptr, std::memory_order_release);
}

} // namespace nStandIn
