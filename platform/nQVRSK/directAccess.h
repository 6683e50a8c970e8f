#pragma once
// 64-bit register accesses are plain loads and stores, not kernel-layer calls.
// These two stand for the processor's own instruction; in user space they also
// let the register trace see the access.

#include "nQVRSK/registerWindow.h"

#include <cstdint>

inline uint64_t directLoad64(const volatile void* address)
{
    const uint64_t value = *static_cast<const volatile uint64_t*>(address);
    nStandIn::traceAccess(address, 'R', 64, value);
    return value;
}

inline void directStore64(volatile void* address, uint64_t value)
{
    nStandIn::traceAccess(address, 'W', 64, value);
    *static_cast<volatile uint64_t*>(address) = value;
}
