#pragma once
// The greatest common divisor of two counts, in either order; a zero argument
// gives the other one. Its user programs a transfer size that must divide
// both values.

#include <cstdint>

namespace nQVVOR3100 {

constexpr uint32_t greatestCommonDivisor(uint32_t a, uint32_t b)
{
    while (b != 0) {
        const uint32_t remainder = a % b;
        a = b;
        b = remainder;
    }
    return a;
}

} // namespace nQVVOR3100
