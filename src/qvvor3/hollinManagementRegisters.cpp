/*
 * Carries out the management-route helpers with raw 32-bit accesses at byte offsets from the
 * bridge's base address. Every helper holds read agent 0 around its one operation. Each builds the
 * control word from the route, the register number and an operation code.
 */
#include "qvvor3/hollinManagementRegisters.h"

#include "nQVRSK/nQVRSK.h"
#include "platformLayer/timeServices.h"
#include "qvvor3/tHardwarePollingTimer.h"

namespace nQVVOR3100 {

namespace {

using nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;
using namespace nHollinManagement;

uint32_t read32(const tHollinBridgeRegisters* bridge, uint64_t offset)
{
    // Goes straight to memory at base plus offset; it takes no status and reports no failure.
    return nQVRSK100_memoryRead32(reinterpret_cast<const volatile void*>(bridge->base + offset));
}

void write32(const tHollinBridgeRegisters* bridge, uint64_t offset, uint32_t value)
{
    nQVRSK100_memoryWrite32(reinterpret_cast<volatile void*>(bridge->base + offset), value);
}

void yieldThread() { tThreadUtility::yield(nullptr, nullptr); }

uint32_t command(const tManagementRoute& route, uint32_t registerNumber, uint32_t operation)
{
    // Shifts bind tighter than OR, so a read of register 3 gives 0x03000002 ORed with the route
    // bits.
    return route.bits() | registerNumber << 24 | operation;
}

} // namespace

bool acquireReadAgent(tHollinBridgeRegisters* bridge, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return false;
    bool granted = false;
    {
        tHardwarePollingTimer timer(status);
        for (;;) {
            granted = (read32(bridge, kReadAgentMutex) & kGranted) != 0;
            // A grant seen on the same pass that times out still counts as held.
            if (granted || timer.isTimeout()) break;
            yieldThread();
        }
    }
    return granted;
}

void writeManagementRegister(const tManagementRoute& route, uint32_t registerNumber, uint32_t value,
                             tHollinBridgeRegisters* bridge, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return;
    const bool granted = acquireReadAgent(bridge, status);
    // The data register is written before the control word that carries the write operation.
    if (!status->isFatal()) {
        write32(bridge, kConfigData, value);
        write32(bridge, kConfigControl, command(route, registerNumber, kOperationWrite));
    }
    if (granted) write32(bridge, kReadAgentMutex, kRelease);
}

void pollManagementRegister(const tManagementRoute& route, uint32_t registerNumber, uint32_t mask,
                            tHollinBridgeRegisters* bridge, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return;
    tHardwarePollingTimer outer(status);
    for (;;) {
        const bool granted = acquireReadAgent(bridge, status);
        // The value starts as all ones and stays so when no read completed.
        uint32_t value = 0xFFFFFFFF;
        if (!status->isFatal()) {
            write32(bridge, kConfigControl, command(route, registerNumber, kOperationRead));
            {
                tHardwarePollingTimer inner(status);
                while ((read32(bridge, kConfigControl) & kDone) == 0 && !inner.isTimeout()) yieldThread();
            }
            // A read that never completed has no value to read.
            if (!status->isFatal()) value = read32(bridge, kConfigData);
        }
        // The agent is given back on each pass, so other users can take it between retries.
        if (granted) write32(bridge, kReadAgentMutex, kRelease);
        // The poll is done when the masked bits match 1. For example, value 0x5 with mask 0x1
        // gives (0x4 & 1) = 0, so it stops; value 0x4 gives 1 and another pass.
        if (status->isFatal() || ((value ^ 1) & mask) == 0 || outer.isTimeout()) return;
        yieldThread();
    }
}

} // namespace nQVVOR3100
