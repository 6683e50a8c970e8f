#pragma once
// What the stand-ins have handed out and not yet had back, by kind. A test
// takes the counts before the module work under test and compares them after
// it: a leak of any kind then fails the test that caused it.
//
//     const nStandIn::tHeldCounts before = nStandIn::heldCounts();
//     ... module work that must give everything back ...
//     EXPECT_EQ(nStandIn::heldCounts(), before);

#include <array>
#include <cstdint>
#include <ostream>

namespace nStandIn {

enum class tHeldKind : unsigned {
    platformMemory,          // _memNewUsingCRT (the module's allocation operators included)
    kernelMemory,            // nQVRSK100_malloc
    pageLockedMemory,        // tMemBlockReferenceBase::allocatePageLocked
    kernelMutexes,           // nQVRSK150_createMutex
    spinLocks,               // nQVRSK100_createSpinLock
    events,                  // single-use events initialised and neither signalled nor waited out
    lockObjects,             // syncOpen
    pageLists,               // nQVRSK220_tPageList_createFromAllocation(NUMA)
    kernelMappings,          // page-list mappings into the kernel
    scatterGatherLists,      // nQVRSK220_tSGL_createForPCI
    busDevices,              // iPlatformDevice::acquireBusDevice
    registerMappings,        // iBusDevice::mapRegisterWindow
    interruptRegistrations,  // iBusDevice::registerInterrupt
    count_
};

const char* heldKindName(tHeldKind kind);

struct tHeldCounts {
    std::array<long, static_cast<unsigned>(tHeldKind::count_)> held{};

    long operator[](tHeldKind kind) const { return held[static_cast<unsigned>(kind)]; }
    bool operator==(const tHeldCounts&) const = default;
};

// Lists the kinds with something held, e.g. "{ spinLocks 1 pageLists 2 }".
std::ostream& operator<<(std::ostream& out, const tHeldCounts& counts);

tHeldCounts heldCounts();
long heldCount(tHeldKind kind);

// Called by the stand-ins as they hand a thing out and take it back.
void handedOut(tHeldKind kind);
void givenBack(tHeldKind kind);

} // namespace nStandIn
