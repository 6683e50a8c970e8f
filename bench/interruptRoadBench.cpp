// One bridge interrupt from the claim to the acknowledged digital-input
// source of the second controller, through the interrupt proxy, the second
// controller's status-push resolver and its digital-input dispatcher, next to
// the bare register accesses that service makes.
//
// The window is plain memory: the benchmark itself plays the board, writing
// the bridge's "interrupt pending" control value and the controller's pushed
// record before each interrupt (the same two stores in both runs), so that
// what is timed is the driver's work and not a board model's.

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"
#include "qvmirl/protons/dma/tDMAConfiguration.h"
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"
#include "qvvor3/tHollinInterruptProxy.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "qvvor3/tStatusPushingInterruptResolver.h"
#include "qvvor3/tVOR3InterruptManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;
using namespace nQVVOR3100;

constexpr uint64_t kWindowSize = 0x60000;
constexpr uint64_t kControllerBase[2] = {0x20000, 0x40000};
constexpr uint64_t kDigitalInputBlock = 0x530;
constexpr uint64_t kInterruptControl = 0x5C;
constexpr uint32_t kPendingRingFilled = 0x80000000;

// The platform's side of the registration: the bench calls the entries itself.
class tEntryKeeper final : public iBusDevice {
public:
    void* getRegisterResource(uint32_t, uint32_t, uint32_t, int32_t*) override { return nullptr; }
    tRegisterWindowMapping* mapRegisterWindow(uint32_t, uint32_t, uint64_t, uint64_t, int32_t*) override
    {
        return nullptr;
    }
    void unmapRegisterWindow(tRegisterWindowMapping**, int32_t*) override {}
    void* registerInterrupt(uint32_t, uint32_t, iBusInterruptResolver* primaryEntry,
                            iBusInterruptResolver* secondaryEntry, int32_t*) override
    {
        primary = primaryEntry;
        secondary = secondaryEntry;
        return this;
    }
    void unregisterInterrupt(void** handle, uint32_t) override { *handle = nullptr; }

    iBusInterruptResolver* primary = nullptr;
    iBusInterruptResolver* secondary = nullptr;
};

class tCountingHandler final : public iPrimaryInterruptHandler, public iSecondaryInterruptHandler {
public:
    int32_t handlePrimaryInterrupt() override
    {
        ++primaryCalls;
        return 2;
    }
    int32_t handleSecondaryInterrupt() override
    {
        ++secondaryCalls;
        return 0;
    }
    uint64_t primaryCalls = 0;
    uint64_t secondaryCalls = 0;
};

struct tChip {
    std::unique_ptr<tHollinVOR3BusAccessor> endpointAccessor;
    std::unique_ptr<tVorEndpointRegMap> endpoint;
    std::unique_ptr<tHollinVOR3BusAccessor> digitalInputAccessor;
    std::unique_ptr<tDI> digitalInput;
    std::unique_ptr<tStatusPushingInterruptResolver> resolver;
    std::unique_ptr<tVOR3DIInterruptDispatcher> dispatcher;
};

struct tRoad {
    unsigned char* window = static_cast<unsigned char*>(std::aligned_alloc(4096, kWindowSize));
    tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(window), 0x10000};
    tDMAConfiguration dma{2, nullptr};
    std::unique_ptr<tVOR3InterruptManager> manager;
    tEntryKeeper entries;
    std::unique_ptr<tHollinInterruptProxy> proxy;
    tChip chips[2];
    tCountingHandler handler;
    nQVTRAW100::tStatus2 status;

    tRoad()
    {
        std::memset(window, 0, kWindowSize);
        manager.reset(new tVOR3InterruptManager(&bridge, &dma, 8, 3, false, 0, &status));
        proxy = std::make_unique<tHollinInterruptProxy>(manager.get(), 1, &entries, &bridge, 0, status);
        for (unsigned c = 0; c < 2; ++c) {
            tChip& chip = chips[c];
            const uint64_t base = bridge.base + kControllerBase[c];
            chip.endpointAccessor = std::make_unique<tHollinVOR3BusAccessor>(base, 0x4000, 0x2200, status);
            chip.endpoint = std::make_unique<tVorEndpointRegMap>(chip.endpointAccessor.get(), &status);
            chip.digitalInputAccessor =
                std::make_unique<tHollinVOR3BusAccessor>(base + kDigitalInputBlock, 0x80, 0, status);
            chip.digitalInput = std::make_unique<tDI>(chip.digitalInputAccessor.get(), &status);
            chip.resolver = std::make_unique<tStatusPushingInterruptResolver>(chip.endpoint.get(), status);
            chip.dispatcher = std::make_unique<tVOR3DIInterruptDispatcher>(chip.digitalInput.get(), status);
            chip.resolver->setDispatcher(chip.dispatcher.get(), 6, status);
            proxy->addStatusPushResolver(chip.resolver.get(), c * 24, 22, status);
        }
        chips[1].dispatcher->source(0)->setPrimaryHandler(&handler);
        chips[1].dispatcher->source(0)->setSecondaryHandler(&handler);
        proxy->attach(status);
    }
    ~tRoad()
    {
        nQVTRAW100::tStatus2 local;
        proxy->detach(local);
        for (tChip& chip : chips) {
            chip.dispatcher.reset();
            chip.resolver.reset();
        }
        proxy.reset();
        manager.reset();
        std::free(window);
    }

    unsigned char* pushedArea() { return manager->bridgeManager().pushedStatusArea(); }

    // What the board does before the interrupt: the second controller's
    // record with digital-input source 0 pending, and the bridge's control
    // register showing a filled ring.
    void boardRaises()
    {
        const uint16_t changeDetected = 0x0001;
        std::memcpy(pushedArea() + 24 + 2 * 6, &changeDetected, sizeof changeDetected);
        *reinterpret_cast<volatile uint32_t*>(window + kInterruptControl) = kPendingRingFilled;
    }
};

