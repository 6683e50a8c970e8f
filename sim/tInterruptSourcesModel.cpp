/*
 * Tracks, for one controller, which interrupt sources are pending and which are enabled, for each
 * status word. Write hooks on the five interrupt registers and setSource() from block models or
 * tests drive this state. kSources maps each modelled source to the register and bit that
 * acknowledge, enable and disable it, and every hooked write scans the whole table. updateLocked()
 * recomputes the active bits and mirrors each change into the bus-interface status word. It then
 * builds the record from the words turned on and has the bridge write it when it changed and
 * message interrupts are on. Only setSource() asks the bridge to raise, after it has released the
 * mutex.
 */
#include "tInterruptSourcesModel.h"

#include <mutex>

namespace nSim {

namespace {

// Controller-relative offsets of the interrupt registers.
constexpr uint64_t kDigitalInput = 0x530;
constexpr uint64_t kChangeDetectIrq = kDigitalInput + 0x24;
// The input timing engine's registers start 0x30 into the digital-input block: Interrupt 1 sits at
// 0x530 + 0x30 + 0x2C = 0x58C, Interrupt 2 at 0x590, and change detection at 0x554.
constexpr uint64_t kInTimerInterrupt1 = kDigitalInput + 0x30 + 0x2C;
constexpr uint64_t kInTimerInterrupt2 = kDigitalInput + 0x30 + 0x30;
constexpr uint64_t kGeneralInterrupt1 = 0x70;
constexpr uint64_t kGeneralInterrupt2 = 0x74;
// The constructor gives each of these registers a write hook.
constexpr uint64_t kInterruptRegisters[] = {kChangeDetectIrq, kInTimerInterrupt1, kInTimerInterrupt2,
                                            kGeneralInterrupt1, kGeneralInterrupt2};

// Where each source is acknowledged, enabled and disabled: register and bit.
struct tSourceBits {
    // Index of the status word in the record, and the bit within that word.
    unsigned word;
    unsigned source;
    uint64_t acknowledgeAt;
    uint32_t acknowledge;   // 0: the source has no acknowledge
    uint64_t enableAt;
    uint32_t enable;
    uint64_t disableAt;
    uint32_t disable;
};

// One register can carry several roles: a single write to Interrupt 1 with bits 31 and 6 both
// acknowledges and enables source 6 of word 6.
constexpr tSourceBits kSources[] = {
    // Digital input: change detection (0) and source 1 in the block's own register.
    {6, 0, kChangeDetectIrq, 1U << 0, kChangeDetectIrq, 1U << 5, kChangeDetectIrq, 1U << 4},
    {6, 1, kChangeDetectIrq, 1U << 1, kChangeDetectIrq, 1U << 7, kChangeDetectIrq, 1U << 6},
    // The input timing engine: enable bits 0-9 in Interrupt 1 (disable: the
    // same bits in Interrupt 2), acknowledge bits 22-31 in Interrupt 1.
    {6, 6, kInTimerInterrupt1, 1U << 31, kInTimerInterrupt1, 1U << 6, kInTimerInterrupt2, 1U << 6},
    {6, 7, kInTimerInterrupt1, 1U << 30, kInTimerInterrupt1, 1U << 9, kInTimerInterrupt2, 1U << 9},
    {6, 8, kInTimerInterrupt1, 1U << 22, kInTimerInterrupt1, 1U << 8, kInTimerInterrupt2, 1U << 8},
    {6, 9, kInTimerInterrupt1, 1U << 24, kInTimerInterrupt1, 1U << 0, kInTimerInterrupt2, 1U << 0},
    {6, 10, kInTimerInterrupt1, 1U << 25, kInTimerInterrupt1, 1U << 1, kInTimerInterrupt2, 1U << 1},
    {6, 11, kInTimerInterrupt1, 1U << 26, kInTimerInterrupt1, 1U << 2, kInTimerInterrupt2, 1U << 2},
    {6, 12, kInTimerInterrupt1, 1U << 27, kInTimerInterrupt1, 1U << 3, kInTimerInterrupt2, 1U << 3},
    {6, 13, kInTimerInterrupt1, 1U << 28, kInTimerInterrupt1, 1U << 4, kInTimerInterrupt2, 1U << 4},
    {6, 14, kInTimerInterrupt1, 1U << 29, kInTimerInterrupt1, 1U << 5, kInTimerInterrupt2, 1U << 5},
    {6, 15, kInTimerInterrupt1, 0, kInTimerInterrupt1, 1U << 7, kInTimerInterrupt2, 1U << 7},
    // General: the watchdog (0) and source 1.
    {10, 0, kGeneralInterrupt1, 1U << 16, kGeneralInterrupt1, 1U << 0, kGeneralInterrupt2, 1U << 0},
    {10, 1, kGeneralInterrupt1, 1U << 17, kGeneralInterrupt1, 1U << 1, kGeneralInterrupt2, 1U << 1},
};

// setSource() refuses any pair not listed in kSources.
bool isModelledSource(unsigned word, unsigned sourceBit)
{
    for (const tSourceBits& s : kSources) {
        if (s.word == word && s.source == sourceBit) return true;
    }
    return false;
}

} // namespace

tInterruptSourcesModel::tInterruptSourcesModel(tSimulatedBoard& board, unsigned controller,
                                               tBridgeInterruptModel& bridge, tBusInterfaceModel& busInterface,
                                               tEndpointModel& endpoint)
    : board_(board), base_(tSimulatedBoard::controllerBase(controller)), bridge_(bridge),
      busInterface_(busInterface), endpoint_(endpoint)
{
    for (uint64_t offset : kInterruptRegisters) {
        board_.onWrite(base_ + offset, [this, offset](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
            onInterruptRegisterWrite(offset, value);
        });
    }
}

void tInterruptSourcesModel::onInterruptRegisterWrite(uint64_t offset, uint32_t value)
{
    for (const tSourceBits& s : kSources) {
        const uint16_t bit = static_cast<uint16_t>(1U << s.source);
        // For each entry the acknowledge is applied first, then the enable, then the disable. A
        // write of 0x30 to change detection therefore enables and then disables source 0, leaving
        // it disabled.
        if (s.acknowledge != 0 && offset == s.acknowledgeAt && (value & s.acknowledge) != 0) pending_[s.word] &= ~bit;
        if (offset == s.enableAt && (value & s.enable) != 0) enabled_[s.word] |= bit;
        if (offset == s.disableAt && (value & s.disable) != 0) enabled_[s.word] &= ~bit;
    }
    updateLocked();
}

void tInterruptSourcesModel::onWordsTurnedOnOrOff()
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    updateLocked();
}

