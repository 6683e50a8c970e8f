#pragma once
// The board-services block of one controller on the simulated board (block
// at controller offset 0): scratch pad, signature and the watchdog's
// registers, and the read and write registers that share an offset.
//
// - Scratch pad (0x04): a plain register, it reads back what was written.
// - Signature (0x60, 32-bit read): the value the test or the session sets
//   (0 until then); the 8-bit power and clock command written at 0x60 does
//   not change it.
// - Watchdog timeout (0x68, written) and configuration (0x6C): the board
//   keeps what was written; a read at 0x68 returns the watchdog status word,
//   whose bits 0-2 are the watchdog's state. The test sets the status word.
// - Watchdog control (0x6E): takes 16-bit key words, each one at once.
//   0x0640 arms the watchdog and opens the clear sequence; 0x5678 arms it in
//   the alternate way; the second clear key directly after 0x0640 completes
//   a clear of the expiry; 0xFEED pets it while the state is 1 and 0xF00D
//   while it is 2. Any other word, a clear key out of sequence, a pet key in
//   the other state or a write of another width is refused: it is counted
//   and changes nothing (but ends an open clear sequence).
//
// What expiry does to the lines, and the general-interrupt registers at 0x70
// and 0x74, are not modelled here; their offsets only keep the views apart,
// since the bus-interface block reads its status words there.

#include "tSimulatedBoard.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nSim {

class tBoardServicesModel {
public:
    static constexpr uint64_t kScratchPad = 0x04;
    static constexpr uint64_t kSignature = 0x60;
    static constexpr uint64_t kWatchdogStatus = 0x68;   // read; the timeout is written here
    static constexpr uint64_t kWatchdogTimeout = 0x68;
    static constexpr uint64_t kWatchdogConfiguration = 0x6C;
    static constexpr uint64_t kWatchdogControl = 0x6E;

    static constexpr uint16_t kArmKey = 0x0640;   // also the first clear key
    static constexpr uint16_t kAlternateArmKey = 0x5678;
    static constexpr uint16_t kPetKeyInState1 = 0xFEED;
    static constexpr uint16_t kPetKeyInState2 = 0xF00D;
    static constexpr uint32_t kStateMask = 0x7;

    enum class tArming { none, normal, alternate };

    // What the controller's watchdog has been told, as the model keeps it.
    struct tWatchdog {
        tArming arming = tArming::none;
        unsigned clears = 0;    // completed clear sequences
        unsigned pets = 0;
        unsigned refused = 0;
        std::vector<uint16_t> keys;   // the accepted key words, in order
    };

    tBoardServicesModel(tSimulatedBoard& board, unsigned controller);
    tBoardServicesModel(const tBoardServicesModel&) = delete;
    tBoardServicesModel& operator=(const tBoardServicesModel&) = delete;

    void setSignature(uint32_t value);
    // The word a read of the watchdog status register returns.
    void setWatchdogStatus(uint32_t value);

    tWatchdog watchdog() const;
    // Called with each accepted key word, under the board's mutex (the
    // watchdog timer's model listens).
    void setKeyListener(std::function<void(uint16_t key)> listener);
    uint32_t watchdogTimeout() const;
    uint16_t watchdogConfiguration() const;

private:
    uint64_t at(uint64_t offset) const { return base_ + offset; }
    void onControlWrite(unsigned widthBits, uint32_t value);

    tSimulatedBoard& board_;
    const uint64_t base_;
    // Under the board's mutex.
    tWatchdog watchdog_;
    bool clearOpen_ = false;   // the last word was 0x0640
    std::function<void(uint16_t)> keyListener_;
};

} // namespace nSim
