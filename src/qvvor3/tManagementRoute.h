#pragma once
// The route of a management-register access through the bridge's BIM block:
// five hops, placed into the route fields (bits 8-10, 11-13, 14-16, 17-19 and
// 20-23) of the configuration control register.

#include <cstdint>

namespace nQVVOR3100 {

struct tManagementRoute {
    uint32_t route[5];

    // The route fields of the control register. A hop wider than its field
    // is cut to it, so that it cannot reach the next hop or the register number.
    constexpr uint32_t bits() const
    {
        return (route[0] & 0x7) << 8 | (route[1] & 0x7) << 11 | (route[2] & 0x7) << 14 | (route[3] & 0x7) << 17 |
               (route[4] & 0xF) << 20;
    }
};

} // namespace nQVVOR3100
