#pragma once
// The digital-input block of each controller on the simulated board (block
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
// acknowledgement) is not modelled: those read registers hold what a test
// puts in their read views, 0 from power-up, and the edge enables start at 0.

#include "tSimulatedBoard.h"

#include <array>
#include <cstdint>

namespace nSim {

class tDigitalInputModel {
public:
    static constexpr unsigned kControllers = 2;
    static constexpr unsigned kPortLines = 32;
    static constexpr uint64_t kBlockOffset = 0x530;
    static constexpr uint64_t kStaticInput = 0x00;

    explicit tDigitalInputModel(tSimulatedBoard& board);
    tDigitalInputModel(const tDigitalInputModel&) = delete;
    tDigitalInputModel& operator=(const tDigitalInputModel&) = delete;

    // The block's offset in the board's window.
    static uint64_t blockBase(unsigned controller);

    // Levels of a controller's port lines as the outside world drives them.
    void drivePortLines(unsigned controller, uint32_t levels);
    void drivePortLine(unsigned controller, unsigned line, bool high);
    uint32_t portLines(unsigned controller) const;

private:
    void publish(unsigned controller);

    tSimulatedBoard& board_;
    std::array<uint32_t, kControllers> levels_{};   // under the board's mutex
};

} // namespace nSim
