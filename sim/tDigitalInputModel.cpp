#include "tDigitalInputModel.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace nSim {

namespace {
// Block offsets whose bytes a read-only and a write-only register share:
// static input / DMA select and personality, FIFO status / mode, FIFO data /
// mask enable, change-detection status and latched values / edge enables;
// then the input timing engine's seven pairs at 0x30 (Status 1 / command,
// Status 2 / Mode 1, the save registers / the load registers and Mode 2, SC
// pre-wait count / SC Load B).
constexpr uint64_t kSharedOffsets[] = {0x00, 0x01, 0x04, 0x08, 0x10, 0x14, 0x18,
                                       0x30, 0x34, 0x38, 0x3C, 0x40, 0x44, 0x48};
} // namespace

tDigitalInputModel::tDigitalInputModel(tSimulatedBoard& board, unsigned controller)
    : board_(board), base_(tSimulatedBoard::controllerBase(controller) + kBlockOffset)
{
    for (uint64_t offset : kSharedOffsets) board_.separateViews(base_ + offset);
    publish();
}

void tDigitalInputModel::drivePortLines(uint32_t levels)
{
    {
        std::lock_guard<std::recursive_mutex> guard(board_.mutex());
        levels_ = levels;
        publish();
    }
    if (linesChanged_) linesChanged_();
}

void tDigitalInputModel::drivePortLine(unsigned line, bool high)
{
    if (line >= kPortLines) {
        std::fprintf(stderr, "tDigitalInputModel: port line %u does not exist\n", line);
        std::abort();
    }
    {
        std::lock_guard<std::recursive_mutex> guard(board_.mutex());
        const uint32_t bit = 1u << line;
        levels_ = high ? (levels_ | bit) : (levels_ & ~bit);
        publish();
    }
    if (linesChanged_) linesChanged_();
}

uint32_t tDigitalInputModel::portLines() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return levels_;
}

// The static input register lives in the read view, so reads of any width
// and the window's direct 64-bit loads see the lines as they are now.
void tDigitalInputModel::publish() { board_.setReadView(base_ + kStaticInput, 32, levels_); }

} // namespace nSim
