#pragma once
// Reads a word the device would read at a host address the module handed it
// (a descriptor field, a list entry), whatever the address's alignment.

#include <cstdint>
#include <cstring>

namespace nTestSupport {

inline uint32_t word32(uint64_t address)
{
    uint32_t value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

inline uint64_t word64(uint64_t address)
{
    uint64_t value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

} // namespace nTestSupport
