#pragma once
// The bridge's interrupt side on the simulated board: the interrupt control
// register (0x5C), the status ring registers (0x3B4 ring control, 0x3B8 ring
// address) and the ring itself in host memory.
//
// Control register, as the model reads it: a written value with bit 31
// unmasks the interrupt, with bit 30 masks it; bit 0 hands the ring back to
// the bridge for the next push (and ends the assertion of the last one).
// Reading returns bit 31 while the bridge asserts its interrupt and bit 0
// while the ring waits for a push, so a ring interrupt is claimable (bit 31
// set, bit 0 clear) from the push until the host hands the ring back.
//
// A test queues causes; the bridge writes them into the ring as cause words
// (follow bit 30 on every word but the last of a push, at most as many as the
// ring has entries), asserts the interrupt and, while it is unmasked, raises
// it through the platform's bus device, which runs the primary and then the
// secondary entry. Causes that do not fit wait for the next push.

#include "qvmirl/protons/Hollin/hollinCauseWord.h"
#include "tSimulatedBoard.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace nSim {

class tBridgeInterruptModel {
public:
    static constexpr uint64_t kInterruptControl = 0x5C;
    static constexpr uint64_t kRingControl = 0x3B4;
    static constexpr uint64_t kRingAddress = 0x3B8;

    static constexpr uint32_t kCauseFollows = nQVMERLR100::nQVMIRL000::kCauseFollows;
    static constexpr uint32_t kCauseDMA = nQVMERLR100::nQVMIRL000::kCauseDMA;
    static constexpr uint32_t kCauseDMAChannelMask = nQVMERLR100::nQVMIRL000::kCauseDMAChannelMask;
    static constexpr uint32_t kCauseIOLine0 = nQVMERLR100::nQVMIRL000::kCauseIOLine0;
    static constexpr uint32_t kCauseIOLine1 = nQVMERLR100::nQVMIRL000::kCauseIOLine1;

    static constexpr unsigned kStatusRecordWords = 11;
    using tStatusRecord = std::array<uint16_t, kStatusRecordWords>;

    explicit tBridgeInterruptModel(tSimulatedBoard& board);
    tBridgeInterruptModel(const tBridgeInterruptModel&) = delete;
    tBridgeInterruptModel& operator=(const tBridgeInterruptModel&) = delete;

    // Each returns whether at least one interrupt was raised and claimed.
    // A DMA cause for a channel with the channel's cause bits (bits 15, 25-27).
    bool raiseDMACause(uint32_t channel, uint32_t causeBits);
    // An IO cause: 0x200 (line 0), 0x800 (line 1) or both in one word.
    bool raiseIOCause(uint32_t lines);
    // Cause words as given (the model sets the follow bits), in one push when they fit.
    bool raiseCauses(std::initializer_list<uint32_t> words);
    // A controller's message write of its interrupt status record at this
    // byte offset of the pushed-status area, then a push without a cause word.
    bool pushStatusRecord(uint32_t byteOffset, const tStatusRecord& words);
    // The message write alone: the push waits for the next raise. For a
    // controller whose record changes inside a service, on the thread that
    // is raising. Returns whether the record fitted the area.
    bool writeStatusRecord(uint32_t byteOffset, const tStatusRecord& words);
    // Raises what is asserted or queued, e.g. after the host unmasked.
    bool raisePending();

    bool interruptUnmasked() const;
    bool ringWaitingForPush() const;
    bool asserted() const;
    uint32_t ringEntries() const;
    uint32_t statusAreaBytes() const;
    uint64_t ringAddress() const;
    unsigned queuedCauses() const;
    unsigned interruptsRaised() const { return raised_.load(); }
    unsigned interruptsClaimed() const { return claimed_.load(); }
    unsigned causesDropped() const { return dropped_.load(); }

private:
    static constexpr unsigned kQueueCapacity = 64;

    void onControlWrite(uint32_t value);
    uint32_t controlValue() const;
    void onRingControlWrite(uint32_t value);
    bool queueLocked(uint32_t word);
    bool ringUsableLocked() const;
    bool deliverLocked();
    bool raiseWhilePossible();

    tSimulatedBoard& board_;
    // Under the board's mutex.
    std::array<uint32_t, kQueueCapacity> queue_{};
    unsigned queueHead_ = 0;
    unsigned queueCount_ = 0;
    bool pushPending_ = false;
    bool unmasked_ = false;
    bool ringWaiting_ = false;
    bool asserted_ = false;
    uint32_t ringControl_ = 0;

    std::atomic<unsigned> raised_{0};
    std::atomic<unsigned> claimed_{0};
    std::atomic<unsigned> dropped_{0};
};

} // namespace nSim
