// Setting one field of the digital-output block's static output register and
// flushing it, against a hand-written read-modify-write of the same bits with
// one 32-bit write, over the same bus accessor in the same run. Each
// iteration changes the value, so both sides make one write every time.
//
// Two accessors: the module's own accessor over a RAM image of the block (the
// simulated mode's path), and a bare one whose write is a single store, which
// leaves the map's own cost most visible. The ratio map / hand-written is
// printed at the end (medians with --benchmark_repetitions); the goal is at most
// 1.5 with the module's accessor.

#include "qvvor3/tDO.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "tRatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;

namespace {

// The cheapest accessor there can be: one volatile store per write.
class tBareRamAccessor final : public iVOR3BusAccessor {
public:
    uint8_t read8(uint64_t o, tStatus2*) override { return ram_[o]; }
    uint16_t read16(uint64_t o, tStatus2*) override { return ram_[o]; }
    uint32_t read32(uint64_t o, tStatus2*) override { return ram_[o]; }
    uint64_t read64(uint64_t o, tStatus2*) override { return ram_[o]; }
    void write8(uint64_t o, uint8_t v, tStatus2*) override { ram_[o] = v; }
    void write16(uint64_t o, uint16_t v, tStatus2*) override { ram_[o] = v; }
    void write32(uint64_t o, uint32_t v, tStatus2*) override { ram_[o] = v; }
    void write64(uint64_t o, uint64_t v, tStatus2*) override { ram_[o] = static_cast<uint32_t>(v); }
    void runAtomically(iAccessorAtomicOperation& op, tStatus2* s) override { op.execute(s); }
    bool lock(tStatus2&) override { return true; }
    void unlock(tStatus2&) override {}
    uint32_t flush(tStatus2*) override { return ram_[0]; }

private:
    volatile uint32_t ram_[0x84] = {};
};

alignas(8) uint8_t gBlockImage[0x84];

struct tModuleAccessor {
    tStatus2 status;
    tHollinVOR3BusAccessor accessor{reinterpret_cast<uint64_t>(gBlockImage), sizeof gBlockImage, 0, status};
};

iVOR3BusAccessor& accessorFor(int kind)
{
    static tModuleAccessor module;
    static tBareRamAccessor bare;
    return kind == 0 ? static_cast<iVOR3BusAccessor&>(module.accessor) : bare;
}

void MapSetFieldAndFlush(benchmark::State& state)
{
    iVOR3BusAccessor* accessor = &accessorFor(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(accessor);
    tStatus2 status;
    tDO map(accessor, &status);
    auto& output = map.reg<tDO::tStatic_Digital_Output_Register>();
    uint32_t value = 0;
    for (auto _ : state) {
        output.setField(1, ++value, &status);
        output.flush(&status, false);
    }
    if (status.code != 0) state.SkipWithError("the map refused");
}

void HandWrittenReadModifyWrite(benchmark::State& state)
{
    iVOR3BusAccessor* accessor = &accessorFor(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(accessor);
    tStatus2 status;
    constexpr uint32_t kMask = 0xFFFFFFFF;   // field 1: bits 0-31
    constexpr uint32_t kShift = 0;
    uint32_t shadow = 0;
    uint32_t value = 0;
    for (auto _ : state) {
        shadow = (shadow & ~kMask) | ((++value << kShift) & kMask);
        accessor->write32(0x04, shadow, &status);
    }
}

BENCHMARK(MapSetFieldAndFlush)->Arg(0)->Arg(1)->ArgName("bareAccessor");
BENCHMARK(HandWrittenReadModifyWrite)->Arg(0)->Arg(1)->ArgName("bareAccessor");

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const struct {
        const char* arg;
        const char* label;
    } pairs[] = {{"bareAccessor:0", "module accessor, goal <= 1.5"}, {"bareAccessor:1", "bare accessor"}};
    for (const auto& pair : pairs) {
        const double map = reporter.meanTime(std::string("MapSetFieldAndFlush/") + pair.arg);
        const double hand = reporter.meanTime(std::string("HandWrittenReadModifyWrite/") + pair.arg);
        if (map > 0 && hand > 0) std::printf("ratio map / hand-written (%s): %.2f\n", pair.label, map / hand);
    }
    benchmark::Shutdown();
    return 0;
}
