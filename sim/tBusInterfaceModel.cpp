#include "tBusInterfaceModel.h"

#include <memory>
#include <mutex>

namespace nSim {

namespace {
void install(tSimulatedBoard& board) { board.attachModel(std::make_shared<tBusInterfaceModel>(board)); }
const tSimulatedBoard::tModelRegistration registration(install);
} // namespace

tBusInterfaceModel::tBusInterfaceModel(tSimulatedBoard& board) : board_(board)
{
    for (unsigned controller = 0; controller < 2; ++controller) {
        const uint64_t base = blockBase(controller);
        board_.onWrite(base + kInterruptEnable, [this, controller](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
            onEnableWrite(controller, value);
        });
        board_.separateViews(base + kGlobalStatus);
        for (unsigned word = 0; word < kStatusWords; ++word) {
            const uint64_t offset = base + kFirstStatusWord + 2 * word;
            if (offset != base + kInterruptEnable) board_.separateViews(offset);
        }
    }
}

void tBusInterfaceModel::onEnableWrite(unsigned controller, uint32_t value)
{
    enabled_[controller] |= value & kEnableBits;
    enabled_[controller] &= ~((value >> kDisableShift) & kEnableBits);
}

uint32_t tBusInterfaceModel::enabledWords(unsigned controller) const
{
    if (controller >= 2) return 0;
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return enabled_[controller];
}

void tBusInterfaceModel::setStatusWord(unsigned controller, unsigned word, uint16_t value)
{
    if (controller >= 2 || word >= kStatusWords) return;
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    const uint64_t base = blockBase(controller);
    board_.setReadView(base + kFirstStatusWord + 2 * word, 16, value);
    uint32_t summary = 0;
    for (unsigned n = 0; n < kStatusWords; ++n) {
        if (board_.readView(base + kFirstStatusWord + 2 * n, 16) != 0) summary |= 1u << n;
    }
    board_.setReadView(base + kGlobalStatus, 16, summary);
}

} // namespace nSim
