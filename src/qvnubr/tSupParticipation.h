#pragma once
// Which level actions a supervisor takes part in, one bit per action.

#include <cstdint>

namespace nQVNUBR100 {

enum tSupParticipation : uint32_t {
    kTakesPartEnterLevel1 = 0x01,   // action 1
    kTakesPartEnterLevel2 = 0x02,   // action 4100
    kTakesPartEnterLevel3 = 0x04,   // action 2
    kTakesPartLeaveLevel3 = 0x08,   // action 3
    kTakesPartLeaveLevel2 = 0x10,   // action 4101
    kTakesPartLeaveLevel1 = 0x20,   // action 4
};

} // namespace nQVNUBR100
