// One immediate write or read of a static digital group through the
// delegator, next to a hand-written minimal sequence of the same bus accesses
// through the same block accessors, on plain-memory windows (the module's
// simulated mode). Rows come in pairs: driver_X (the delegator, which takes
// its platform lock) against handLocked_X (the sequence inside a pair of the
// same platform lock), and accessor_X (the hardware accessor alone) against
// hand_X (the bare sequence). After the rows the binary prints each pair's
// ratio of CPU times, medians when run with repetitions; driver_X over
// handLocked_X is the figure an operation is judged by.
//
// (a) port-group write changing one byte / all four bytes: 1 or 4 32-bit
//     writes of the static output register, then the posting read;
// (b) port-group read: one 32-bit read of the static input register;
// (c) function-line write changing the low byte on both controllers: one
//     16-bit write per controller, then the posting read of each.

#include "qvrufp/dio/tStaticDigitalPrimitiveDelegator.h"
#include "qvrufp/vor3/dio/tPCIe8823ImmedDigAccessor.h"
#include "qvrufp/vor3/dio/tPCIe8823KOLImmedDigAccessor.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "tRatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using nQVTRAW100::tStatus2;

constexpr uint64_t kBlockSize = 0x200;
alignas(64) unsigned char gDI[kBlockSize];
alignas(64) unsigned char gDO[kBlockSize];
alignas(64) unsigned char gTrig[2][kBlockSize];

struct tRig {
    tRig()
    {
        diBus = std::make_unique<nQVVOR3100::tHollinVOR3BusAccessor>(reinterpret_cast<uint64_t>(gDI), kBlockSize, 0x4, status);
        doBus = std::make_unique<nQVVOR3100::tHollinVOR3BusAccessor>(reinterpret_cast<uint64_t>(gDO), kBlockSize, 0x0, status);
        for (int c = 0; c < 2; ++c) {
            trigBus[c] = std::make_unique<nQVVOR3100::tHollinVOR3BusAccessor>(reinterpret_cast<uint64_t>(gTrig[c]),
                                                                              kBlockSize, 0xDC, status);
            trig[c] = std::make_unique<nQVVOR3100::tTriggers>(trigBus[c].get(), &status);
        }
        di = std::make_unique<nQVVOR3100::tDI>(diBus.get(), &status);
        dout = std::make_unique<nQVVOR3100::tDO>(doBus.get(), &status);
        ports = std::make_unique<nQVMERLP100::tPCIe8823ImmedDigAccessor>(di.get(), dout.get());
        functions = std::make_unique<nQVMERLP100::tPCIe8823KOLImmedDigAccessor>(trig[0].get(), trig[1].get(), status);
        group0 = std::make_unique<nQVMERLP100::tStaticDigitalPrimitiveDelegator>(ports.get(), identity, status);
        group1 = std::make_unique<nQVMERLP100::tStaticDigitalPrimitiveDelegator>(functions.get(), identity, status);
        group0->configure(nullptr, 0, status);
        group1->configure(nullptr, 0, status);
        group0->setDirection(0xFFFFFFFF, 1, status);
        group1->setDirection(0xFFFFFFFF, 1, status);
    }
    // The hand-written rows reach the block accessors through the interface,
    // as the register maps do.
    nQVVOR3100::iVOR3BusAccessor* bus(nQVVOR3100::tHollinVOR3BusAccessor* concrete)
    {
        nQVVOR3100::iVOR3BusAccessor* accessor = concrete;
        benchmark::DoNotOptimize(accessor);
        return accessor;
    }

    tStatus2 status;
    nQVMERLR100::tDeviceIdentity identity;
    std::unique_ptr<nQVVOR3100::tHollinVOR3BusAccessor> diBus, doBus, trigBus[2];
    std::unique_ptr<nQVVOR3100::tDI> di;
    std::unique_ptr<nQVVOR3100::tDO> dout;
    std::unique_ptr<nQVVOR3100::tTriggers> trig[2];
    std::unique_ptr<nQVMERLP100::tPCIe8823ImmedDigAccessor> ports;
    std::unique_ptr<nQVMERLP100::tPCIe8823KOLImmedDigAccessor> functions;
    std::unique_ptr<nQVMERLP100::tStaticDigitalPrimitiveDelegator> group0, group1;
};

