#pragma once
// The immediate digital primitive of one group of 32 lines: it keeps the
// group's output shadow and direction, refuses what the digital watchdog
// forbids, and hands every hardware access to the group's accessor. As a
// watchdog observer it learns which lines the watchdog holds and drives, and
// when it expires and is cleared.

#include "nQVDLK100/iImmedDigPrim.h"
#include "nQVVNT100/tGUID.h"
#include "platformLayer/iSync.h"
#include "qvrufp/dio/iStaticDigitalHardwareAccessor.h"
#include "qvrufp/vor3/dio/iVOR3WatchdogObserver.h"
#include "qvrufr/vor3/tDeviceIdentity.h"
#include "qvtraw/tReportSite.h"

#include <atomic>
#include <cstdint>

namespace nQVMERLP100 {

class tStaticDigitalPrimitiveDelegator : public nQVDLK100::iImmedDigPrim, public iVOR3WatchdogObserver {
public:
    // The accessor is not owned.
    tStaticDigitalPrimitiveDelegator(iStaticDigitalHardwareAccessor* accessor,
                                     const nQVMERLR100::tDeviceIdentity& identity, nQVTRAW100::tStatus2& status);
    ~tStaticDigitalPrimitiveDelegator() override;
    tStaticDigitalPrimitiveDelegator(const tStaticDigitalPrimitiveDelegator&) = delete;
    tStaticDigitalPrimitiveDelegator& operator=(const tStaticDigitalPrimitiveDelegator&) = delete;

    bool read(uint32_t mask, uint32_t* value, nQVTRAW100::tStatus2& status) override;
    bool write(uint32_t mask, uint32_t value, nQVTRAW100::tStatus2& status) override;
    void setDirection(uint32_t mask, int32_t mode, nQVTRAW100::tStatus2& status) override;

    // The group's power-up records (four ports), or the accessor's defaults
    // with a port count of 0.
    virtual void configure(const tDigitalPortRecord* records, uint32_t portCount, nQVTRAW100::tStatus2& status);

    void watchdogExpired(nQVTRAW100::tStatus2& status) override;
    void watchdogCleared(nQVTRAW100::tStatus2& status) override;
    void setWatchdogLines(uint32_t held, uint32_t driven, nQVTRAW100::tStatus2& status) override;

    // For tests and the session: the state a caller cannot read otherwise.
    uint32_t getInputMask() const { return inputMask_; }
    uint32_t getBarredLines() const { return barredLines_; }
    uint32_t getOutputShadow() const { return outputShadow_; }

private:
    void applyDirection(uint32_t mask, int32_t mode, nQVTRAW100::tStatus2& status);
    [[gnu::cold]] void refuse(int32_t code, const nQVTRAW100::tReportSite& site, nQVTRAW100::tStatus2& status) const;
    bool take(iSync* lock, nQVTRAW100::tStatus2& status);

    nQVVNT100::tGUID deviceGUID_;
    uint32_t inputMask_ = 0xFFFFFFFF;
    // Starts equal to the input mask: a clear before any direction was set
    // must bar nothing.
    uint32_t lastDirection_ = 0xFFFFFFFF;
    uint32_t barredLines_ = 0;
    uint32_t outputShadow_ = 0;
    uint32_t watchdogHeld_ = 0;
    uint32_t watchdogDriven_ = 0;
    // Stored at deferred level without a lock, read by callers' threads.
    std::atomic<uint32_t> expired_{0};
    iSync* writeLock_ = nullptr;
    iSync* readLock_ = nullptr;
    iStaticDigitalHardwareAccessor* accessor_;
};

} // namespace nQVMERLP100
