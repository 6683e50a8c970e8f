#pragma once
// One controller chip's layout: the controllers' register space (read from the
// first chip's record only) and one entry per block type in fixed order.

#include "qvvor3/tVOR3BlockDescriptor.h"

#include <cstdint>

namespace nQVVOR3100 {

struct tVOR3ChipDescriptor {
    static constexpr unsigned kBlockTypes = 19;
    enum tBlock : unsigned {
        kAnalogInput = 0,
        kAnalogOutput = 1,
        kBoardServices = 2,
        kBusInterface = 3,
        kCounter = 4,
        kDigitalInput = 5,
        kDigitalOutput = 6,
        kEndpoint = 7,
        kGenericTimer = 8,
        kStreamCircuit = 9,
        kTriggers = 10,
    };

    uint32_t chipOffset;
    uint32_t chipSize;
    tVOR3BlockDescriptor blocks[kBlockTypes];
};

static_assert(sizeof(tVOR3ChipDescriptor) == 8 + 19 * 32);

} // namespace nQVVOR3100
