#pragma once
// What the platform stand-ins record and how they fail on demand.
//
// Recording: while a test has it on, the stand-ins append one record per call
// whose order matters (allocations with their flags, lock objects opened and
// closed, spin locks taken and released, interrupt and module registration,
// events). Failing: any kind of allocation or creation can be told to fail on
// its Nth call from now, or on every call, so each failure path can be driven.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace nStandIn {

struct tCallRecord {
    std::string name;
    std::vector<uint64_t> args;
    const void* object = nullptr;
    // Register accesses captured in the trace before this call (0 while no
    // capture runs): places the call among the bus accesses.
    std::size_t traceLinesBefore = 0;
};

void startRecording();
void stopRecording();
bool isRecording();
// Copies the records made since the last start.
std::vector<tCallRecord> recordedCalls();
// Names only, in order: the usual thing a test compares.
std::vector<std::string> recordedNames();
// Takes its arguments as a list so that a call allocates nothing unless recording is on.
void record(const char* name, std::initializer_list<uint64_t> args = {}, const void* object = nullptr);

enum class tFailKind : unsigned {
    kernelMalloc,        // nQVRSK100_malloc
    platformAllocation,  // _memNewUsingCRT
    spinLock,            // nQVRSK100_createSpinLock
    kernelMutex,         // nQVRSK150_createMutex
    lockObject,          // syncOpen
    pageList,            // nQVRSK220_tPageList_createFromAllocation(NUMA)
    kernelMapping,       // nQVRSK220_tPageList_mapToKernel / mapOnePageToKernel
    memoryBlock,         // tMemBlockReferenceBase / tWEMBblockReferenceBase allocations
    scatterGatherList,   // nQVRSK220_tSGL_createForPCI
    busDevice,           // iPlatformDevice::acquireBusDevice
    registerMapping,     // iBusDevice::mapRegisterWindow
    interruptRegistration, // iBusDevice::registerInterrupt
    moduleRegistration,  // libRegisterModuleWithQVYAV
    classRegistration,   // nQVVNT100::tClassImplementation (the object broker's record)
    registerResource,    // iBusDevice::getRegisterResource
    poolReservation,     // iResourceManager::reserve answers null on a clean status
    count_
};

// The nth call of that kind from now (1 = the next one) fails. Prefer
// tFailureSpan, which keeps the failure to the module call under test.
void failNth(tFailKind kind, unsigned nth);
// Every call of that kind fails until the failures are cleared.
void failEvery(tFailKind kind);
// Every call of every kind fails with a chance of perMillion in a million,
// drawn from a generator started at seed: the same calls in the same order
// fail the same way on every run. Cleared with the other failures.
// kinds: a mask of (1 << kind) for the kinds that may fail; all by default.
void failRandomly(uint64_t seed, unsigned perMillion, uint32_t kinds = ~0u);
// Failures the random mode has made since it was armed.
unsigned randomFailures();
void clearFailures();
// Asked by a stand-in at each call of the kind; counts the call.
bool shouldFail(tFailKind kind);
// Calls of the kind counted since the last clearCallCounts.
unsigned callCount(tFailKind kind);
void clearCallCounts();

// A failure armed for one span, around the module call under test:
//
//     {
//         nStandIn::tFailureSpan fail(tFailKind::platformAllocation, 2);
//         module.open(status);   // its second platform allocation fails
//     }
//
// What the test builds before the span and checks after it is never failed:
// the span arms the failure as it begins and disarms every failure as it
// ends.
class tFailureSpan {
public:
    static constexpr unsigned kEvery = 0;
    // The nth call of the kind inside the span fails; kEvery: every call does.
    tFailureSpan(tFailKind kind, unsigned nth);
    ~tFailureSpan();
    tFailureSpan(const tFailureSpan&) = delete;
    tFailureSpan& operator=(const tFailureSpan&) = delete;
    // Calls of the kind inside the span so far.
    unsigned calls() const;

private:
    tFailKind kind_;
    unsigned callsBefore_;
};

// Stand-in bookkeeping allocates through the global operators like everyone
// else; inside this scope those allocations are neither recorded nor failed.
class tInternalScope {
public:
    tInternalScope();
    ~tInternalScope();
    tInternalScope(const tInternalScope&) = delete;
    tInternalScope& operator=(const tInternalScope&) = delete;
    static bool active();
};

// Resets recording and failures; a test fixture calls it in SetUp/TearDown.
void resetAll();

} // namespace nStandIn
