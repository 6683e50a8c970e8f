#pragma once
// The platform's atomic 32-bit counter.

#include <atomic>
#include <cstdint>

class tSyncAtomicU32 {
public:
    explicit tSyncAtomicU32(uint32_t initial = 0) : value_(initial) {}
    // Both return the new value.
    uint32_t increment() { return value_.fetch_add(1, std::memory_order_acq_rel) + 1; }
    uint32_t decrement() { return value_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    uint32_t get() const { return value_.load(std::memory_order_acquire); }
    void set(uint32_t value) { value_.store(value, std::memory_order_release); }
    // Returns the previous value.
    uint32_t exchange(uint32_t value) { return value_.exchange(value, std::memory_order_acq_rel); }

private:
    std::atomic<uint32_t> value_;
};