void driver_portWriteOneByte(benchmark::State& state)
{
    tRig rig;
    uint32_t v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rig.group0->write(0xFFFFFFFF, v ^= 0x01, rig.status));
}

void hand_portWriteOneByte(benchmark::State& state)
{
    tRig rig;
    nQVVOR3100::iVOR3BusAccessor* bus = rig.bus(rig.doBus.get());
    uint32_t v = 0;
    for (auto _ : state) {
        bus->write32(0x04, v ^= 0x01, &rig.status);
        benchmark::DoNotOptimize(bus->flush(&rig.status));
    }
}

void driver_portWriteFourBytes(benchmark::State& state)
{
    tRig rig;
    uint32_t v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rig.group0->write(0xFFFFFFFF, v ^= 0x01010101, rig.status));
}

void hand_portWriteFourBytes(benchmark::State& state)
{
    tRig rig;
    nQVVOR3100::iVOR3BusAccessor* bus = rig.bus(rig.doBus.get());
    uint32_t old = 0;
    for (auto _ : state) {
        const uint32_t v = old ^ 0x01010101;
        bus->write32(0x04, (old & 0xFFFFFF00) | (v & 0x000000FF), &rig.status);
        bus->write32(0x04, (old & 0xFFFF0000) | (v & 0x0000FFFF), &rig.status);
        bus->write32(0x04, (old & 0xFF000000) | (v & 0x00FFFFFF), &rig.status);
        bus->write32(0x04, v, &rig.status);
        benchmark::DoNotOptimize(bus->flush(&rig.status));
        old = v;
    }
}

void driver_portRead(benchmark::State& state)
{
    tRig rig;
    uint32_t value = 0;
    for (auto _ : state) {
        rig.group0->read(0xFFFFFFFF, &value, rig.status);
        benchmark::DoNotOptimize(value);
    }
}

void hand_portRead(benchmark::State& state)
{
    tRig rig;
    nQVVOR3100::iVOR3BusAccessor* bus = rig.bus(rig.diBus.get());
    for (auto _ : state) benchmark::DoNotOptimize(bus->read32(0x00, &rig.status));
}

void driver_functionLineWrite(benchmark::State& state)
{
    tRig rig;
    uint32_t v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rig.group1->write(0xFFFFFFFF, v ^= 0x00010001, rig.status));
}

void hand_functionLineWrite(benchmark::State& state)
{
    tRig rig;
    nQVVOR3100::iVOR3BusAccessor* first = rig.bus(rig.trigBus[0].get());
    nQVVOR3100::iVOR3BusAccessor* second = rig.bus(rig.trigBus[1].get());
    uint16_t v = 0;
    for (auto _ : state) {
        v ^= 0x0001;
        first->write16(0xE0, v, &rig.status);
        second->write16(0xE0, v, &rig.status);
        benchmark::DoNotOptimize(first->flush(&rig.status));
        benchmark::DoNotOptimize(second->flush(&rig.status));
    }
}

struct tLockPair {
    tLockPair()
    {
        int32_t code = 0;
        lock = syncOpen(iSync::tParam{1, 0, 0, 0, 0}, &code);
    }
    ~tLockPair() { syncClose(lock, nullptr); }
    iSync* lock;
};

void accessor_portWriteOneByte(benchmark::State& state)
{
    tRig rig;
    uint32_t v = 0;
    for (auto _ : state) rig.ports->write(v ^= 0x01, rig.status);
}

void handLocked_portWriteOneByte(benchmark::State& state)
{
    tRig rig;
    tLockPair pair;
    nQVVOR3100::iVOR3BusAccessor* bus = rig.bus(rig.doBus.get());
    uint32_t v = 0;
    for (auto _ : state) {
        pair.lock->acquire(iSync::kWaitForever);
        bus->write32(0x04, v ^= 0x01, &rig.status);
        benchmark::DoNotOptimize(bus->flush(&rig.status));
        pair.lock->release(0);
    }
}

