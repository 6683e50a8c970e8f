#pragma once
// Change detection of one controller's digital-input block (offsets within
// the controller): the edge enables (rising port lines at 0x540, falling at
// 0x544, function lines at 0x548: rising in bits 0-15, falling in 16-31), the
// mode at 0x558, and the interrupt register at 0x554 (1 acknowledges the
// event, 2 clears the overflow). Read views: the status at 0x540 (bit 0 an
// event waits for its acknowledge, bit 1 overflow), the latched port lines at
// 0x544 and the latched function lines at 0x548.
//
// When lines change, an enabled edge on any line is an event: the current
// levels are latched and the event bit set; an event that comes while the
// last one is not yet acknowledged sets the overflow bit and latches anew.
// The owner then has the status-push engine copy group 6 and raises the
// interrupt. The model stands alone; its owner serialises the calls.

#include <cstdint>

namespace nSim {

class tChangeDetectionModel {
public:
    static constexpr uint32_t kRisingPortEdges = 0x540;
    static constexpr uint32_t kFallingPortEdges = 0x544;
    static constexpr uint32_t kFunctionEdges = 0x548;
    static constexpr uint32_t kInterrupt = 0x554;
    static constexpr uint32_t kMode = 0x558;
    static constexpr uint32_t kStatus = 0x540;
    static constexpr uint32_t kLatchedPortLines = 0x544;
    static constexpr uint32_t kLatchedFunctionLines = 0x548;
    static constexpr uint32_t kEventBit = 0x1;
    static constexpr uint32_t kOverflowBit = 0x2;

    static bool handlesWrite(uint32_t offset);
    static bool handlesRead(uint32_t offset);
    void writeRegister(uint32_t offset, uint32_t value);
    uint32_t readRegister(uint32_t offset) const;

    // New levels of the 32 port lines and the 16 function lines; true when
    // an enabled edge made an event.
    bool setLines(uint32_t portLines, uint16_t functionLines);

    uint32_t portLines() const { return port_; }
    uint16_t functionLines() const { return function_; }
    uint32_t events() const { return events_; }
    uint32_t edgeEnables(uint32_t offset) const;
    uint32_t mode() const { return mode_; }

private:
    uint32_t port_ = 0;
    uint16_t function_ = 0;
    uint32_t rising_ = 0;
    uint32_t falling_ = 0;
    uint32_t functionEdges_ = 0;
    uint32_t mode_ = 0;
    uint32_t status_ = 0;
    uint32_t latchedPort_ = 0;
    uint32_t latchedFunction_ = 0;
    uint32_t events_ = 0;
};

} // namespace nSim
