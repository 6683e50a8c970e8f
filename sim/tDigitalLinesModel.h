#pragma once
// The 48 lines of one controller on the simulated board: its 32 port lines
// (digital-output block at controller offset 0x4AC, read through the
// digital-input block) and its 16 function lines (trigger block, 0xA4 and
// 0xE0). A line whose direction bit is set is driven by its output register;
// any other line shows the level the outside world forces on it. The static
// input registers read the lines as they are.
//
// While the watchdog's expiry holds the lines, each line follows its
// watchdog mode instead (our rule): mode 3 drives it to its bit of the
// safe-state register, mode 2 makes it an input, modes 0 and 1 leave it to
// its registers. The clear sequence ends the expiry, but each block's lines
// keep their watchdog states until the driver next writes that block's
// output or direction register, so the driver can read them back first.

#include "tSimulatedBoard.h"

#include <cstdint>

namespace nSim {

class tDigitalInputModel;

class tDigitalLinesModel {
public:
    static constexpr uint64_t kOutputBlockOffset = 0x4AC;
    static constexpr uint64_t kStaticOutput = 0x04;
    static constexpr uint64_t kDirection = 0x08;
    static constexpr uint64_t kSafeState = 0x24;
    static constexpr uint64_t kModeSelect1 = 0x28;
    static constexpr uint64_t kModeSelect2 = 0x2C;
    static constexpr uint64_t kFunctionDirection = 0xA4;
    static constexpr uint64_t kFunctionLines = 0xE0;
    static constexpr uint64_t kFunctionSafeState = 0xE2;
    static constexpr uint64_t kFunctionModeSelect = 0xE4;

    tDigitalLinesModel(tSimulatedBoard& board, unsigned controller, tDigitalInputModel& digitalInput);
    tDigitalLinesModel(const tDigitalLinesModel&) = delete;
    tDigitalLinesModel& operator=(const tDigitalLinesModel&) = delete;

    // Levels the outside world forces on the lines that are not driven.
    void forcePortLines(uint32_t levels);
    void forceFunctionLines(uint16_t levels);

    // The lines as they are now, and which of them are driven.
    uint32_t portLines() const;
    uint32_t drivenPortLines() const;
    uint16_t functionLines() const;
    uint16_t drivenFunctionLines() const;

    // The watchdog's expiry takes or gives back the lines.
    void holdForWatchdog(bool held);
    bool heldForWatchdog() const;

private:
    uint64_t out(uint64_t offset) const { return base_ + kOutputBlockOffset + offset; }
    uint64_t trig(uint64_t offset) const { return base_ + offset; }
    void publishLocked();
    // The effective direction (bit set: driven) and driven values of n lines
    // with 2-bit watchdog modes.
    void applyModes(uint32_t lineCount, uint64_t modes, uint32_t safe, uint32_t& direction, uint32_t& values) const;

    tSimulatedBoard& board_;
    const uint64_t base_;
    tDigitalInputModel& digitalInput_;
    // Under the board's mutex.
    uint32_t forcedPort_ = 0;
    uint16_t forcedFunction_ = 0;
    uint32_t portLevels_ = 0;
    uint32_t portDriven_ = 0;
    uint16_t functionLevels_ = 0;
    uint16_t functionDriven_ = 0;
    bool held_ = false;
    // The lines still follow the watchdog: from expiry until, after the
    // clear, the block's output or direction is written.
    bool portHeld_ = false;
    bool functionHeld_ = false;
};

} // namespace nSim
