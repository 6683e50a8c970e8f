// Bringing a simulated board up and down: one driver's start plus stop, and
// sixteen boards, each with its own driver, brought up and down on one thread
// against eight threads (two boards a thread). Compare the eight-thread
// run's boards per second with eight times the one-thread run's.

#include "codegen/qvmerlr/moduleEntry.h"
#include "nQVPLM100/driverHost.h"
#include "platformLayer/deviceTree.h"
#include "qvrufr/vor3/tKivDriver.h"
#include "support/tEEPROMImageBuilder.h"
#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tSPIEEPROMModel.h"
#include "tSimulatedBoard.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kBoards = 16;
constexpr int32_t kFirstDevice = 40;

struct tBoard {
    explicit tBoard(int32_t device)
        : board(device % 2 == 0 ? nSim::tSimulatedBoard::tVariant::pcie8823 : nSim::tSimulatedBoard::tVariant::pxie8823),
          chip(board, 0, nTestSupport::tEEPROMImageBuilder().build()), deviceNumber(device)
    {
        board.bridge().configPorts().plugDevice(0, &chip);
        nStandIn::addDeviceNode(device, &board.deviceNode());
        nQVTRAW100::tStatus2 status;
        hosted = nQVPLM100::createDriver("nQVMERLR100::tKivDriver", nQVVNT100::tGUID(0x8823, static_cast<uint64_t>(device)),
                                         device, status);
        driver = nQVVNT100::identityCast<nQVMERLR100::tKivDriver>(hosted.object);
    }
    ~tBoard()
    {
        nQVTRAW100::tStatus2 status;
        nQVPLM100::destroyDriver(hosted, status);
        nStandIn::removeDeviceNode(deviceNumber);
    }
    bool cycle()
    {
        nQVTRAW100::tStatus2 status;
        driver->start(&status);
        driver->stop(nullptr);
        return status.isNotFatal();
    }

    nSim::tSimulatedBoard board;
    nSim::tSPIEEPROMModel chip;
    int32_t deviceNumber;
    nQVPLM100::tHostedDriver hosted;
    nQVMERLR100::tKivDriver* driver = nullptr;
};

// The module stays loaded and the boards stay in the device tree for the
// whole program.
std::vector<std::unique_ptr<tBoard>>& boards()
{
    static std::vector<std::unique_ptr<tBoard>> all = [] {
        nQVYAV100_crskcbInitModule(nullptr, nullptr);
        std::vector<std::unique_ptr<tBoard>> built;
        for (int i = 0; i < kBoards; ++i) built.push_back(std::make_unique<tBoard>(kFirstDevice + i));
        return built;
    }();
    return all;
}

void BM_StartStop(benchmark::State& state)
{
    tBoard& unit = *boards()[0];
    for (auto _ : state) {
        if (!unit.cycle()) state.SkipWithError("start failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StartStop)->Unit(benchmark::kMicrosecond);

void BM_SixteenBoards(benchmark::State& state)
{
    auto& all = boards();
    const int threads = state.threads();
    const int perThread = kBoards / threads;
    const int first = state.thread_index() * perThread;
    for (auto _ : state) {
        for (int i = first; i < first + perThread; ++i) {
            if (!all[i]->cycle()) state.SkipWithError("start failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * perThread);
}
BENCHMARK(BM_SixteenBoards)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
