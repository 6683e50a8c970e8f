#include "tEndpointModel.h"

#include <mutex>

namespace nSim {

tEndpointModel::tEndpointModel(tSimulatedBoard& board, unsigned controller)
    : board_(board), base_(tSimulatedBoard::controllerBase(controller))
{
    board_.setReadView(base_ + kStatusPushCapabilities, 32, kStatusPushGeometry);
    board_.separateViews(base_ + kStatusPushCapabilities);
    board_.onWrite(base_ + kMessageControl, [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
        messageInterruptsOn_ = applied(messageInterruptsOn_, value);
    });
    board_.onWrite(base_ + kStatusPushControl, [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
        statusPushOn_ = applied(statusPushOn_, value);
    });
    for (unsigned group = 0; group < kGroups; ++group) {
        board_.onWrite(base_ + kFirstGroupControl + 4 * group,
                       [this, group](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
                           const bool started = applied((startedGroups_ >> group) & 1u, value);
                           startedGroups_ = (startedGroups_ & ~(1u << group)) | (static_cast<uint32_t>(started) << group);
                       });
    }
}

bool tEndpointModel::applied(bool state, uint32_t value)
{
    if ((value & kOn) != 0) state = true;
    if ((value & kOff) != 0) state = false;
    return state;
}

bool tEndpointModel::messageInterruptsOn() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return messageInterruptsOn_;
}

uint32_t tEndpointModel::messageBaseAddress() const
{
    return board_.readView(base_ + kMessageBaseAddress, 32) & 0xFF;
}

bool tEndpointModel::statusPushOn() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return statusPushOn_;
}

uint32_t tEndpointModel::startedGroups() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return startedGroups_;
}

} // namespace nSim
