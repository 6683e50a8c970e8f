// One bridge interrupt served end to end on the simulated board (the board
// pushes a DMA cause into the ring; primary entry: claim; secondary entry:
// service under the spin lock, DMA handler, re-arm; then the write of 2),
// next to the bare register accesses that road makes: one read and three
// writes of the interrupt control register.

#include "nQVRSK/nQVRSK.h"
#include "qvvor3/bridgeInterruptEntries.h"
#include "qvvor3/tVOR3InterruptManager.h"
#include "tBridgeModel.h"
#include "tSimulatedBoard.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;
using nQVVOR3100::tVOR3InterruptManager;

class tCountingHandler final : public nQVVOR3100::iHollinStatusPushInterruptHandler,
                               public nQVVOR3100::iHollinDMAInterruptHandler {
public:
    int handleStatusPushInterrupt(unsigned char* area) override
    {
        benchmark::DoNotOptimize(area[12]);
        return 0;
    }
    void handleDMAInterrupt(uint32_t cause) override { causes += cause; }
    uint64_t causes = 0;
};

struct tBench {
    nSim::tSimulatedBoard board;
    tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x10000};
    tDMAConfiguration dma{2, nullptr};
    std::unique_ptr<tVOR3InterruptManager> manager;
    std::unique_ptr<nTestSupport::tBridgeInterruptEntries> entries;
    tCountingHandler handler;

    tBench()
    {
        nQVTRAW100::tStatus2 status;
        manager.reset(new tVOR3InterruptManager(&bridge, &dma, 8, 3, false, 16, &status));
        entries = std::make_unique<nTestSupport::tBridgeInterruptEntries>(*manager, bridge);
        entries->registerWith(board.deviceNode().busDevice());
        manager->attachStatusPushHandler(&handler, status);
        manager->attachDMAHandler(&handler, 3, status);
    }
};

void BM_InterruptServedEndToEnd(benchmark::State& state)
{
    tBench bench;
    auto& model = bench.board.bridge().interrupts();
    for (auto _ : state) {
        if (!model.raiseDMACause(3, 0x8000)) state.SkipWithError("interrupt not served");
    }
    benchmark::DoNotOptimize(bench.handler.causes);
}
BENCHMARK(BM_InterruptServedEndToEnd);

void BM_BareRegisterAccesses(benchmark::State& state)
{
    tBench bench;
    auto* control = reinterpret_cast<volatile void*>(bench.bridge.base + 0x5C);
    for (auto _ : state) {
        benchmark::DoNotOptimize(nQVRSK100_memoryRead32(control));
        nQVRSK100_memoryWrite32(control, 0x40000000);
        nQVRSK100_memoryWrite32(control, 0x80000001);
        nQVRSK100_memoryWrite32(control, 2);
    }
}
BENCHMARK(BM_BareRegisterAccesses);

} // namespace

BENCHMARK_MAIN();
