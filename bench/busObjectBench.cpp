// Building and tearing down one board's bus object: on the simulated board
// (the window behind the platform's bus device, every access reaching the
// board's model) and in the module's own simulated mode (a RAM image). The
// "busAccesses" counter is the number of register accesses one build makes,
// counted once from the trace before the timed runs.

#include "nQVRSK/registerWindow.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "tSimulatedBoard.h"

#include <benchmark/benchmark.h>

namespace {

using nQVVOR3100::tHollinVOR3Bus;

struct tSetup {
    tSetup()
    {
        nQVTRAW100::tStatus2 status;
        for (const nQVVOR3100::tVOR3ChipDescriptor* chip : nQVMERLR100::kKivChipDescriptors) chips.append(chip, status);
    }
    nSim::tSimulatedBoard board;
    tHollinVOR3Bus::tChipDescriptors chips;
    nQVVNT100::tGUID guid{0x88230000C4C40001ull, 1};
};

bool buildAndDelete(tSetup& setup, uint32_t simulated)
{
    nQVTRAW100::tStatus2 status;
    auto* bus = new (nQVMIRLS100::kAllocDefault)
        tHollinVOR3Bus(simulated, &setup.board.deviceNode(), &setup.chips, setup.guid, status);
    const bool built = bus != nullptr && status.isNotFatal();
    delete bus;
    return built;
}

void buildOnce(benchmark::State& state, uint32_t simulated)
{
    tSetup setup;
    nStandIn::tracePageLockedBlocks(simulated != 0);
    nQVTRAW100::tStatus2 status;
    nStandIn::startTraceCapture();
    auto* bus = new (nQVMIRLS100::kAllocDefault)
        tHollinVOR3Bus(simulated, &setup.board.deviceNode(), &setup.chips, setup.guid, status);
    const auto lines = nStandIn::stopTraceCapture();
    delete bus;
    nStandIn::tracePageLockedBlocks(false);
    if (bus == nullptr || status.isFatal()) {
        state.SkipWithError("bus object not built");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(buildAndDelete(setup, simulated));
    state.counters["busAccessesPerBuild"] = static_cast<double>(lines.size());
}

void build_on_simulated_board(benchmark::State& state) { buildOnce(state, 0); }
void build_on_ram_image(benchmark::State& state) { buildOnce(state, 1); }

BENCHMARK(build_on_simulated_board)->Unit(benchmark::kMicrosecond);
BENCHMARK(build_on_ram_image)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
