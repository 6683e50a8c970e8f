#pragma once
// Words that the device or another thread writes into host memory (pushed
// status words, counter words of a DMA ring) are read as atomics: a plain
// load may be hoisted out of a wait loop and spin for ever.

#include <atomic>
#include <cstdint>

namespace nQVVOR3100 {

inline uint32_t loadDeviceWord(const volatile uint32_t* word)
{
    return std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(word)).load(std::memory_order_acquire);
}

} // namespace nQVVOR3100
