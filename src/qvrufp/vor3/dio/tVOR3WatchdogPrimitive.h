#pragma once
// The framework's digital watchdog primitive: every operation forwarded to
// the board's programming strategy; the enable value and the running state
// kept under a lock of their own.

#include "nQVYSK000/iWatchdogPrim.h"
#include "nQVYSK000/tWatchdogExpirationState.h"
#include "platformLayer/iSync.h"
#include "qvrufp/vor3/dio/iVOR3WatchdogInterruptHandler.h"
#include "qvrufp/vor3/dio/iWatchdogProgrammingStrategy.h"

#include <cstdint>

namespace nQVMERLP100 {

class tVOR3WatchdogPrimitive : public nQVYSK000::iWatchdogPrim {
public:
    // The strategy is not owned.
    tVOR3WatchdogPrimitive(iWatchdogProgrammingStrategy* strategy, nQVTRAW100::tStatus2& status);
    // Clears any expiry on the hardware.
    ~tVOR3WatchdogPrimitive() override;
    tVOR3WatchdogPrimitive(const tVOR3WatchdogPrimitive&) = delete;
    tVOR3WatchdogPrimitive& operator=(const tVOR3WatchdogPrimitive&) = delete;

    // Nothing while the watchdog is expired.
    void arm(bool alternate, nQVTRAW100::tStatus2& status) override;
    void setTimeout(uint32_t value, nQVTRAW100::tStatus2& status) override;
    void setExpirationStates(const nQVYSK000::tWatchdogExpirationState* records, uint32_t count,
                             nQVTRAW100::tStatus2& status) override;
    void pet(nQVTRAW100::tStatus2& status) override;
    // The keys only: the handler's clearExpiration also tells the observers.
    void clearExpiration(nQVTRAW100::tStatus2& status) override;
    bool isExpired(nQVTRAW100::tStatus2& status) override;
    void setEnableValue(uint32_t value, nQVTRAW100::tStatus2& status) override;
    void start(nQVTRAW100::tStatus2& status) override;
    void stop(nQVTRAW100::tStatus2& status) override;
    void resetExpirationStates(nQVTRAW100::tStatus2& status) override;

    void setHandler(iVOR3WatchdogInterruptHandler* handler) { handler_ = handler; }
    // Once, after the handler was set: arm with the plain key, stop, clear,
    // and every port's expiration state zero.
    void initialize(nQVTRAW100::tStatus2& status);

private:
    bool take(nQVTRAW100::tStatus2& status);
    bool hasStrategy(nQVTRAW100::tStatus2& status) const;

    iWatchdogProgrammingStrategy* strategy_;
    uint32_t enableValue_ = 0xFFFFFFFF;
    iSync* lock_ = nullptr;
    uint32_t running_ = 0;
    iVOR3WatchdogInterruptHandler* handler_ = nullptr;
};

} // namespace nQVMERLP100