bool tInterruptSourcesModel::updateLocked()
{
    // Bit n set means the bus-interface block has word n turned on.
    const uint32_t wordsOn = busInterface_.enabledWords();
    tRecord record{};
    for (unsigned word = 0; word < kStatusWords; ++word) {
        // Pending 0b0101 and enabled 0b0110 give active 0b0100.
        const uint16_t active = pending_[word] & enabled_[word];
        // Only a change reaches the status register, which a test may also set.
        if (active != active_[word]) busInterface_.setStatusWord(word, active);
        active_[word] = active;
        // A word that is turned off stays 0 in the record, even when sources in it are active.
        if ((wordsOn & (1U << word)) != 0) record[word] = active;
    }
    // pushed_ keeps the last record written. If interrupts are off, a record that changed
    // meanwhile still differs from pushed_, so it is written by the first update after they come
    // on.
    if (record == pushed_ || !endpoint_.messageInterruptsOn()) return false;
    // A failed write leaves pushed_ unchanged, so the next update tries the same record again.
    if (!bridge_.writeStatusRecord(endpoint_.messageBaseAddress(), record)) return false;
    pushed_ = record;
    ++pushes_;
    return true;
}

bool tInterruptSourcesModel::setSource(unsigned word, unsigned sourceBit)
{
    {
        std::lock_guard<std::recursive_mutex> guard(board_.mutex());
        // An out-of-range word or unlisted source changes nothing and asks for no raise.
        if (word >= kStatusWords || !isModelledSource(word, sourceBit)) return false;
        pending_[word] |= static_cast<uint16_t>(1U << sourceBit);
        updateLocked();
    }
    // Outside the board's mutex, as every raise.
    return bridge_.raisePending();
}

uint16_t tInterruptSourcesModel::pending(unsigned word) const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    // A word out of range reads as 0.
    return word < kStatusWords ? pending_[word] : 0;
}

uint16_t tInterruptSourcesModel::enabled(unsigned word) const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return word < kStatusWords ? enabled_[word] : 0;
}

tInterruptSourcesModel::tRecord tInterruptSourcesModel::lastPushed() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return pushed_;
}

unsigned tInterruptSourcesModel::pushes() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return pushes_;
}

} // namespace nSim
