// Kernel-layer stand-in: the kernel heap.

#include "nQVRSK/nQVRSK.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <cstdlib>

using nStandIn::tFailKind;

extern "C" {

void* nQVRSK100_malloc(size_t size)
{
    // The record carries the block, so a test can match it with its free.
    void* memory = nStandIn::shouldFail(tFailKind::kernelMalloc) ? nullptr : std::malloc(size == 0 ? 1 : size);
    if (memory != nullptr) nStandIn::handedOut(nStandIn::tHeldKind::kernelMemory);
    nStandIn::record("nQVRSK100_malloc", {size}, memory);
    return memory;
}

void nQVRSK100_free(void* memory)
{
    if (memory == nullptr) return;
    nStandIn::record("nQVRSK100_free", {}, memory);
    nStandIn::givenBack(nStandIn::tHeldKind::kernelMemory);
    std::free(memory);
}

} // extern "C"
