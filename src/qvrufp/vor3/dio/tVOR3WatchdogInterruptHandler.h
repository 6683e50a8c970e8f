#pragma once
// The digital watchdog's interrupt: attached to the watchdog's source, it
// tells every watchdog observer (the three delegators, then the auxiliary and
// the extra observers, the trigger routables) that the watchdog expired and,
// on clearExpiration, that the expiry was cleared; it hands the expiration
// states to the strategy, which turns them into line masks for the observers.

#include "nQVYSK000/iWatchdogInterruptHandler.h"
#include "qvrufp/vor3/dio/iVOR3WatchdogInterruptHandler.h"
#include "qvrufp/vor3/dio/iWatchdogProgrammingStrategy.h"
#include "qvvor3/iPrimaryInterruptHandler.h"
#include "qvvor3/iSecondaryInterruptHandler.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"

#include <atomic>
#include <cstdint>

namespace nQVMERLP100 {

class tVOR3WatchdogPrimitive;

class tVOR3WatchdogInterruptHandler : public nQVYSK000::iWatchdogInterruptHandler,
                                      public nQVVOR3100::iPrimaryInterruptHandler,
                                      public nQVVOR3100::iSecondaryInterruptHandler,
                                      public iVOR3WatchdogInterruptHandler {
public:
    // The vectors belong to the DIO subsystem, which outlives the handler.
    // The dispatcher is the first controller's general interrupt dispatcher;
    // its source 0 is the watchdog.
    tVOR3WatchdogInterruptHandler(nQVVOR3100::tVOR3GeneralInterruptDispatcher* dispatcher,
                                  tVOR3WatchdogPrimitive* primitive,
                                  const tWatchdogObserverList* observers, const tLineCountList* lineCounts,
                                  iWatchdogProgrammingStrategy* strategy, nQVTRAW100::tStatus2& status);
    // When attached: disables the source, then takes the handler out (which
    // returns only once no dispatch can still call it).
    ~tVOR3WatchdogInterruptHandler() override;
    tVOR3WatchdogInterruptHandler(const tVOR3WatchdogInterruptHandler&) = delete;
    tVOR3WatchdogInterruptHandler& operator=(const tVOR3WatchdogInterruptHandler&) = delete;

    void attach(nQVTRAW100::tStatus2& status) override;
    void detach(nQVTRAW100::tStatus2& status) override;
    void enableInterrupt(nQVTRAW100::tStatus2& status) override;
    void disableInterrupt(nQVTRAW100::tStatus2& status) override;
    void setWatchdogLines(const nQVYSK000::tWatchdogExpirationState* records, uint32_t count,
                          nQVTRAW100::tStatus2& status) override;
    // Only while expired: the clear keys, then every observer told.
    void clearExpiration(nQVTRAW100::tStatus2& status) override;

    int32_t handlePrimaryInterrupt() override;
    int32_t handleSecondaryInterrupt() override;
    bool isExpired(nQVTRAW100::tStatus2& status) override;

    void setExtraObservers(const tWatchdogObserverList& observers, nQVTRAW100::tStatus2& status);
    void setAuxiliaryObservers(const tWatchdogObserverList& observers, nQVTRAW100::tStatus2& status);

private:
    static void copyObservers(const tWatchdogObserverList& from, tWatchdogObserverList& to,
                              nQVTRAW100::tStatus2& status);
    [[maybe_unused]] nQVVOR3100::tVOR3GeneralInterruptDispatcher* dispatcher_;
    nQVVOR3100::tVOR3GeneralInterruptDispatcher::tData* source_ = nullptr;
    tVOR3WatchdogPrimitive* primitive_;
    const tWatchdogObserverList* observers_;
    const tLineCountList* lineCounts_;
    tWatchdogObserverList auxiliary_;
    tWatchdogObserverList extra_;
    iWatchdogProgrammingStrategy* strategy_;
    // Stored at deferred level, read on callers' threads.
    std::atomic<uint32_t> expired_{0};
    uint32_t attached_ = 0;
};

} // namespace nQVMERLP100
