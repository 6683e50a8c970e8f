#pragma once
// How far up the action ladder a supervisor stands.

#include <cstdint>

namespace nQVNUBR100 {

enum tSupState : int32_t {
    kSupStateInitial = 0,
    kSupStateSetup1 = 10,
    kSupStateSetup2 = 20,
    kSupStateSetup3 = 30,
    kSupStateSetup4 = 40,
    kSupStateLevel1 = 50,
    kSupStateLevel2 = 60,
    kSupStateLevel3 = 70,
};

} // namespace nQVNUBR100
