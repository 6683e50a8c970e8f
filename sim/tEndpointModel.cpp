#include "tEndpointModel.h"

#include <memory>
#include <mutex>

namespace nSim {

namespace {
void install(tSimulatedBoard& board) { board.attachModel(std::make_shared<tEndpointModel>(board)); }
const tSimulatedBoard::tModelRegistration registration(install);
} // namespace

tEndpointModel::tEndpointModel(tSimulatedBoard& board) : board_(board)
{
    for (unsigned controller = 0; controller < 2; ++controller) {
        const uint64_t base = blockBase(controller);
        tController& state = controllers_[controller];
        board_.onWrite(base + kMessageControl, [&state](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
            state.messageInterruptsOn = applied(state.messageInterruptsOn, value);
        });
        board_.onWrite(base + kStatusPushControl, [&state](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
            state.statusPushOn = applied(state.statusPushOn, value);
        });
        for (unsigned group = 0; group < kGroups; ++group) {
            board_.onWrite(base + kFirstGroupControl + 4 * group,
                           [&state, group](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
                               const bool started = applied((state.startedGroups >> group) & 1u, value);
                               state.startedGroups = (state.startedGroups & ~(1u << group)) |
                                                     (static_cast<uint32_t>(started) << group);
                           });
        }
    }
}

bool tEndpointModel::applied(bool state, uint32_t value)
{
    if ((value & kOn) != 0) state = true;
    if ((value & kOff) != 0) state = false;
    return state;
}

bool tEndpointModel::messageInterruptsOn(unsigned controller) const
{
    if (controller >= 2) return false;
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return controllers_[controller].messageInterruptsOn;
}

uint32_t tEndpointModel::messageBaseAddress(unsigned controller) const
{
    if (controller >= 2) return 0;
    return board_.readView(blockBase(controller) + kMessageBaseAddress, 32) & 0xFF;
}

bool tEndpointModel::statusPushOn(unsigned controller) const
{
    if (controller >= 2) return false;
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return controllers_[controller].statusPushOn;
}

uint32_t tEndpointModel::startedGroups(unsigned controller) const
{
    if (controller >= 2) return 0;
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return controllers_[controller].startedGroups;
}

} // namespace nSim
