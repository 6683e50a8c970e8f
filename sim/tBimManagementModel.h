#pragma once
// The bridge's BIM management registers on the simulated board, as the
// reboot sequence drives them: read agent 0's mutex (0x740), the
// configuration control register (0x688) and the configuration data register
// (0x68C), in front of the registers at the far end of the management routes.
//
// Mutex: a read grants the agent and answers bit 0 set (again while it is
// held); a write with bit 1 releases it. Control: a write with operation 1
// stores the data register into the far register its route (bits 8-23) and
// register number (bits 24-31) name; operation 2 loads that far register into
// the data register. Either sets done (bit 2) when it completes; a read of the
// control register answers the route and register number last written, done,
// and never the operation bits, which clear themselves. A far register reads
// back what was last written to it (0 before), unless a test pins it.
//
// Two switches break the hardware: an agent that never grants (the mutex
// reads 0), and a handshake that never completes (operations are taken but
// never done and change nothing). Accesses to the control and data registers
// while the agent is not held are counted, so a test can see that the driver
// kept to the mutex.

#include "tSimulatedBoard.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace nSim {

class tBimManagementModel {
public:
    static constexpr uint64_t kConfigControl = 0x688;
    static constexpr uint64_t kConfigData = 0x68C;
    static constexpr uint64_t kReadAgentMutex = 0x740;

    static constexpr uint32_t kOperationBits = 0x3;
    static constexpr uint32_t kOperationWrite = 0x1;
    static constexpr uint32_t kOperationRead = 0x2;
    static constexpr uint32_t kDoneBit = 0x4;
    static constexpr uint32_t kGrantedBit = 0x1;
    static constexpr uint32_t kReleaseBit = 0x2;

    // One completed management operation: 'W' or 'R', the route (bits 8-23
    // of the control register, shifted down), the register number and the
    // value written or read.
    struct tOperation {
        char kind;
        uint32_t route;
        uint32_t registerNumber;
        uint32_t value;
        bool operator==(const tOperation&) const = default;
    };

    explicit tBimManagementModel(tSimulatedBoard& board);
    tBimManagementModel(const tBimManagementModel&) = delete;
    tBimManagementModel& operator=(const tBimManagementModel&) = delete;

    void setAgentNeverGrants(bool never);
    void setHandshakeNeverCompletes(bool never);

    // The far register's value as the bridge holds it.
    uint32_t farRegister(uint32_t route, uint32_t registerNumber) const;
    // From now on reads of that far register answer value, whatever is written.
    void pinFarRegister(uint32_t route, uint32_t registerNumber, uint32_t value);

    std::vector<tOperation> operations() const;
    bool agentHeld() const;
    unsigned accessesWithoutAgent() const;

private:
    using tKey = std::pair<uint32_t, uint32_t>;

    uint32_t onMutexRead();
    void onMutexWrite(uint32_t value);
    void onControlWrite(uint32_t value);
    uint32_t onControlRead();
    void onDataWrite(uint32_t value);
    uint32_t onDataRead();
    void noteAccess();

    tSimulatedBoard& board_;
    // Under the board's mutex.
    bool neverGrants_ = false;
    bool neverCompletes_ = false;
    bool held_ = false;
    bool done_ = false;
    uint32_t control_ = 0;
    uint32_t data_ = 0;
    unsigned withoutAgent_ = 0;
    std::map<tKey, uint32_t> far_;
    std::map<tKey, uint32_t> pinned_;
    std::vector<tOperation> operations_;
};

} // namespace nSim
