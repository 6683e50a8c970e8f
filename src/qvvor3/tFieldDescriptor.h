#pragma once
// The record of one register class's field tables, as the map's per-id table
// lists them. Masks are widened to 64 bits so one record type serves every
// register width.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVVOR3100 {

struct tFieldDescriptor {
    uint64_t (*maskFor)(uint32_t field, nQVTRAW100::tStatus2* status);
    uint32_t (*offsetFor)(uint32_t field, nQVTRAW100::tStatus2* status);
};

} // namespace nQVVOR3100
