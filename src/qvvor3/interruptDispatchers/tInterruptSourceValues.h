#pragma once
// The three register values of one interrupt source: its acknowledge (0 when
// the source has none), its enable and its disable. A controller keeps a
// table of these rows, one per source its block has.

#include <cstddef>
#include <cstdint>

namespace nQVVOR3100 {

struct tInterruptSourceValues {
    uint32_t sourceBit;
    uint32_t acknowledge;
    uint32_t enable;
    uint32_t disable;
    // For a block whose sources use two register sets (the digital-input
    // block's own register and its timing engine's pair): the second set.
    bool onEmbeddedTimer = false;

    // The row of a source bit; null when the table does not list it.
    template <std::size_t N>
    static constexpr const tInterruptSourceValues* find(const tInterruptSourceValues (&table)[N], uint32_t sourceBit)
    {
        for (const tInterruptSourceValues& row : table) {
            if (row.sourceBit == sourceBit) return &row;
        }
        return nullptr;
    }
};

} // namespace nQVVOR3100
