#pragma once
// The endpoint block of one controller on the simulated board: message
// interrupts on and off (0x2204: bit 0 on, bit 1 off; command bits clear
// themselves), the message-interrupt base address (0x2208, reads back what
// was written), and the status-push engine, whose registers (capabilities,
// on and off, table address, group control and count, access table) go to
// the engine model. The engine reads the registers it copies from the
// controller through the board, hooks included, and writes host memory
// found through the kernel layer's page lists.
//
// The engine copies its started groups when a group starts and when
// pushStatus() is called, which a block model or a test does after it changed
// a value the groups may copy.

#include "tSimulatedBoard.h"
#include "tStatusPushEngineModel.h"

#include <cstdint>

namespace nSim {

class tEndpointModel {
public:
    // The engine's geometry, read-only: 11 groups (bits 8-15) of 8 entries (bits 0-7).
    static constexpr uint64_t kStatusPushCapabilities = tStatusPushEngineModel::kCapabilities;
    static constexpr uint32_t kStatusPushGeometry = 0x0B08;
    static constexpr uint64_t kStatusPushControl = tStatusPushEngineModel::kControl;
    static constexpr uint64_t kFirstGroupControl = tStatusPushEngineModel::kFirstGroupControl;
    static constexpr unsigned kGroups = tStatusPushEngineModel::kGroups;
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

    // Copies every started group once, under the board's mutex.
    void pushStatus();
    // The engine itself, for its test hooks; call it under the board's mutex.
    tStatusPushEngineModel& statusPushEngine() { return engine_; }

private:
    // On, then off: a write with both bits leaves the thing off.
    static bool applied(bool state, uint32_t value);

    tSimulatedBoard& board_;
    const uint64_t base_;
    // Under the board's mutex.
    bool messageInterruptsOn_ = false;
    tStatusPushEngineModel engine_;
};

} // namespace nSim
