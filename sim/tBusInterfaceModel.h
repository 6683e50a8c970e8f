#pragma once
// The bus-interface block of one controller on the simulated board: its
// eleven interrupt status words (0x72 to 0x86, in pushed-record order) with
// their global summary (0x70), and the global interrupt enable register, a
// write-only register at 0x78 that lies over the second and third counter
// status words.
//
// A write at 0x78 turns status word n on with bit n (0-10) and off with bit
// 16 + n (16-26), and leaves the status words that are read there alone.
// Writes at the other status offsets never change what they read either
// (some of those offsets are write registers of the board-services block).
// A test sets status words; the summary then has bit n set while word n is
// non-zero.

#include "tSimulatedBoard.h"

#include <cstdint>
#include <functional>

namespace nSim {

class tBusInterfaceModel {
public:
    static constexpr uint64_t kGlobalStatus = 0x70;
    static constexpr uint64_t kFirstStatusWord = 0x72;
    static constexpr uint64_t kInterruptEnable = 0x78;
    static constexpr unsigned kStatusWords = 11;
    static constexpr uint32_t kEnableBits = 0x7FF;
    static constexpr unsigned kDisableShift = 16;

    tBusInterfaceModel(tSimulatedBoard& board, unsigned controller);
    tBusInterfaceModel(const tBusInterfaceModel&) = delete;
    tBusInterfaceModel& operator=(const tBusInterfaceModel&) = delete;

    // Bit n set while status word n is turned on.
    uint32_t enabledWords() const;
    // What reads of status word n (0-10) return from now on.
    void setStatusWord(unsigned word, uint16_t value);
    // Called under the board's mutex after every write of the enable register.
    void onWordsTurnedOnOrOff(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    void onEnableWrite(uint32_t value);

    tSimulatedBoard& board_;
    const uint64_t base_;
    uint32_t enabled_ = 0;   // under the board's mutex
    std::function<void()> observer_;
};

} // namespace nSim
