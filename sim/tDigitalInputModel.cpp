#include "tDigitalInputModel.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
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

void install(tSimulatedBoard& board) { board.attachModel(std::make_shared<tDigitalInputModel>(board)); }
const tSimulatedBoard::tModelRegistration registration(install);

[[noreturn]] void misuse(const char* what, unsigned value)
{
    std::fprintf(stderr, "tDigitalInputModel: %s %u does not exist\n", what, value);
    std::abort();
}
} // namespace

tDigitalInputModel::tDigitalInputModel(tSimulatedBoard& board) : board_(board)
{
    for (unsigned c = 0; c < kControllers; ++c) {
        for (uint64_t offset : kSharedOffsets) board_.separateViews(blockBase(c) + offset);
        publish(c);
    }
}

uint64_t tDigitalInputModel::blockBase(unsigned controller)
{
    if (controller >= kControllers) misuse("controller", controller);
    return tSimulatedBoard::kControllerBase[controller] + kBlockOffset;
}

void tDigitalInputModel::drivePortLines(unsigned controller, uint32_t levels)
{
    if (controller >= kControllers) misuse("controller", controller);
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    levels_[controller] = levels;
    publish(controller);
}

void tDigitalInputModel::drivePortLine(unsigned controller, unsigned line, bool high)
{
    if (controller >= kControllers) misuse("controller", controller);
    if (line >= kPortLines) misuse("port line", line);
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    const uint32_t bit = 1u << line;
    levels_[controller] = high ? (levels_[controller] | bit) : (levels_[controller] & ~bit);
    publish(controller);
}

uint32_t tDigitalInputModel::portLines(unsigned controller) const
{
    if (controller >= kControllers) misuse("controller", controller);
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return levels_[controller];
}

// The static input register lives in the read view, so reads of any width
// and the window's direct 64-bit loads see the lines as they are now.
void tDigitalInputModel::publish(unsigned controller)
{
    board_.setReadView(blockBase(controller) + kStaticInput, 32, levels_[controller]);
}

} // namespace nSim
