// One change-detection sample from the pushed snapshots to the stream, the
// deferred-level path (both controllers' snapshots, the packed sample, the
// stream write), next to a hand-written minimal sequence that reads the same
// snapshot words and live registers and writes the same bytes to the same
// stream. Before each sample the first controller's group-6 copy is advanced
// in host memory as the engine would write it; both rows pay that alike.
// After the table the program prints the driver's time over the minimal
// sequence's (processor time per sample, medians when repeated) and the
// driver's samples per second, from the same run.

#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"
#include "standIn/callLog.h"
#include "support/tChangeDetectionRig.h"

#include "tRatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class tCountingStream final : public nQVTULV100::iOutputStream {
public:
    uint32_t writeSamples(const uint8_t* sample, uint32_t bytes, nQVTRAW100::tStatus2& status) override
    {
        if (status.isFatal()) return 0;
        std::memcpy(last, sample, bytes);
        ++count;
        return bytes;
    }
    void finishStream(const nQVTRAW100::tStatus2&, nQVTRAW100::tStatus2&) override {}
    uint8_t last[12] = {};
    uint64_t count = 0;
};

struct tBench {
    tBench() : board(status)
    {
        nQVMERLR100::tChangeDetectionConfiguration c;
        c.chip0PortEnables = 0xFFFFFFFF;
        c.chip0FunctionEnables = 0xFFFF;
        c.chip1FunctionEnables = 0xFFFF;
        c.chip1PortEnables = 0xFFFFFFFF;
        c.sampleSize = 12;
        c.chip0PortRising = 1;
        // A stream reader, not a waiting one: no event to release.
        c.waitMode = 1;
        board.primitive->setConfiguration(c, status);
        board.primitive->setOutputStream(&stream, status);
        board.primitive->start(status);
        group0 = board.chip0.manager->getGroupBase(6, status);
        group1 = board.chip1.manager->getGroupBase(6, status);
        header = group0[0];
    }
    // The engine's next copy of the first controller's group 6.
    void advance()
    {
        header = (header + 1) & 0xFF;
        group0[0] = header;
        group0[2] = 0x04030201 + header;
        group0[3] = 0x0605;
        group0[4] = 0x1;
        group0[5] = header;
    }

    nQVTRAW100::tStatus2 status;
    nTestRig::tChangeDetectionBoard board;
    tCountingStream stream;
    volatile uint32_t* group0 = nullptr;
    volatile uint32_t* group1 = nullptr;
    uint32_t header = 0;
};

void driver_sample(benchmark::State& state)
{
    tBench bench;
    for (auto _ : state) {
        bench.advance();
        bench.board.primitive->processInterrupt();
    }
    if (bench.stream.count != static_cast<uint64_t>(state.iterations())) state.SkipWithError("samples lost");
    state.SetItemsProcessed(state.iterations());
}

void minimal_sample(benchmark::State& state)
{
    tBench bench;
    nQVVOR3100::iVOR3BusAccessor* di1 = bench.board.chip1.diAccessor.get();
    nQVVOR3100::iVOR3BusAccessor* triggers1 = bench.board.chip1.triggersAccessor.get();
    uint32_t last0 = bench.header;
    uint32_t last1 = bench.group1[0];
    for (auto _ : state) {
        bench.advance();
        uint32_t a[6];
        uint32_t b[6];
        for (int w = 5; w >= 0; --w) a[w] = bench.group0[w];
        for (int w = 5; w >= 0; --w) b[w] = bench.group1[w];
        if (a[0] != a[5] || b[0] != b[5]) continue;
        if (a[0] == last0 && b[0] == last1) continue;
        uint8_t record[12];
        uint32_t port0 = a[2], function0 = a[3];
        last0 = a[0];
        uint32_t port1 = b[2], function1 = b[3];
        if (b[0] == last1) {
            port1 = di1->read32(0x00, &bench.status);
            function1 = triggers1->read16(0xE0, &bench.status);
        }
        last1 = b[0];
        std::memcpy(record, &port0, 4);
        std::memcpy(record + 4, &function0, 2);
        std::memcpy(record + 6, &function1, 2);
        std::memcpy(record + 8, &port1, 4);
        bench.stream.writeSamples(record, 12, bench.status);
    }
    if (bench.stream.count != static_cast<uint64_t>(state.iterations())) state.SkipWithError("samples lost");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(driver_sample);
BENCHMARK(minimal_sample);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tRatioReporter reporter(std::vector<tRatioReporter::tPair>{{"driver_sample", "minimal_sample"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double driverNs = reporter.meanCPUTime("driver_sample");
    if (driverNs > 0) std::printf("driver: %.0f samples per second of processor time (goal: the ratio at most 1.5)\n", 1e9 / driverNs);
    benchmark::Shutdown();
    return 0;
}
