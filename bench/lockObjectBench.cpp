// The platform lock object's uncontended take and release, next to a bare
// compare-exchange (take) and exchange (release) on one atomic word: the
// least a lock's pair can cost. Both run interleaved in blocks inside the
// same iterations, so a change of clock speed or a neighbour's load falls on
// both alike; the time shown is the lock object's pair alone.
//
// Counters: lockPair_ns and barePair_ns per pair, and ratio = lock / bare
// (the goal is at most 1.5). With --benchmark_repetitions the median rows
// carry the median of each.

#include "platformLayer/iSync.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace {

constexpr int kBlock = 1000;

using tClock = std::chrono::steady_clock;

double nanoseconds(tClock::duration span) { return std::chrono::duration<double, std::nano>(span).count(); }

void LockObjectPairAgainstBareAtomics(benchmark::State& state)
{
    iSync* lock = syncOpen(iSync::tParam{1, 0, 0, 0, 0}, nullptr);
    if (lock == nullptr) {
        state.SkipWithError("no lock object");
        return;
    }
    std::atomic<uint32_t> word{0};
    double lockTotal = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        const auto bareStart = tClock::now();
        for (int i = 0; i < kBlock; ++i) {
            uint32_t expected = 0;
            benchmark::DoNotOptimize(word.compare_exchange_strong(expected, 1, std::memory_order_acquire));
            benchmark::DoNotOptimize(word.exchange(0, std::memory_order_release));
        }
        const auto lockStart = tClock::now();
        for (int i = 0; i < kBlock; ++i) {
            benchmark::DoNotOptimize(lock->acquire(iSync::kWaitForever));
            lock->release(0);
        }
        const auto end = tClock::now();
        bareTotal += nanoseconds(lockStart - bareStart);
        lockTotal += nanoseconds(end - lockStart);
        state.SetIterationTime(nanoseconds(end - lockStart) * 1e-9);
    }
    syncClose(lock, nullptr);
    const double pairs = static_cast<double>(state.iterations()) * kBlock;
    state.counters["lockPair_ns"] = lockTotal / pairs;
    state.counters["barePair_ns"] = bareTotal / pairs;
    state.counters["ratio"] = bareTotal > 0 ? lockTotal / bareTotal : 0;
    state.SetItemsProcessed(static_cast<int64_t>(pairs));
}
BENCHMARK(LockObjectPairAgainstBareAtomics)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
