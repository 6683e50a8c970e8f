#include "standIn/callLog.h"

#include "nQVRSK/registerWindow.h"
#include "standIn/tShardedCounters.h"

#include <array>
#include <atomic>
#include <mutex>

namespace nStandIn {

namespace {

// Per thread, so one thread's internal work never hides another thread's allocations; nesting just
// raises the depth.
thread_local int tInternalDepth = 0;

struct tRecorder {
    std::mutex mutex;
    std::vector<tCallRecord> records;
};

tRecorder& recorder()
{
    // Created once, on first use, inside an internal scope so its own allocation is not logged or
    // failed; it is never freed here.
    static tRecorder* instance = [] {
        tInternalScope internal;
        return new tRecorder;
    }();
    return *instance;
}

constinit std::atomic<bool> gRecording{false};

constexpr unsigned kKinds = static_cast<unsigned>(tFailKind::count_);
// Whether any failure is armed: the one thing every call reads while none is.
constinit std::atomic<bool> gArmed{false};
// 0: no failure armed; otherwise the number of calls left until the one that fails.
constinit std::array<std::atomic<unsigned>, kKinds> gFailCountdown{};
constinit std::array<std::atomic<bool>, kKinds> gFailEvery{};
constinit tShardedCounters<kKinds> gCalls;
constinit std::atomic<unsigned> gRandomPerMillion{0};
constinit std::atomic<uint64_t> gRandomState{0};
constinit std::atomic<unsigned> gRandomFailures{0};
// Bit n selects tFailKind n; all kinds by default.
constinit std::atomic<uint32_t> gRandomKinds{~0u};

// One step of splitmix64 on a shared counter: each call draws its own value.
bool drawRandomFailure(unsigned perMillion)
{
    // The shared fetch_add gives each concurrent caller its own state, so two threads never draw
    // the same value; the same sequence of calls reproduces the same draws.
    uint64_t z = gRandomState.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // With perMillion 500, a mixed value whose remainder is below 500 of 1000000 fails.
    return z % 1000000u < perMillion;
}

// Armed after the failure it stands for is in place, so that a call that
// sees it armed sees that failure too.
void arm() { gArmed.store(true, std::memory_order_release); }

} // namespace

tInternalScope::tInternalScope() { ++tInternalDepth; }
tInternalScope::~tInternalScope() { --tInternalDepth; }
// True on this thread only, while at least one scope is open.
bool tInternalScope::active() { return tInternalDepth > 0; }

void startRecording()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(recorder().mutex);
    // Cleared before the flag rises, so records from an earlier recording never mix with new ones.
    recorder().records.clear();
    gRecording.store(true);
}

void stopRecording() { gRecording.store(false); }
bool isRecording() { return gRecording.load(std::memory_order_relaxed); }

std::vector<tCallRecord> recordedCalls()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(recorder().mutex);
    return recorder().records;
}

std::vector<std::string> recordedNames()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(recorder().mutex);
    std::vector<std::string> names;
    for (const auto& record : recorder().records) names.push_back(record.name);
    return names;
}

void record(const char* name, std::initializer_list<uint64_t> args, const void* object)
{
    // The relaxed flag check comes before any allocation, so a call costs one load while recording
    // is off.
    if (!isRecording()) return;
    tInternalScope internal;
    // Taken before the lock, so the trace position does not wait on other recorders.
    const std::size_t traceLines = capturedTraceLines();
    std::lock_guard<std::mutex> guard(recorder().mutex);
    recorder().records.push_back(tCallRecord{name, std::vector<uint64_t>(args), object, traceLines});
}

void failNth(tFailKind kind, unsigned nth)
{
    // The countdown is stored before arm publishes it.
    gFailCountdown[static_cast<unsigned>(kind)].store(nth);
    arm();
}

void failEvery(tFailKind kind)
{
    gFailEvery[static_cast<unsigned>(kind)].store(true);
    arm();
}

void failRandomly(uint64_t seed, unsigned perMillion, uint32_t kinds)
{
    gRandomKinds.store(kinds);
    gRandomState.store(seed);
    // Each failRandomly restarts the failure count and the generator, so a run is repeatable from
    // its seed.
    gRandomFailures.store(0);
    gRandomPerMillion.store(perMillion);
    arm();
}

unsigned randomFailures() { return gRandomFailures.load(); }

void clearFailures()
{
    // Disarmed first, so calls stop looking at the entries being reset.
    gArmed.store(false);
    for (auto& countdown : gFailCountdown) countdown.store(0);
    for (auto& every : gFailEvery) every.store(false);
    gRandomPerMillion.store(0);
}

bool shouldFail(tFailKind kind)
{
    const auto index = static_cast<unsigned>(kind);
    // Counted even while nothing is armed, so callCount and tFailureSpan::calls see every call.
    gCalls.add(index, 1);
    if (!gArmed.load(std::memory_order_acquire)) return false;
    // A random failure or a fail-every answer consumes no step of the countdown.
    if (gFailEvery[index].load(std::memory_order_relaxed)) return true;
    const unsigned perMillion = gRandomPerMillion.load(std::memory_order_relaxed);
    if (perMillion != 0 && (gRandomKinds.load(std::memory_order_relaxed) >> index & 1u) != 0) {
        if (drawRandomFailure(perMillion)) {
            gRandomFailures.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
    }
    unsigned left = gFailCountdown[index].load(std::memory_order_relaxed);
    // On a failed exchange, left is reloaded and tried again. With failNth(kind, 2), the first
    // call moves 2 to 1 and passes; the second moves 1 to 0 and fails; later calls see 0 and pass.
    while (left != 0) {
        if (gFailCountdown[index].compare_exchange_weak(left, left - 1)) return left == 1;
    }
    return false;
}

unsigned callCount(tFailKind kind) { return static_cast<unsigned>(gCalls.sum(static_cast<unsigned>(kind))); }

void clearCallCounts() { gCalls.clear(); }

// The count is taken before the failure is armed, so calls() counts only calls inside the span.
tFailureSpan::tFailureSpan(tFailKind kind, unsigned nth) : kind_(kind), callsBefore_(callCount(kind))
{
    if (nth == kEvery) failEvery(kind);
    else failNth(kind, nth);
}

// Clears every armed failure of every kind, not only this span's.
tFailureSpan::~tFailureSpan() { clearFailures(); }

unsigned tFailureSpan::calls() const { return callCount(kind_) - callsBefore_; }

void resetAll()
{
    // Recording stops before the records are cleared, so no new record lands after the clear.
    stopRecording();
    clearFailures();
    clearCallCounts();
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(recorder().mutex);
    recorder().records.clear();
}

} // namespace nStandIn
