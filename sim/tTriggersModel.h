#pragma once
// The trigger block of one controller on the simulated board (controller
// offset 0, registers at 0x88 to 0x106, interleaved with the other blocks at
// that offset). Two of its offsets carry a write-only and a read-only register:
// 0xDC (PLL control written, PLL status read) and 0xE0 (function-line output
// written, function-line input read). The model keeps their read and write
// views apart, so that a write there leaves what a read returns alone; its
// other registers are write-only and keep the board's plain behaviour.

#include "tSimulatedBoard.h"

#include <array>
#include <cstdint>

namespace nSim {

class tTriggersModel {
public:
    static constexpr uint64_t kBlockOffset = 0x0;   // within each controller
    static constexpr uint64_t kPLLOffset = 0xDC;
    static constexpr uint64_t kFunctionLinesOffset = 0xE0;
    static constexpr std::array<uint64_t, 2> kSharedOffsets = {kPLLOffset, kFunctionLinesOffset};

    tTriggersModel(tSimulatedBoard& board, unsigned controller);
    tTriggersModel(const tTriggersModel&) = delete;
    tTriggersModel& operator=(const tTriggersModel&) = delete;

    // The window offset of a block offset of the trigger block of a controller (0 or 1).
    static uint64_t windowOffset(unsigned controller, uint64_t blockOffset)
    {
        return tSimulatedBoard::controllerBase(controller) + kBlockOffset + blockOffset;
    }
};

} // namespace nSim
