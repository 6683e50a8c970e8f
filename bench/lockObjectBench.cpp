// The platform lock object's uncontended take and release, next to a bare
// compare-exchange (take) and exchange (release) on one atomic word: the
// least a lock's pair can cost. Both run interleaved in blocks inside the
// same iterations, so a change of clock speed falls on both alike; each
// block is timed on the thread's CPU clock, so that time the thread spent
// preempted by a neighbour counts for neither. The time shown is the lock
// object's blocks alone.
//
// Counters: lockPair_ns and barePair_ns per pair, and ratio = lock / bare
// (the goal is at most 1.5). With --benchmark_repetitions the median rows
// carry the median of each.

#include "platformLayer/iSync.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <ctime>

namespace {

constexpr int kBlock = 10000;

double threadCPUNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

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
        const double bareStart = threadCPUNanoseconds();
        for (int i = 0; i < kBlock; ++i) {
            uint32_t expected = 0;
            benchmark::DoNotOptimize(word.compare_exchange_strong(expected, 1, std::memory_order_acquire));
            benchmark::DoNotOptimize(word.exchange(0, std::memory_order_release));
        }
        const double lockStart = threadCPUNanoseconds();
        for (int i = 0; i < kBlock; ++i) {
            benchmark::DoNotOptimize(lock->acquire(iSync::kWaitForever));
            lock->release(0);
        }
        const double end = threadCPUNanoseconds();
        bareTotal += lockStart - bareStart;
        lockTotal += end - lockStart;
        state.SetIterationTime((end - lockStart) * 1e-9);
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
