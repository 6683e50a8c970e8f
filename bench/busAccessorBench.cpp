// The bus accessor's 32-bit write and read next to the same kernel-layer call
// made directly, on a plain-memory window (the module's simulated mode).
//
// "accessor" rows reach the accessor through its interface, as every register
// map does; "concrete" rows call it through its own type, which lets the
// compiler drop the virtual dispatch, so the gap between the two is the cost
// of the dispatch alone. Each iteration is a burst of eight registers, as a
// register map's flush makes them; the rates are per access.

#include "qvvor3/tHollinVOR3BusAccessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t kWindowSize = 0x1000;
constexpr uint64_t kBurstBase = 0x500;
constexpr int kBurst = 8;
alignas(64) unsigned char gWindow[kWindowSize];

__attribute__((noinline)) nQVVOR3100::tHollinVOR3BusAccessor* makeAccessor(nQVTRAW100::tStatus2& status)
{
    return new nQVVOR3100::tHollinVOR3BusAccessor(reinterpret_cast<uint64_t>(gWindow), kWindowSize, 0, status);
}

nQVVOR3100::iVOR3BusAccessor* makeInterface(nQVTRAW100::tStatus2& status)
{
    nQVVOR3100::iVOR3BusAccessor* accessor = makeAccessor(status);
    benchmark::DoNotOptimize(accessor); // the caller must not learn the concrete type
    return accessor;
}

void direct_write32(benchmark::State& state)
{
    uint32_t value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) nQVRSK100_memoryWrite32(gWindow + kBurstBase + 4 * i, ++value);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

template <typename tAccessor>
void write32Through(benchmark::State& state, tAccessor* accessor, nQVTRAW100::tStatus2& status)
{
    uint32_t value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) accessor->write32(kBurstBase + 4 * i, ++value, &status);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    delete accessor;
}

void accessor_write32(benchmark::State& state)
{
    nQVTRAW100::tStatus2 status;
    write32Through(state, makeInterface(status), status);
}

void concrete_write32(benchmark::State& state)
{
    nQVTRAW100::tStatus2 status;
    write32Through(state, makeAccessor(status), status);
}

void direct_read32(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i)
            benchmark::DoNotOptimize(nQVRSK100_memoryRead32(gWindow + kBurstBase + 4 * i));
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

template <typename tAccessor>
void read32Through(benchmark::State& state, tAccessor* accessor, nQVTRAW100::tStatus2& status)
{
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) benchmark::DoNotOptimize(accessor->read32(kBurstBase + 4 * i, &status));
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    delete accessor;
}

void accessor_read32(benchmark::State& state)
{
    nQVTRAW100::tStatus2 status;
    read32Through(state, makeInterface(status), status);
}

void concrete_read32(benchmark::State& state)
{
    nQVTRAW100::tStatus2 status;
    read32Through(state, makeAccessor(status), status);
}

// Noise only ever adds time: over repetitions, the fastest run is the closest
// to the cost of the code itself.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

} // namespace

BENCHMARK(direct_write32)->ComputeStatistics("min", fastest);
BENCHMARK(accessor_write32)->ComputeStatistics("min", fastest);
BENCHMARK(concrete_write32)->ComputeStatistics("min", fastest);
BENCHMARK(direct_read32)->ComputeStatistics("min", fastest);
BENCHMARK(accessor_read32)->ComputeStatistics("min", fastest);
BENCHMARK(concrete_read32)->ComputeStatistics("min", fastest);

BENCHMARK_MAIN();
