#pragma once
// A state tracker placed on a state and a participation directly, so that a
// test starts where it needs to without driving the tracker there.

#include "qvnubr/tSupStateTracker.h"

#include <cstdint>

namespace nTestSupport {

template <typename tTracker>
struct tPlacedTracker : tTracker {
    tPlacedTracker(nQVNUBR100::tSupState state, uint32_t participation)
    {
        this->state_ = state;
        this->participation_ = participation;
    }
};

} // namespace nTestSupport
