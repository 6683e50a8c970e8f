#include "qvmirl/quarks/synchronization/tMIRLMutex.h"
#include "qvtraw/statusCodes.h"

#include "nQVRSK/nQVRSK.h"

namespace nQVVOR3100 {

void* tMIRLMutex::operator new(std::size_t size, nQVMIRLS100::tStatus& status) noexcept
{
    if (status.isFatal()) return nullptr;
    void* memory = nQVRSK100_malloc(size);
    if (memory == nullptr) QV_SET_PLATFORM_CODE(status, nQVTRAW100::kPlatformFailure);
    return memory;
}

void tMIRLMutex::operator delete(void* memory) noexcept { nQVRSK100_free(memory); }

void tMIRLMutex::operator delete(void* memory, nQVMIRLS100::tStatus&) noexcept { nQVRSK100_free(memory); }

tMIRLMutex::tMIRLMutex(nQVMIRLS100::tStatus& status)
{
    if (status.isFatal()) return;
    mutex_ = nQVRSK150_createMutex();
    if (mutex_ == nullptr) QV_SET_PLATFORM_CODE(status, nQVTRAW100::kPlatformFailure);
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
    if (owner_.load(std::memory_order_relaxed) != self) {
        nQVRSK150_acquireMutex(mutex_);
        owner_.store(self, std::memory_order_relaxed);
    }
    ++depth_;
}

void tMIRLMutex::release()
{
    if (mutex_ == nullptr) return;
    if (--depth_ == 0) {
        owner_.store(nullptr, std::memory_order_relaxed);
        nQVRSK150_releaseMutex(mutex_);
    }
}

} // namespace nQVVOR3100
