#pragma once
// The ladder of supervisor actions. The numbers are shared with the
// measurement framework, which passes them to its supervisors.

#include <cstdint>

namespace nQVNUBR100 {

enum tSupAction : uint32_t {
    kSupActionSetup1 = 4096,
    kSupActionSetup2 = 4097,       // undone by kSupActionUndoSetup2
    kSupActionSetup3 = 4098,       // undone by kSupActionUndoSetup3
    kSupActionSetup4 = 4099,       // undone by kSupActionUndoSetup4
    kSupActionUndoSetup4 = 4102,
    kSupActionUndoSetup3 = 4103,
    kSupActionUndoSetup2 = 4104,
    kSupActionRollBack = 4105,
    kSupActionEnterLevel1 = 1,     // left by kSupActionLeaveLevel1
    kSupActionEnterLevel2 = 4100,  // left by kSupActionLeaveLevel2
    kSupActionEnterLevel3 = 2,     // left by kSupActionLeaveLevel3
    kSupActionLeaveLevel3 = 3,
    kSupActionLeaveLevel2 = 4101,
    kSupActionLeaveLevel1 = 4,
};

} // namespace nQVNUBR100
