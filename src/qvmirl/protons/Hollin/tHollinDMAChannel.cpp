/*
 * Drives one DMA channel's register block through 32-bit reads and writes and 64-bit direct stores
 * at block_ plus a register offset. The constructors either compute block_ from the bridge's
 * layout registers or take it as given, and then reset. A block_ of 0 marks a channel with no
 * block, and each public register operation checks for it first. Start, limit and configuration
 * calls write their operands before the command or control write that acts on them. linked_ only
 * records whether a chain was started and not yet reported ended.
 */
#include "qvmirl/protons/Hollin/tHollinDMAChannel.h"

#include "nQVRSK/directAccess.h"
#include "nQVRSK/nQVRSK.h"

namespace nQVMERLR100::nQVMIRL000 {

namespace {
constexpr uint32_t kResetControlFirst = 1;
constexpr uint32_t kResetControlSecond = 2;
constexpr uint32_t kKeptByEnables = 0xF0FF4FFF;
constexpr uint32_t kKeptByConfiguration = 0xFF00F7FF;
constexpr uint32_t kSelectsAAndD = 0xC00000;
constexpr uint32_t kSelectsB = 0x40000;
constexpr uint32_t kSelectsC = 0x440000;
} // namespace

tHollinDMAChannel::tHollinDMAChannel(tHollinBridgeRegisters* bridgeRegisters, int32_t channel) : channel_(channel)
{
    locate(bridgeRegisters);
    reset();
}

tHollinDMAChannel::tHollinDMAChannel(tHollinBridgeRegisters* bridgeRegisters, int32_t channel,
                                     nQVMIRLS100::tStatus& status)
    : channel_(channel)
{
    // With an incoming error neither locate nor reset runs, so block_ stays 0.
    if (status.isFatal()) return;
    locate(bridgeRegisters);
    reset();
}

tHollinDMAChannel::tHollinDMAChannel(uint64_t block, uint64_t stride, int32_t channel)
    : block_(block), stride_(stride), channel_(channel)
{
    reset();
}

void tHollinDMAChannel::locate(tHollinBridgeRegisters* bridgeRegisters)
{
    const uint64_t base = bridgeRegisters->base;
    const uint32_t layout = nQVRSK100_memoryRead32(reinterpret_cast<volatile void*>(base + kChannelLayout));
    const uint32_t first = nQVRSK100_memoryRead32(reinterpret_cast<volatile void*>(base + kFirstChannelBlock));
    // Example: if layout bits 16-19 read 8, the stride is 256 bytes. Channel 3 with a first block
    // at 0x1000 then sits at base + 0x1300.
    stride_ = uint64_t{1} << ((layout >> 16) & 0xF);
    // The bridge forms the offset in 32 bits.
    const uint32_t offset = first + static_cast<uint32_t>(channel_) * static_cast<uint32_t>(stride_);
    block_ = base + offset;
}

void tHollinDMAChannel::initialize(uint64_t block, uint64_t stride)
{
    block_ = block;
    stride_ = stride;
    reset();
}

uint32_t tHollinDMAChannel::read32(uint64_t offset) const
{
    return nQVRSK100_memoryRead32(reinterpret_cast<volatile void*>(block_ + offset));
}

void tHollinDMAChannel::write32(uint64_t offset, uint32_t value) const
{
    nQVRSK100_memoryWrite32(reinterpret_cast<volatile void*>(block_ + offset), value);
}

void tHollinDMAChannel::write64(uint64_t offset, uint64_t value) const
{
    directStore64(reinterpret_cast<volatile void*>(block_ + offset), value);
}

void tHollinDMAChannel::reset()
{
    if (!hasBlock()) return;
    enableMask_ = 0;
    // The control register gets the first reset value, the channel is stopped, and control then
    // gets the second value. That value has no enable bits, so enableMask_ is zeroed to match.
    write32(kControl, kResetControlFirst);
    write32(kCommand, kStop);
    write32(kControl, kResetControlSecond);
    linked_ = false;
}

void tHollinDMAChannel::deactivate()
{
    if (hasBlock()) write32(kCommand, kStop);
}

void tHollinDMAChannel::reactivate() { reset(); }

void tHollinDMAChannel::noteInterruptStatus(uint32_t statusBits)
{
    // Any chain-ended bit clears linked_; other status bits leave it as it is.
    if ((statusBits & kChainEnded) != 0) linked_ = false;
}

void tHollinDMAChannel::startWithLink(const tLink& link, bool startFlag)
{
    if (!hasBlock()) return;
    // Address and size are in place before the start command is written, and linked_ is set before
    // that command.
    write64(kLinkAddress, link.address);
    write32(kLinkSize, link.byteCount);
    linked_ = true;
    write32(kCommand, startFlag ? kStartWithFlag : kStart);
}

void tHollinDMAChannel::setLimit(uint64_t limit)
{
    if (!hasBlock()) return;
    write64(kLimit, limit);
    // The limit is stored first, and kTakeLimit then has the channel take it up.
    write32(kCommand, kTakeLimit);
}

uint64_t tHollinDMAChannel::readPosition() const
{
    if (!hasBlock()) return 0;
    return directLoad64(reinterpret_cast<volatile void*>(block_ + kPosition));
}

void tHollinDMAChannel::setInterruptEnables(uint32_t mask)
{
    if (!hasBlock()) return;
    // Only enable bits: a stray reset bit would otherwise reach the control register.
    mask &= kInterruptEnableBits;
    // An unchanged mask skips the read-modify-write. Because reset zeroes enableMask_, asking for
    // mask 0 right after a reset writes nothing.
    if (mask == enableMask_) return;
    enableMask_ = mask;
    // kKeptByEnables is exactly the complement of kInterruptEnableBits, so every non-enable
    // control bit is read back and preserved.
    write32(kControl, mask | (read32(kControl) & kKeptByEnables));
}

void tHollinDMAChannel::configure(uint32_t bits, uint32_t wordC, uint64_t valueA, uint32_t wordD, uint64_t valueB)
{
    if (!hasBlock()) return;
    // Control is read before the configuration writes and rewritten after them: bits in
    // kConfigurationBits come from bits and the rest are kept, since the two masks are
    // complements. Example: bits with 0x40000 set write configuration B and also C, because
    // kSelectsC contains 0x40000.
    const uint32_t control = read32(kControl);
    if ((bits & kSelectsC) != 0) write32(kConfigurationC, wordC);
    if ((bits & kSelectsAAndD) != 0) write64(kConfigurationA, valueA);
    if ((bits & kSelectsAAndD) != 0) write32(kConfigurationD, wordD);
    if ((bits & kSelectsB) != 0) write64(kConfigurationB, valueB);
    write32(kControl, (bits & kConfigurationBits) | (control & kKeptByConfiguration));
}

} // namespace nQVMERLR100::nQVMIRL000
