#pragma once
// The status library's interface of a status description.

#include <cstddef>

namespace nQVTRAW100 {

class iStatus2Description {
public:
    virtual ~iStatus2Description() = default;
    // Descriptions are released through the library's own delete.
    static void operator delete(void* memory) noexcept;
    static void operator delete(void* memory, std::size_t) noexcept;
};

} // namespace nQVTRAW100
