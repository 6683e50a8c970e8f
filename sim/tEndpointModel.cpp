/*
 * Connects one controller's endpoint block to the board. A write hook on message control keeps the
 * message-interrupt flag. Range hooks pass every access to the status-push engine's register runs
 * on to tStatusPushEngineModel, with offsets made controller-relative. The engine reads the
 * registers it copies back through board_.readRegister, so other hooks still apply, and it writes
 * host memory through deviceMemoryWrite. The query methods and pushStatus() take the board's
 * mutex.
 */
#include "tEndpointModel.h"

#include "deviceMemoryWrite.h"

#include "nQVRSK/physicalPages.h"

#include <cstring>
#include <mutex>

namespace nSim {

tEndpointModel::tEndpointModel(tSimulatedBoard& board, unsigned controller)
    : board_(board),
      base_(tSimulatedBoard::controllerBase(controller)),
      engine_([this](uint32_t offset, unsigned widthBits) { return board_.readRegister(base_ + offset, widthBits); },
              [this](uint64_t busAddress, uint32_t value) {
                  // A table address never set names no host memory: the copy goes nowhere.
                  if (engine_.tableAddress() == 0) return;
                  // Each call copies one 32-bit value, translating the bus address to a host
                  // address first.
                  deviceMemoryWrite(nStandIn::hostAddressOf(busAddress), &value, sizeof value);
              })
{
    engine_.setGeometry(kStatusPushGeometry >> 8, kStatusPushGeometry & 0xFF);
    board_.onWrite(base_ + kMessageControl, [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
        // The flag is kept between writes: a write of 0 leaves it as it was, and a write of 3
        // leaves it off.
        messageInterruptsOn_ = applied(messageInterruptsOn_, value);
    });
    // The engine's register runs, each handed over whole.
    const struct {
        uint32_t first;
        uint32_t size;
    } runs[] = {
        {tStatusPushEngineModel::kCapabilities, tStatusPushEngineModel::kTableUpperAddress + 4 - tStatusPushEngineModel::kCapabilities},
        {tStatusPushEngineModel::kFirstGroupControl, 4 * tStatusPushEngineModel::kGroups},
        {tStatusPushEngineModel::kFirstGroupCount, 4 * tStatusPushEngineModel::kGroups},
        {tStatusPushEngineModel::kFirstAccessEntry, 4 * tStatusPushEngineModel::kAccessEntries},
    };
    // The first run spans from capabilities to the end of the 4-byte upper table-address register;
    // each of the other runs holds one 4-byte register per group or per access entry.
    for (const auto& run : runs) {
        board_.onRange(
            base_ + run.first, run.size,
            [this](tSimulatedBoard&, uint64_t offset, unsigned widthBits, uint32_t value) {
                // The engine sees controller-relative offsets; its read callback adds base_ back
                // when it reads the board.
                engine_.writeRegister(static_cast<uint32_t>(offset - base_), widthBits, value);
            },
            [this](tSimulatedBoard&, uint64_t offset, unsigned widthBits) {
                return engine_.readRegister(static_cast<uint32_t>(offset - base_), widthBits);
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
    // Only the low byte is kept: a written 0x1234 reads as 0x34.
    return board_.readView(base_ + kMessageBaseAddress, 32) & 0xFF;
}

bool tEndpointModel::statusPushOn() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return engine_.isOn();
}

uint32_t tEndpointModel::startedGroups() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    uint32_t started = 0;
    for (unsigned group = 0; group < kGroups; ++group) {
        // With kGroups groups, bit g of the result stands for group g.
        if (engine_.isStarted(group)) started |= 1u << group;
    }
    return started;
}

void tEndpointModel::pushStatus()
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    engine_.push();
}

} // namespace nSim
