/*
 * Implements the recursive lock. The status-taking new takes memory from the kernel allocator and
 * reports into the caller's status, and the constructor creates the kernel mutex. Acquire and
 * release keep an owner thread handle and a depth: only a take by a thread that does not own it
 * reaches the kernel mutex, and the release that brings the depth to 0 gives it back.
 */
#include "qvmirl/quarks/synchronization/tMIRLMutex.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include "nQVRSK/nQVRSK.h"

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvmirl/quarks/synchronization/tMIRLMutex";
constexpr struct {
    nQVTRAW100::tReportSite memoryNotAllocated{kSource, 12};
    nQVTRAW100::tReportSite mutexNotCreated{kSource, 24};
} kSites;
} // namespace

void* tMIRLMutex::operator new(std::size_t size, nQVMIRLS100::tStatus& status) noexcept
{
    if (status.isFatal()) return nullptr;
    void* memory = nQVRSK100_malloc(size);
    if (memory == nullptr) nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.memoryNotAllocated);
    return memory;
}

void tMIRLMutex::operator delete(void* memory) noexcept { nQVRSK100_free(memory); }

// The runtime calls this matching delete if the constructor exits by an exception after the
// status-taking new.
void tMIRLMutex::operator delete(void* memory, nQVMIRLS100::tStatus&) noexcept { nQVRSK100_free(memory); }

tMIRLMutex::tMIRLMutex(nQVMIRLS100::tStatus& status)
{
    // A status that is already fatal leaves mutex_ null, so acquire and release then do nothing.
    if (status.isFatal()) return;
    mutex_ = nQVRSK150_createMutex();
    if (mutex_ == nullptr) nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.mutexNotCreated);
}

tMIRLMutex::~tMIRLMutex()
{
    if (mutex_ != nullptr) nQVRSK150_destroyMutex(mutex_);
    mutex_ = nullptr;
}

void tMIRLMutex::acquire()
{
    if (mutex_ == nullptr) return;
    void* const self = nQVRSK100_getThreadHandle();
    // A relaxed load suffices: only this thread can have stored its own handle, so a match means
    // it already holds the mutex.
    if (owner_.load(std::memory_order_relaxed) != self) {
        nQVRSK150_acquireMutex(mutex_);
        owner_.store(self, std::memory_order_relaxed);
    }
    // Two acquires and then two releases move the depth 1, 2, 1, 0.
    ++depth_;
}

void tMIRLMutex::release()
{
    if (mutex_ == nullptr) return;
    // Only the holder may count down: a stray release would wrap the depth,
    // and the kernel mutex would never be given back.
    if (owner_.load(std::memory_order_relaxed) != nQVRSK100_getThreadHandle()) return;
    if (--depth_ == 0) {
        // The owner is cleared before the kernel release: cleared after it, the next holder's
        // store could be overwritten with null.
        owner_.store(nullptr, std::memory_order_relaxed);
        nQVRSK150_releaseMutex(mutex_);
    }
}

} // namespace nQVVOR3100
