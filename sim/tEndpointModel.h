#pragma once
// The endpoint block of one controller on the simulated board, as far as its
// command bits go: message interrupts on and off (0x2204: bit 0 on, bit 1
// off), the status-push engine on and off (0x2004: the same bits), and groups
// 0-15 started and stopped (0x2080 + 4 x group: bit 0 start, bit 1 stop).
// Command bits clear themselves: a write of one of these registers changes
// the block's state and never what the register reads back. The message-
// interrupt base address (0x2208) reads back what was written.
//
// The simulated engine is never busy, so a group's start bit reads 0; copying
// the groups into host memory is not modelled here.

#include "tSimulatedBoard.h"

#include <cstdint>

namespace nSim {

class tEndpointModel {
public:
    // The engine's geometry, read-only: 11 groups (bits 8-15) of 8 entries (bits 0-7).
    static constexpr uint64_t kStatusPushCapabilities = 0x2000;
    static constexpr uint32_t kStatusPushGeometry = 0x0B08;
    static constexpr uint64_t kStatusPushControl = 0x2004;
    static constexpr uint64_t kFirstGroupControl = 0x2080;
    static constexpr unsigned kGroups = 16;
    static constexpr uint64_t kMessageControl = 0x2204;
    static constexpr uint64_t kMessageBaseAddress = 0x2208;
    static constexpr uint32_t kOn = 0x1;    // enable, or start a group
    static constexpr uint32_t kOff = 0x2;   // disable, or stop a group

    // The block of controller `controller` (0 or 1) of the board.
    tEndpointModel(tSimulatedBoard& board, unsigned controller);
    tEndpointModel(const tEndpointModel&) = delete;
    tEndpointModel& operator=(const tEndpointModel&) = delete;

    bool messageInterruptsOn() const;
    // The byte offset of the controller's slot in the pushed-status area.
    uint32_t messageBaseAddress() const;
    bool statusPushOn() const;
    // Bit g set while group g is started.
    uint32_t startedGroups() const;

private:
    // On, then off: a write with both bits leaves the thing off.
    static bool applied(bool state, uint32_t value);

    tSimulatedBoard& board_;
    const uint64_t base_;
    // Under the board's mutex.
    bool messageInterruptsOn_ = false;
    bool statusPushOn_ = false;
    uint32_t startedGroups_ = 0;
};

} // namespace nSim
