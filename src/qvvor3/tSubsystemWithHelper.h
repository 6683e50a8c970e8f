#pragma once
// One block instance of a type that has a programming helper: the accessor,
// the register map over it and the helper bound to the map. All three are
// the bus's; the helper has no destructor of its own.

#include "qvvor3/iVOR3BusAccessor.h"

namespace nQVVOR3100 {

template <typename tMap, typename tHelper>
struct tSubsystemWithHelper {
    iVOR3BusAccessor* accessor = nullptr;
    tMap* map = nullptr;
    tHelper* helper = nullptr;
};

} // namespace nQVVOR3100
