#pragma once
// The bridge's DMA channels as the channel driver programs them: channel i's
// block at 0x2000 + i x 0x100 of the bridge, its 32-bit control, command,
// link-size and status registers, and the 64-bit link-address, limit and
// position registers that the host reaches with plain loads and stores.
//
// Control: a write of 1 resets the channel (stopped, status 0); the other
// writes are kept and read back. Command: 1 or 5 start the channel on its
// link (status bit 0x4000 set while it runs), 2 stops it (bit 0x4000 cleared),
// 0x2000000 takes the limit, 4 is counted; command bits clear themselves and
// the register reads 0. A test ends a chain with endChain, which sets the
// ending status bits the driver watches for.
//
// The model stands alone: its owner passes register accesses of the channel
// range in (offsets within the bridge), binds the memory behind the bridge's
// registers for the 64-bit ones, and serialises the calls.

#include <cstdint>

namespace nSim {

class tBridgeDMAChannelModel {
public:
    static constexpr uint32_t kFirstBlock = 0x2000;
    static constexpr uint32_t kStride = 0x100;
    static constexpr unsigned kMaxChannels = 16;

    static constexpr uint32_t kLinkAddress = 0x48;
    static constexpr uint32_t kLinkSize = 0x50;
    static constexpr uint32_t kControl = 0x54;
    static constexpr uint32_t kCommand = 0x58;
    static constexpr uint32_t kStatus = 0x60;
    static constexpr uint32_t kLimit = 0x90;
    static constexpr uint32_t kPosition = 0xA0;

    static constexpr uint32_t kRunning = 0x4000;
    static constexpr uint32_t kChainEnd = 0x8000;

    explicit tBridgeDMAChannelModel(unsigned channels = kMaxChannels);

    // Whether a 32-bit access at this bridge offset is one of the channels' registers.
    bool handles(uint32_t offset) const;
    uint32_t readRegister(uint32_t offset, unsigned widthBits);
    void writeRegister(uint32_t offset, unsigned widthBits, uint32_t value);

    // The memory behind the bridge's registers, where 64-bit stores land.
    void bindMemory(volatile unsigned char* bridgeBase) { memory_ = bridgeBase; }

    // Ends the running chain: the status takes the bits (bit 15 by default)
    // and the channel stops. Returns the status.
    uint32_t endChain(unsigned channel, uint32_t bits = kChainEnd);
    // Moves the transfer position (written where the host reads it).
    void setPosition(unsigned channel, uint64_t position);

    bool isRunning(unsigned channel) const { return channel < channels_ && channel_[channel].running; }
    uint32_t control(unsigned channel) const { return channel < channels_ ? channel_[channel].control : 0; }
    uint32_t linkSize(unsigned channel) const { return channel < channels_ ? channel_[channel].linkSize : 0; }
    uint64_t startedAt(unsigned channel) const { return channel < channels_ ? channel_[channel].startedAt : 0; }
    uint64_t limit(unsigned channel) const { return channel < channels_ ? channel_[channel].limit : 0; }
    unsigned resets(unsigned channel) const { return channel < channels_ ? channel_[channel].resets : 0; }
    unsigned command4s(unsigned channel) const { return channel < channels_ ? channel_[channel].command4s : 0; }

private:
    struct tChannel {
        uint32_t control = 0;
        uint32_t linkSize = 0;
        uint32_t status = 0;
        bool running = false;
        uint64_t startedAt = 0;
        uint64_t limit = 0;
        unsigned resets = 0;
        unsigned command4s = 0;
    };

    uint64_t load64(unsigned channel, uint32_t reg) const;
    void store64(unsigned channel, uint32_t reg, uint64_t value);
    void command(unsigned channel, uint32_t value);

    unsigned channels_;
    volatile unsigned char* memory_ = nullptr;
    tChannel channel_[kMaxChannels];
};

} // namespace nSim
