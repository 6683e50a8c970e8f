// Bringing a simulated board up and down: one driver's start plus stop, and
// sixteen boards, each with its own driver, brought up and down on 1, 2, 4
// and 8 threads (16 / threads boards a thread). Beside them, in the same run,
// a trivially parallel loop of sixteen items of the same length, split the
// same way: no program can scale better than it on the CPUs this process
// has. At the end the program prints the CPUs it had and, per thread count,
// both scalings (time on one thread / time on n) and bring-up's scaling as a
// share of the loop's (the goal is at least 0.8 at every count). On a machine
// busy with other work the scalings show the CPUs the process got rather than
// the code; the CPU time an item costs on n threads against one thread does
// not depend on that, and rises where the threads meet on shared lines or
// locks: it is printed beside them.

#include "codegen/qvmerlr/moduleEntry.h"
#include "nQVPLM100/driverHost.h"
#include "platformLayer/deviceTree.h"
#include "qvrufr/vor3/tKivDriver.h"
#include "support/tEEPROMImageBuilder.h"
#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tSPIEEPROMModel.h"
#include "tRatioReporter.h"
#include "tSimulatedBoard.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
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

const int kThreadCounts[] = {1, 2, 4, 8};

void BM_SixteenBoards(benchmark::State& state)
{
    auto& all = boards();
    const int perThread = kBoards / state.threads();
    const int first = state.thread_index() * perThread;
    for (auto _ : state) {
        for (int i = first; i < first + perThread; ++i) {
            if (!all[i]->cycle()) state.SkipWithError("start failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * perThread);
}

// A step the compiler can neither fold nor vectorise, touching no memory.
uint64_t loopItem(uint64_t steps, uint64_t seed)
{
    for (uint64_t i = 0; i < steps; ++i) seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed;
}

// Steps of loopItem that take as long as one board's start plus stop, both
// timed on this thread before the runs.
uint64_t stepsPerBoard()
{
    static const uint64_t steps = [] {
        using tClock = std::chrono::steady_clock;
        auto& all = boards();
        for (auto& unit : all) unit->cycle();
        const auto boardsStart = tClock::now();
        for (int round = 0; round < 4; ++round) {
            for (auto& unit : all) unit->cycle();
        }
        const double perBoard = std::chrono::duration<double>(tClock::now() - boardsStart).count() / (4.0 * kBoards);
        constexpr uint64_t kProbe = 1u << 24;
        const auto loopStart = tClock::now();
        benchmark::DoNotOptimize(loopItem(kProbe, 1));
        const double perStep = std::chrono::duration<double>(tClock::now() - loopStart).count() / kProbe;
        return static_cast<uint64_t>(perBoard / perStep) + 1;
    }();
    return steps;
}

void BM_ParallelLoop(benchmark::State& state)
{
    const uint64_t steps = stepsPerBoard();
    const int perThread = kBoards / state.threads();
    uint64_t seed = static_cast<uint64_t>(state.thread_index()) + 1;
    for (auto _ : state) {
        for (int i = 0; i < perThread; ++i) seed = loopItem(steps, seed);
        benchmark::DoNotOptimize(seed);
    }
    state.SetItemsProcessed(state.iterations() * perThread);
}

void threadCounts(benchmark::internal::Benchmark* bench)
{
    for (int threads : kThreadCounts) bench->Threads(threads);
}
BENCHMARK(BM_SixteenBoards)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParallelLoop)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

int affinityCPUs()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("CPUs: hardware_concurrency %u, affinity %d\n", std::thread::hardware_concurrency(), affinityCPUs());
    auto name = [](const char* benchmark, int threads) {
        return std::string(benchmark) + "/real_time/threads:" + std::to_string(threads);
    };
    const double boardsAlone = reporter.meanTime(name("BM_SixteenBoards", 1));
    const double loopAlone = reporter.meanTime(name("BM_ParallelLoop", 1));
    const double boardsCPUAlone = reporter.meanCPUTime(name("BM_SixteenBoards", 1));
    const double loopCPUAlone = reporter.meanCPUTime(name("BM_ParallelLoop", 1));
    for (int threads : kThreadCounts) {
        const double boards = reporter.meanTime(name("BM_SixteenBoards", threads));
        const double loop = reporter.meanTime(name("BM_ParallelLoop", threads));
        if (boardsAlone <= 0 || loopAlone <= 0 || boards <= 0 || loop <= 0) continue;
        // A run's time is per iteration of one thread, which does 16 / threads
        // items; its CPU time is the threads' sum per iteration of one thread.
        const double boardsScaling = boardsAlone / (threads * boards);
        const double loopScaling = loopAlone / (threads * loop);
        const double boardsCPU = reporter.meanCPUTime(name("BM_SixteenBoards", threads)) * threads / boardsCPUAlone;
        const double loopCPU = reporter.meanCPUTime(name("BM_ParallelLoop", threads)) * threads / loopCPUAlone;
        std::printf("threads %d: bring-up scaling %.2f, parallel loop scaling %.2f, bring-up / loop %.2f (goal >= 0.8);"
                    " CPU per item against one thread: bring-up %.2f, loop %.2f\n",
                    threads, boardsScaling, loopScaling, boardsScaling / loopScaling, boardsCPU, loopCPU);
    }
    benchmark::Shutdown();
    return 0;
}
