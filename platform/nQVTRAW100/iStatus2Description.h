#pragma once
// The status library's interface of a status description.

#include <cstddef>

namespace nQVTRAW100 {

class iStatus2Description {
public:
    virtual ~iStatus2Description() = default;
    // Descriptions come from and go back to the library's own allocation.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;
    static void operator delete(void* memory, std::size_t) noexcept;
};

} // namespace nQVTRAW100
