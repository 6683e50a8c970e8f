#pragma once
// A field handle names one field of one register of a map in 32 bits: the
// register id in bits 0-24, field bits 0-4 in bits 27-31, field bit 5 in bit
// 26 and field bit 6 in bit 25. Field numbers run from 0 to 127.

#include <cstdint>

namespace nQVVOR3100 {

struct tFieldHandle {
    static constexpr uint32_t kIdMask = 0x1FFFFFF;

    static constexpr uint32_t make(uint32_t id, uint32_t field)
    {
        return (id & kIdMask) | ((field & 31) << 27) | (((field >> 5) & 1) << 26) | (((field >> 6) & 1) << 25);
    }
    static constexpr uint32_t idOf(uint32_t handle) { return handle & kIdMask; }
    static constexpr uint32_t fieldOf(uint32_t handle)
    {
        return (handle >> 27) | (((handle & 0x4000000) >> 26) << 5) | (((handle & 0x2000000) >> 25) << 6);
    }
};

} // namespace nQVVOR3100
