#pragma once
// The fences around memory the board reads or writes by DMA: they stand for
// the device barriers of a kernel (a store fence before the device may read
// what the host wrote, a load fence before the host reads what the device
// wrote). The device is no thread of the program, so no atomic can carry that
// order, and the thread sanitizer, which does not model fences, warns on
// every one; the warning is silenced here and nowhere else. Ordering between
// two threads of the driver never rests on these.

#include <atomic>

namespace nQVMERLR100::nQVMIRL000 {

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif

// Every store before it is visible to the device before any store after it.
inline void deviceStoreFence()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

// Every read after it sees what the device wrote before the completion the
// caller has just observed.
inline void deviceLoadFence()
{
    std::atomic_thread_fence(std::memory_order_acquire);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace nQVMERLR100::nQVMIRL000
