#pragma once
// One block instance the bus object built: the accessor over the instance's
// window and the register map over that accessor. Both are the bus's.

#include "qvvor3/iVOR3BusAccessor.h"

namespace nQVVOR3100 {

template <typename tMap>
struct tSubsystem {
    iVOR3BusAccessor* accessor = nullptr;
    tMap* map = nullptr;
};

} // namespace nQVVOR3100
