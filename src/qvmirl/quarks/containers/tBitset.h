#pragma once
// A fixed-size bit set whose bit positions are checked: a position out of
// range halts the system.

#include "qvmirl/quarks/containers/containerSupport.h"

#include <cstdint>

namespace nQVMIRLS100 {

template <std::size_t Bits>
class tBitset {
public:
    bool test(std::size_t position) const
    {
        check(position);
        return (words_[position / 64] >> (position % 64)) & 1U;
    }
    void set(std::size_t position, bool value = true)
    {
        check(position);
        const uint64_t bit = uint64_t{1} << (position % 64);
        words_[position / 64] = value ? (words_[position / 64] | bit) : (words_[position / 64] & ~bit);
    }
    void reset() { for (auto& word : words_) word = 0; }
    static constexpr std::size_t size() { return Bits; }

private:
    static void check(std::size_t position)
    {
        if (position >= Bits) containerIndexFault("bitset");
    }
    uint64_t words_[(Bits + 63) / 64] = {};
};

} // namespace nQVMIRLS100
