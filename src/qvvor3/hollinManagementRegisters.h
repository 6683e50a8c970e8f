#pragma once
// Writes and polls of registers at the far end of a management route, made
// through read agent 0 and the configuration registers of the bridge's BIM
// block, addressed directly in the bridge's register window. The agent's
// mutex serialises such accesses in hardware; each helper takes it, does its
// one operation and gives it back. Waits yield the thread and are limited by
// the hardware polling timer (-50152).
//
// Each returns at once when the status holds an error. A helper whose agent
// was not granted in time writes nothing and does not release the agent,
// which may belong to someone else; an agent that was granted is always given
// back, also when a later step fails.

#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tManagementRoute.h"

#include <cstdint>

namespace nQVVOR3100 {

namespace nHollinManagement {
inline constexpr uint64_t kConfigControl = 0x688;
inline constexpr uint64_t kConfigData = 0x68C;
inline constexpr uint64_t kReadAgentMutex = 0x740;   // read agent 0
inline constexpr uint32_t kOperationWrite = 0x1;
inline constexpr uint32_t kOperationRead = 0x2;
inline constexpr uint32_t kDone = 0x4;
inline constexpr uint32_t kGranted = 0x1;
inline constexpr uint32_t kRelease = 0x2;
} // namespace nHollinManagement

// Polls the mutex of read agent 0 until it reads as granted. Answers whether
// the last read showed the grant (the agent is then held, even when the
// timer reported a time-out at its final check).
bool acquireReadAgent(nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridge, nQVTRAW100::tStatus2* status);

void writeManagementRegister(const tManagementRoute& route, uint32_t registerNumber, uint32_t value,
                             nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridge, nQVTRAW100::tStatus2* status);

// Reads the far register until the bits under mask equal those of 1.
void pollManagementRegister(const tManagementRoute& route, uint32_t registerNumber, uint32_t mask,
                            nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridge, nQVTRAW100::tStatus2* status);

} // namespace nQVVOR3100