void accessor_portWriteFourBytes(benchmark::State& state)
{
    tRig rig;
    uint32_t v = 0;
    for (auto _ : state) rig.ports->write(v ^= 0x01010101, rig.status);
}

void handLocked_portWriteFourBytes(benchmark::State& state)
{
    tRig rig;
    tLockPair pair;
    nQVVOR3100::iVOR3BusAccessor* bus = rig.bus(rig.doBus.get());
    uint32_t old = 0;
    for (auto _ : state) {
        pair.lock->acquire(iSync::kWaitForever);
        const uint32_t v = old ^ 0x01010101;
        bus->write32(0x04, (old & 0xFFFFFF00) | (v & 0x000000FF), &rig.status);
        bus->write32(0x04, (old & 0xFFFF0000) | (v & 0x0000FFFF), &rig.status);
        bus->write32(0x04, (old & 0xFF000000) | (v & 0x00FFFFFF), &rig.status);
        bus->write32(0x04, v, &rig.status);
        benchmark::DoNotOptimize(bus->flush(&rig.status));
        old = v;
        pair.lock->release(0);
    }
}

void accessor_portRead(benchmark::State& state)
{
    tRig rig;
    for (auto _ : state) benchmark::DoNotOptimize(rig.ports->read(rig.status));
}

void handLocked_portRead(benchmark::State& state)
{
    tRig rig;
    tLockPair pair;
    nQVVOR3100::iVOR3BusAccessor* bus = rig.bus(rig.diBus.get());
    for (auto _ : state) {
        pair.lock->acquire(iSync::kWaitForever);
        benchmark::DoNotOptimize(bus->read32(0x00, &rig.status));
        pair.lock->release(0);
    }
}

void accessor_functionLineWrite(benchmark::State& state)
{
    tRig rig;
    uint32_t v = 0;
    for (auto _ : state) rig.functions->write(v ^= 0x00010001, rig.status);
}

void handLocked_functionLineWrite(benchmark::State& state)
{
    tRig rig;
    tLockPair pair;
    nQVVOR3100::iVOR3BusAccessor* first = rig.bus(rig.trigBus[0].get());
    nQVVOR3100::iVOR3BusAccessor* second = rig.bus(rig.trigBus[1].get());
    uint16_t v = 0;
    for (auto _ : state) {
        pair.lock->acquire(iSync::kWaitForever);
        v ^= 0x0001;
        first->write16(0xE0, v, &rig.status);
        second->write16(0xE0, v, &rig.status);
        benchmark::DoNotOptimize(first->flush(&rig.status));
        benchmark::DoNotOptimize(second->flush(&rig.status));
        pair.lock->release(0);
    }
}

} // namespace

// Each pair runs back to back, so a change in the machine's load between
// rows touches both sides of a ratio alike.
BENCHMARK(driver_portWriteOneByte);
BENCHMARK(handLocked_portWriteOneByte);
BENCHMARK(driver_portWriteFourBytes);
BENCHMARK(handLocked_portWriteFourBytes);
BENCHMARK(driver_portRead);
BENCHMARK(handLocked_portRead);
BENCHMARK(driver_functionLineWrite);
BENCHMARK(handLocked_functionLineWrite);
BENCHMARK(accessor_portWriteOneByte);
BENCHMARK(hand_portWriteOneByte);
BENCHMARK(accessor_portWriteFourBytes);
BENCHMARK(hand_portWriteFourBytes);
BENCHMARK(accessor_portRead);
BENCHMARK(hand_portRead);
BENCHMARK(accessor_functionLineWrite);
BENCHMARK(hand_functionLineWrite);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const char* const operations[] = {"portWriteOneByte", "portWriteFourBytes", "portRead", "functionLineWrite"};
    std::vector<tRatioReporter::tPair> pairs;
    for (const std::string operation : operations) pairs.push_back({"driver_" + operation, "handLocked_" + operation});
    for (const std::string operation : operations) pairs.push_back({"accessor_" + operation, "hand_" + operation});
    tRatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
