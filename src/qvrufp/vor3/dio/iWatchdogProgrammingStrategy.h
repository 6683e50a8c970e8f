/*
 * An abstract set of register steps through which the framework's watchdog operations reach one
 * board, each taking a status except the port count. The observer list holds raw pointers and owns
 * nothing, and the observer interface has a protected destructor, so observers cannot be deleted
 * through it.
 */
#pragma once
// How the framework's watchdog operations reach the registers of a board.

#include "nQVYSK000/tWatchdogExpirationState.h"
#include "qvrufp/vor3/dio/iVOR3WatchdogObserver.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>
#include <vector>

namespace nQVMERLP100 {

using tWatchdogObserverList = std::vector<iVOR3WatchdogObserver*>;

class iWatchdogProgrammingStrategy {
public:
    // The strategy itself can be deleted through this interface, unlike the observers it notifies.
    virtual ~iWatchdogProgrammingStrategy() = default;
    // Hands each observer the lines the watchdog holds and drives.
    virtual void notifyWatchdogLines(const nQVYSK000::tWatchdogExpirationState* records, uint32_t count,
                                     const tWatchdogObserverList* observers, const std::vector<uint32_t>* lineCounts,
                                     const tWatchdogObserverList* auxiliary, const tWatchdogObserverList* extra,
                                     nQVTRAW100::tStatus2& status) = 0;
    virtual void arm(bool alternate, nQVTRAW100::tStatus2& status) = 0;
    virtual void setTimeout(uint32_t value, nQVTRAW100::tStatus2& status) = 0;
    // records points to count expiration-state records, the same pair that notifyWatchdogLines
    // takes.
    virtual void setExpirationStates(const nQVYSK000::tWatchdogExpirationState* records, uint32_t count,
                                     nQVTRAW100::tStatus2& status) = 0;
    virtual void pet(nQVTRAW100::tStatus2& status) = 0;
    virtual void clearExpiration(nQVTRAW100::tStatus2& status) = 0;
    virtual void enable(uint32_t value, nQVTRAW100::tStatus2& status) = 0;
    virtual void disable(nQVTRAW100::tStatus2& status) = 0;
    virtual uint32_t getPortCount() = 0;
};

} // namespace nQVMERLP100
