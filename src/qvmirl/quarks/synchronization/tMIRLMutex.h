#pragma once
// A recursive lock over the kernel layer's sleeping, non-recursive mutex: the
// owner thread may take it again without blocking, and must release it as
// many times as it took it. Passive level only.
//
// A lock whose kernel mutex could not be created reported -52000 to its
// creator; taking or releasing it afterwards does nothing rather than hand a
// null handle to the kernel.

#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/statusCodes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nQVVOR3100 {

class tMIRLMutex {
public:

    // From the kernel allocator; null and -52000 when that fails, null and
    // nothing else when the status already holds an error.
    static void* operator new(std::size_t size, nQVMIRLS100::tStatus& status) noexcept;
    static void operator delete(void* memory) noexcept;
    static void operator delete(void* memory, nQVMIRLS100::tStatus& status) noexcept;

    explicit tMIRLMutex(nQVMIRLS100::tStatus& status);
    ~tMIRLMutex();
    tMIRLMutex(const tMIRLMutex&) = delete;
    tMIRLMutex& operator=(const tMIRLMutex&) = delete;

    void acquire();
    void release();

    void* getHandle() const { return mutex_; }
    void* getOwner() const { return owner_.load(std::memory_order_relaxed); }
    uint32_t getDepth() const { return depth_; }

private:
    void* mutex_ = nullptr;
    // Read without holding the mutex by the owner test; only the holder writes it.
    std::atomic<void*> owner_{nullptr};
    uint32_t depth_ = 0;
};

} // namespace nQVVOR3100
