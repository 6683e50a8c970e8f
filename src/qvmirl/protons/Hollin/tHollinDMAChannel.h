#pragma once
// One of the bridge's DMA channels: its register block found from the
// bridge's channel layout, reset, started on a chain of descriptor links,
// limited, its transfer position read and its interrupts enabled. It keeps no
// transfer state beyond whether a chain is linked. No lock: the owner
// serialises the calls.

#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"
#include "qvmirl/quarks/tStatus.h"

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

class tHollinDMAChannel {
public:
    // Bridge registers that give the channel layout.
    static constexpr uint64_t kChannelLayout = 0xC;   // bits 16-19: log2 of the block stride
    static constexpr uint64_t kFirstChannelBlock = 0x1C;

    // Registers within a channel's block.
    static constexpr uint64_t kConfigurationA = 0x20;
    static constexpr uint64_t kConfigurationB = 0x28;
    static constexpr uint64_t kConfigurationC = 0x30;
    static constexpr uint64_t kConfigurationD = 0x34;
    static constexpr uint64_t kLinkAddress = 0x48;
    static constexpr uint64_t kLinkSize = 0x50;
    static constexpr uint64_t kControl = 0x54;
    static constexpr uint64_t kCommand = 0x58;
    static constexpr uint64_t kStatus = 0x60;
    static constexpr uint64_t kLimit = 0x90;
    static constexpr uint64_t kPosition = 0xA0;

    // Commands.
    static constexpr uint32_t kStart = 1;
    static constexpr uint32_t kStop = 2;
    static constexpr uint32_t kCommand4 = 4;
    static constexpr uint32_t kStartWithFlag = 5;
    static constexpr uint32_t kTakeLimit = 0x2000000;

    // Interrupt enables and the causes that end a chain.
    static constexpr uint32_t kInterruptEnableBits = 0x0F00B000;
    static constexpr uint32_t kConfigurationBits = 0x00FF0800;
    static constexpr uint32_t kChainEnded = 0x0C008000;

    struct tLink {
        uint64_t address;
        uint32_t byteCount;
    };

    // Locates channel's block from the bridge's layout registers and resets it.
    tHollinDMAChannel(tHollinBridgeRegisters* bridgeRegisters, int32_t channel);
    // Does nothing beyond keeping the number when the status holds an error;
    // such a channel has no block, and every register operation on it does
    // nothing (readPosition and readStatus answer 0).
    tHollinDMAChannel(tHollinBridgeRegisters* bridgeRegisters, int32_t channel, nQVMIRLS100::tStatus& status);
    // At a known block and stride; resets it.
    tHollinDMAChannel(uint64_t block, uint64_t stride, int32_t channel);
    virtual ~tHollinDMAChannel() = default;
    tHollinDMAChannel(const tHollinDMAChannel&) = delete;
    tHollinDMAChannel& operator=(const tHollinDMAChannel&) = delete;

    // Re-points the channel at a block and stride, and resets it.
    void initialize(uint64_t block, uint64_t stride);

    void reset();
    virtual void deactivate();
    virtual void reactivate();
    virtual void noteInterruptStatus(uint32_t statusBits);

    void startWithLink(const tLink& link, bool startFlag);
    void setLimit(uint64_t limit);
    uint64_t readPosition() const;
    void setInterruptEnables(uint32_t mask);
    void configure(uint32_t bits, uint32_t wordC, uint64_t valueA, uint32_t wordD, uint64_t valueB);

    bool isLinked() const { return linked_; }
    uint32_t getEnableMask() const { return enableMask_; }
    int32_t getChannelNumber() const { return channel_; }
    uint64_t getBlock() const { return block_; }
    uint64_t getStride() const { return stride_; }

    void writeCommand(uint32_t command) const
    {
        if (hasBlock()) write32(kCommand, command);
    }
    uint32_t readStatus() const { return hasBlock() ? read32(kStatus) : 0; }

private:
    bool hasBlock() const { return block_ != 0; }
    void locate(tHollinBridgeRegisters* bridgeRegisters);
    uint32_t read32(uint64_t offset) const;
    void write32(uint64_t offset, uint32_t value) const;
    void write64(uint64_t offset, uint64_t value) const;

    uint64_t block_ = 0;
    uint64_t stride_ = 0;
    bool linked_ = false;
    int32_t channel_ = 0;
    uint32_t enableMask_ = 0;
};

} // namespace nQVMERLR100::nQVMIRL000
