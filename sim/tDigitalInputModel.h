#pragma once
// The digital-input block of one controller on the simulated board (block
// offset 0x530 of the controller's register space): the static input
// register answers the levels a test drives on the controller's 32 port lines
// (line n is bit n), and every offset where a read-only register and a
// write-only register share bytes keeps its two views apart, so that writing
// the write register (the edge enables at 0x10-0x18, the mode at 0x04, the
// DMA select and personality bytes at 0x00 and 0x01, the input timing
// engine's command and load registers from 0x30) never changes what the read
// register returns.
//
// Change detection itself (latching, status, the interrupt and its
// acknowledgement) belongs to the controller, which hears of every change of
// the lines through onLinesChanged.

#include "tSimulatedBoard.h"

#include <utility>

#include <cstdint>
#include <functional>

namespace nSim {

class tDigitalInputModel {
public:
    static constexpr unsigned kPortLines = 32;
    static constexpr uint64_t kBlockOffset = 0x530;
    static constexpr uint64_t kStaticInput = 0x00;

    tDigitalInputModel(tSimulatedBoard& board, unsigned controller);
    tDigitalInputModel(const tDigitalInputModel&) = delete;
    tDigitalInputModel& operator=(const tDigitalInputModel&) = delete;

    // The block's offset in the board's window.
    uint64_t blockBase() const { return base_; }

    // Levels of the port lines as the outside world drives them.
    void drivePortLines(uint32_t levels);
    void drivePortLine(unsigned line, bool high);
    uint32_t portLines() const;
    // Called after each drive, outside the board's mutex; set once, before
    // lines are driven.
    void onLinesChanged(std::function<void()> hook) { linesChanged_ = std::move(hook); }

private:
    void publish();

    tSimulatedBoard& board_;
    const uint64_t base_;
    uint32_t levels_ = 0;   // under the board's mutex
    std::function<void()> linesChanged_;
};

} // namespace nSim
