#pragma once
// The bus accessor of one block of a controller on the simulated board, as
// the bus object builds it: its window starts at the controller's base in the
// board's window plus the block's offset, and its posting read is at a
// block-relative offset.

#include "qvtraw/tStatus2.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "tSimulatedBoard.h"

#include <cstdint>
#include <memory>

namespace nTestSupport {

inline std::unique_ptr<nQVVOR3100::tHollinVOR3BusAccessor> simulatedBlockAccessor(nSim::tSimulatedBoard& board,
                                                                                   unsigned controller,
                                                                                   uint64_t blockOffset,
                                                                                   uint64_t blockSize,
                                                                                   uint32_t flushOffset,
                                                                                   nQVTRAW100::tStatus2& status)
{
    const uint64_t base =
        reinterpret_cast<uint64_t>(board.window()) + nSim::tSimulatedBoard::controllerBase(controller) + blockOffset;
    return std::make_unique<nQVVOR3100::tHollinVOR3BusAccessor>(base, blockSize, flushOffset, status);
}

} // namespace nTestSupport
