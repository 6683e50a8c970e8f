#pragma once
// A pool's typed view of the resource it holds.

namespace nQVPLM120 {

template <typename Resource>
class iTypeSafeResource {
public:
    // Null when the pool holds none.
    virtual Resource* getResource() = 0;

protected:
    virtual ~iTypeSafeResource() = default;
};

} // namespace nQVPLM120