void BM_InterruptRoadDriver(benchmark::State& state)
{
    tRoad road;
    if (road.status.code != 0) {
        state.SkipWithError("the road could not be built");
        return;
    }
    for (auto _ : state) {
        road.boardRaises();
        if (road.entries.primary->handleBusInterrupt(nullptr)) road.entries.secondary->handleBusInterrupt(nullptr);
    }
    if (road.handler.secondaryCalls != static_cast<uint64_t>(state.iterations())) state.SkipWithError("the source was not served");
}
BENCHMARK(BM_InterruptRoadDriver);

// The register accesses of that service, written out: the claim's read and
// mask, the record's word, the acknowledge of the source, the ring's first
// cause word, the re-arm and the closing write of 2.
void BM_InterruptRoadBareAccesses(benchmark::State& state)
{
    tRoad road;
    auto* control = reinterpret_cast<volatile void*>(road.bridge.base + kInterruptControl);
    auto* acknowledge = reinterpret_cast<volatile void*>(road.bridge.base + kControllerBase[1] + kDigitalInputBlock + 0x24);
    auto* ring = reinterpret_cast<volatile uint32_t*>(road.manager->bridgeManager().ringAddress());
    const unsigned char* word = road.pushedArea() + 24 + 2 * 6;
    for (auto _ : state) {
        road.boardRaises();
        if ((nQVRSK100_memoryRead32(control) & kPendingRingFilled) == 0) continue;
        nQVRSK100_memoryWrite32(control, 0x40000000);
        uint16_t pending;
        std::memcpy(&pending, word, sizeof pending);
        if ((pending & 0x1) != 0) nQVRSK100_memoryWrite32(acknowledge, 0x1);
        benchmark::DoNotOptimize(ring[0]);
        ring[0] = 0;
        nQVRSK100_memoryWrite32(control, 0x80000001);
        nQVRSK100_memoryWrite32(control, 2);
    }
}
BENCHMARK(BM_InterruptRoadBareAccesses);

// The same accesses with the two spin locks the service cannot do without
// (the interrupt manager's service lock around the service, the block
// accessor's lock around the dispatch): the floor of any driver on this
// platform.
void BM_InterruptRoadBareAccessesUnderTheTwoSpinLocks(benchmark::State& state)
{
    tRoad road;
    void* serviceLock = nQVRSK100_createSpinLock();
    void* blockLock = nQVRSK100_createSpinLock();
    auto* control = reinterpret_cast<volatile void*>(road.bridge.base + kInterruptControl);
    auto* acknowledge = reinterpret_cast<volatile void*>(road.bridge.base + kControllerBase[1] + kDigitalInputBlock + 0x24);
    auto* ring = reinterpret_cast<volatile uint32_t*>(road.manager->bridgeManager().ringAddress());
    const unsigned char* word = road.pushedArea() + 24 + 2 * 6;
    for (auto _ : state) {
        road.boardRaises();
        if ((nQVRSK100_memoryRead32(control) & kPendingRingFilled) == 0) continue;
        nQVRSK100_memoryWrite32(control, 0x40000000);
        nQVRSK100_acquireSpinLockDPC(serviceLock);
        uint16_t pending;
        std::memcpy(&pending, word, sizeof pending);
        if ((pending & 0x1) != 0) {
            nQVRSK100_acquireSpinLockDPC(blockLock);
            nQVRSK100_memoryWrite32(acknowledge, 0x1);
            nQVRSK100_releaseSpinLockDPC(blockLock);
        }
        benchmark::DoNotOptimize(ring[0]);
        ring[0] = 0;
        nQVRSK100_memoryWrite32(control, 0x80000001);
        nQVRSK100_releaseSpinLockDPC(serviceLock);
        nQVRSK100_memoryWrite32(control, 2);
    }
    nQVRSK100_destroySpinLock(blockLock);
    nQVRSK100_destroySpinLock(serviceLock);
}
BENCHMARK(BM_InterruptRoadBareAccessesUnderTheTwoSpinLocks);

} // namespace

BENCHMARK_MAIN();
