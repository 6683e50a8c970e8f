/*
 * Works the bridge's single interrupt through its control, status and cause registers at
 * bridgeRegisters_->base. Construction and reactivate write the disabled control word, while
 * destruction and deactivate write the mask. claimInterrupt masks an interrupt it claims and rearm
 * unmasks it, so one interrupt goes claim, dequeue causes, rearm. With platformFlag_ set, claims
 * always succeed without touching the registers and rearm writes nothing.
 */
#include "qvmirl/protons/Hollin/tHollinInterruptManager.h"

#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/directAccess.h"

namespace nQVMERLR100::nQVMIRL000 {

namespace {
// Each flag chooses one bit of a pair of the control word.
constexpr uint32_t kOnBit = 0x80000000, kOffBit = 0x40000000;
constexpr uint32_t kFlag24 = 0x1000000, kFlag24On = 0x20000000, kFlag24Off = 0x10000000;
constexpr uint32_t kFlag25 = 0x2000000, kFlag25On = 0x8000000, kFlag25Off = 0x4000000;
constexpr uint32_t kLine1On = 0x800, kLine1Off = 0x400;
constexpr uint32_t kLine0On = 0x200, kLine0Off = 0x100;

// A board that no longer answers reads all ones.
constexpr uint32_t kNoAnswer = 0xFFFFFFFF;
} // namespace

tHollinInterruptManager::tHollinInterruptManager(tHollinBridgeRegisters* bridgeRegisters, bool platformFlag)
    : bridgeRegisters_(bridgeRegisters), platformFlag_(platformFlag)
{
    writeInterruptControl(kDisabledControlWord);
}

tHollinInterruptManager::~tHollinInterruptManager() { writeInterruptControl(kMask); }

uint32_t tHollinInterruptManager::readRegister32(uint64_t offset) const
{
    return nQVRSK100_memoryRead32(reinterpret_cast<volatile void*>(bridgeRegisters_->base + offset));
}

void tHollinInterruptManager::writeRegister32(uint64_t offset, uint32_t value) const
{
    nQVRSK100_memoryWrite32(reinterpret_cast<volatile void*>(bridgeRegisters_->base + offset), value);
}

void tHollinInterruptManager::writeRegister64(uint64_t offset, uint64_t value) const
{
    directStore64(reinterpret_cast<volatile void*>(bridgeRegisters_->base + offset), value);
}

uint32_t tHollinInterruptManager::controlWordFor(uint32_t flags)
{
    // Each flag picks one bit of its pair. With flags 0 every pair picks its off bit, giving
    // 0x54000500, kDisabledControlWord. kIOLine0 alone gives 0x94000600.
    uint32_t word = flags != 0 ? kOnBit : kOffBit;
    word |= (flags != 0 && (flags & kFlag24) != 0) ? kFlag24On : kFlag24Off;
    word |= (flags & kFlag25) != 0 ? kFlag25On : kFlag25Off;
    word |= (flags & kIOLine1) != 0 ? kLine1On : kLine1Off;
    word |= (flags & kIOLine0) != 0 ? kLine0On : kLine0Off;
    return word;
}

void tHollinInterruptManager::deactivate() { writeInterruptControl(kMask); }

void tHollinInterruptManager::reactivate() { writeInterruptControl(kDisabledControlWord); }

bool tHollinInterruptManager::claimInterrupt()
{
    if (platformFlag_) return true;
    const uint32_t status = readRegister32(kInterruptStatus);
    // A value below 0x80000000 has the top bit clear. Either that or an all-ones read leaves the
    // interrupt unclaimed and unmasked.
    if (status < 0x80000000 || status == kNoAnswer) return false;
    writeInterruptControl(kMask);
    return true;
}

void tHollinInterruptManager::configureInterrupts(uint32_t flags) { writeInterruptControl(controlWordFor(flags)); }

uint32_t tHollinInterruptManager::dequeueInterrupt()
{
    const uint32_t cause = readRegister32(kInterruptCause);
    // An all-ones read from a board that no longer answers comes back as 0, the same as having no
    // cause.
    return cause == kNoAnswer ? 0 : cause;
}

void tHollinInterruptManager::rearm()
{
    if (!platformFlag_) writeInterruptControl(kUnmask);
}

} // namespace nQVMERLR100::nQVMIRL000
