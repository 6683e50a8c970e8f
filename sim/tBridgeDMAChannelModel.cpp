/*
 * Keeps each channel's 32-bit registers as fields and reaches the 64-bit ones in the bound memory.
 * handles picks out the channels' offsets, readRegister and writeRegister decode the channel and
 * register from the offset, and command acts on command words. A start copies the link address
 * from memory and a take-limit copies the limit, so the host's 64-bit stores must come before
 * those commands.
 */
#include "tBridgeDMAChannelModel.h"

namespace nSim {

namespace {
constexpr uint32_t kReset = 1;
constexpr uint32_t kStart = 1;
constexpr uint32_t kStop = 2;
constexpr uint32_t kCommand4 = 4;
constexpr uint32_t kStartWithFlag = 5;
constexpr uint32_t kTakeLimit = 0x2000000;
} // namespace

// A count above kMaxChannels is clamped, which keeps every channel index below the array's size.
tBridgeDMAChannelModel::tBridgeDMAChannelModel(unsigned channels)
    : channels_(channels <= kMaxChannels ? channels : kMaxChannels)
{
}

bool tBridgeDMAChannelModel::handles(uint32_t offset) const
{
    // Offsets are checked against the configured channels only; for example, 0x2358 is channel 3,
    // register 0x58 (command). The 64-bit registers are not among the four, so accesses to them
    // stay in memory.
    if (offset < kFirstBlock || offset >= kFirstBlock + channels_ * kStride) return false;
    const uint32_t reg = (offset - kFirstBlock) % kStride;
    return reg == kLinkSize || reg == kControl || reg == kCommand || reg == kStatus;
}

uint32_t tBridgeDMAChannelModel::readRegister(uint32_t offset, unsigned widthBits)
{
    if (!handles(offset)) return 0;
    const tChannel& c = channel_[(offset - kFirstBlock) / kStride];
    switch ((offset - kFirstBlock) % kStride) {
    case kLinkSize: return c.linkSize;
    case kControl: return c.control;
    case kStatus: return c.status;
    default: return 0;   // commands clear themselves
    }
}

void tBridgeDMAChannelModel::writeRegister(uint32_t offset, unsigned widthBits, uint32_t value)
{
    if (!handles(offset)) return;
    const unsigned channel = (offset - kFirstBlock) / kStride;
    tChannel& c = channel_[channel];
    switch ((offset - kFirstBlock) % kStride) {
    case kLinkSize: c.linkSize = value; break;
    // A reset stops the channel and clears its status, yet the written value is still kept, so
    // control then reads back 1.
    case kControl:
        if (value == kReset) {
            c.running = false;
            c.status = 0;
            ++c.resets;
        }
        c.control = value;
        break;
    case kCommand: command(channel, value); break;
    default: break;
    }
}

void tBridgeDMAChannelModel::command(unsigned channel, uint32_t value)
{
    tChannel& c = channel_[channel];
    if (value == kStart || value == kStartWithFlag) {
        c.running = true;
        c.startedAt = load64(channel, kLinkAddress);
        // Status becomes exactly the running bit, which drops any end bits that a previous
        // endChain left.
        c.status = kRunning;
    } else if (value == kStop) {
        c.running = false;
        c.status &= ~kRunning;
    } else if (value == kTakeLimit) {
        c.limit = load64(channel, kLimit);
    } else if (value == kCommand4) {
        ++c.command4s;
    }
}

uint32_t tBridgeDMAChannelModel::endChain(unsigned channel, uint32_t bits)
{
    if (channel >= channels_) return 0;
    tChannel& c = channel_[channel];
    c.running = false;
    // For example, a running status of 0x4000 with the default bits gives 0x8000.
    c.status = (c.status & ~kRunning) | bits;
    return c.status;
}

void tBridgeDMAChannelModel::setPosition(unsigned channel, uint64_t position)
{
    if (channel < channels_) store64(channel, kPosition, position);
}

uint64_t tBridgeDMAChannelModel::load64(unsigned channel, uint32_t reg) const
{
    if (memory_ == nullptr) return 0;
    // Channel 2's limit, for instance, sits at 0x2000 + 0x200 + 0x90 = 0x2290. Without bound
    // memory, loads answer 0 and stores are skipped.
    return *reinterpret_cast<const volatile uint64_t*>(memory_ + kFirstBlock + channel * kStride + reg);
}

void tBridgeDMAChannelModel::store64(unsigned channel, uint32_t reg, uint64_t value)
{
    if (memory_ != nullptr) *reinterpret_cast<volatile uint64_t*>(memory_ + kFirstBlock + channel * kStride + reg) = value;
}

} // namespace nSim
