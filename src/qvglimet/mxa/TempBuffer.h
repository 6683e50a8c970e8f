#pragma once
// A temporary buffer of n elements: inline storage for up to N, beyond that
// memory from the global allocator. A failed allocation leaves size 0 and
// -52000 in the status.

#include "qvmirl/quarks/tStatus.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/statusCodes.h"

#include <cstdint>
#include <new>

namespace nQVMERLR100::nQVGLIMET_1_0::nString {

template <typename T, uint64_t N>
class TempBuffer {
public:
    TempBuffer(uint64_t n, nQVMIRLS100::tStatus& status)
    {
        if (status.isFatal()) return;
        if (n <= N) {
            data = inlineStorage;
            size = n;
            return;
        }
        data = new (std::nothrow) T[n];
        if (data == nullptr) {
            static constexpr nQVTRAW100::tReportSite kNoMemory{"qvglimet/mxa/nString", 29};
            nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kNoMemory);
            return;
        }
        size = n;
    }
    ~TempBuffer()
    {
        if (size > N) delete[] data;
    }
    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;

    T inlineStorage[N];
    T* data = nullptr;
    uint64_t size = 0;
};

} // namespace nQVMERLR100::nQVGLIMET_1_0::nString
