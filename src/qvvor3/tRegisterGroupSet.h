#pragma once
// Selects register groups for a map's lockAll and unlockAll: one flag per
// group id, entry 0 belonging to no group.

#include <cstdint>
#include <initializer_list>

namespace nQVVOR3100 {

template <uint32_t kGroupCount>
class tRegisterGroupSet {
public:
    tRegisterGroupSet() = default;

    // A list of group ids ended by 0: tRegisterGroupSet(1, 3, 0). An id beyond
    // the map's groups selects nothing rather than writing past the flags.
    template <class... tIds>
    explicit tRegisterGroupSet(uint32_t group, tIds... more)
    {
        for (uint32_t id : {group, static_cast<uint32_t>(more)...}) {
            if (id == 0) break;
            if (id <= kGroupCount) flag[id] = 1;
        }
    }

    bool selects(uint32_t group) const { return group <= kGroupCount && flag[group] != 0; }

    uint32_t flag[kGroupCount + 1] = {};
};

} // namespace nQVVOR3100
