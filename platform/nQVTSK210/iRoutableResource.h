#pragma once
// What the routing library calls to program a route on a board: a route step
// is a terminal code and an attribute value.

#include "qvtraw/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQVTSK210 {

struct tRouteStep {
    uint32_t terminal;
    uint32_t attribute;
};

class iRoutableResource {
public:
    virtual ~iRoutableResource() = default;
    virtual void connect(uint32_t terminal, uint32_t attribute, nQVTRAW100::tStatus2& status) = 0;
    // connect for each step in order; stops after the first step that leaves an error.
    virtual void connectAll(const tRouteStep* steps, std::size_t count, nQVTRAW100::tStatus2& status) = 0;
    virtual void commit(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVTSK210
