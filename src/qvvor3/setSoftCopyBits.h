#pragma once
// The helpers' one way of changing a field: bits lo to hi of a register's soft
// copy take the value's low bits (what does not fit is dropped, never
// refused), through the register's setRegister, so the register turns dirty
// only when its soft copy changes. A status that holds an error changes nothing.

#include "qvtraw/tStatus2.h"

#include <cstdint>
#include <type_traits>

namespace nQVVOR3100 {

template <class tReg>
void setSoftCopyBits(tReg& reg, uint32_t lo, uint32_t hi, uint32_t value, nQVTRAW100::tStatus2* status)
{
    using tValue = std::remove_cvref_t<decltype(reg.getRegister())>;
    const uint64_t mask = ((uint64_t{1} << (hi - lo + 1)) - 1) << lo;
    const uint64_t merged = (uint64_t{reg.getRegister()} & ~mask) | ((uint64_t{value} << lo) & mask);
    reg.setRegister(static_cast<tValue>(merged), status);
}

template <class tReg>
void setSoftCopyBit(tReg& reg, uint32_t bit, uint32_t value, nQVTRAW100::tStatus2* status)
{
    setSoftCopyBits(reg, bit, bit, value, status);
}

} // namespace nQVVOR3100
