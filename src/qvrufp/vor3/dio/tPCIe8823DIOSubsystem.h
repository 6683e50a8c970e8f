#pragma once
// Everything that serves the board's 96 static digital lines: three groups of
// 32 lines, each a hardware accessor with its delegator (group 0: the first
// controller's port lines; group 1: the function lines, the first
// controller's as bits 0-15 and the second's as bits 16-31; group 2: the
// second controller's port lines), and the digital watchdog: its programming
// strategy, primitive and interrupt handler.

#include "qvrufp/dio/iStaticDigitalHardwareAccessor.h"
#include "qvrufp/dio/tStaticDigitalPrimitiveDelegator.h"
#include "qvrufp/vor3/dio/iVOR3DIOBlockSource.h"
#include "qvrufp/vor3/dio/tHollinVOR3BusDIOBlocks.h"
#include "qvrufp/vor3/dio/iWatchdogProgrammingStrategy.h"
#include "qvrufp/vor3/dio/tPCIe8823WatchdogProgrammingStrategy.h"
#include "qvrufp/vor3/dio/tVOR3WatchdogInterruptHandler.h"
#include "qvrufp/vor3/dio/tVOR3WatchdogPrimitive.h"
#include "qvrufr/vor3/tDeviceIdentity.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nQVMERLP100 {

class iMerlowDIOSubsystem {
public:
    virtual ~iMerlowDIOSubsystem() = default;
    virtual const std::vector<tStaticDigitalPrimitiveDelegator*>& getDelegators() = 0;
    virtual tVOR3WatchdogPrimitive* getWatchdogPrimitive() = 0;
    virtual tVOR3WatchdogInterruptHandler* getWatchdogInterruptHandler() = 0;
    virtual void setExtraWatchdogObservers(const tWatchdogObserverList& observers, nQVTRAW100::tStatus2& status) = 0;
};

class tPCIe8823DIOSubsystem final : public iMerlowDIOSubsystem {
public:
    static constexpr uint32_t kGroupLines = 32;

    // generalDispatcher: the first controller's, whose source 0 is the
    // watchdog. A bus without controllers builds nothing and reports nothing.
    tPCIe8823DIOSubsystem(nQVVOR3100::tVOR3GeneralInterruptDispatcher* generalDispatcher, iVOR3DIOBlockSource* bus,
                          const nQVMERLR100::tDeviceIdentity& identity, nQVTRAW100::tStatus2& status);
    // Over the bus object's blocks; the bus is not owned.
    tPCIe8823DIOSubsystem(nQVVOR3100::tVOR3GeneralInterruptDispatcher* generalDispatcher,
                          nQVVOR3100::tHollinVOR3Bus* bus, const nQVMERLR100::tDeviceIdentity& identity,
                          nQVTRAW100::tStatus2& status);
    ~tPCIe8823DIOSubsystem() override;
    tPCIe8823DIOSubsystem(const tPCIe8823DIOSubsystem&) = delete;
    tPCIe8823DIOSubsystem& operator=(const tPCIe8823DIOSubsystem&) = delete;

    const std::vector<tStaticDigitalPrimitiveDelegator*>& getDelegators() override { return delegators_; }
    tVOR3WatchdogPrimitive* getWatchdogPrimitive() override { return watchdogPrimitive_; }
    tVOR3WatchdogInterruptHandler* getWatchdogInterruptHandler() override { return watchdogHandler_; }
    void setExtraWatchdogObservers(const tWatchdogObserverList& observers, nQVTRAW100::tStatus2& status) override;

private:
    void build(nQVVOR3100::tVOR3GeneralInterruptDispatcher* generalDispatcher, iVOR3DIOBlockSource* bus,
               const nQVMERLR100::tDeviceIdentity& identity, nQVTRAW100::tStatus2& status);

    std::unique_ptr<tHollinVOR3BusDIOBlocks> busBlocks_;
    iStaticDigitalHardwareAccessor* accessor0_ = nullptr;
    iStaticDigitalHardwareAccessor* accessor1_ = nullptr;
    iStaticDigitalHardwareAccessor* accessor2_ = nullptr;
    std::vector<tStaticDigitalPrimitiveDelegator*> delegators_;
    tWatchdogObserverList observers_;
    std::vector<uint32_t> lineCounts_;
    tVOR3WatchdogInterruptHandler* watchdogHandler_ = nullptr;
    tVOR3WatchdogPrimitive* watchdogPrimitive_ = nullptr;
    tPCIe8823WatchdogProgrammingStrategy* watchdogStrategy_ = nullptr;
    iVOR3DIOBlockSource* bus_ = nullptr;
    std::vector<nQVVOR3100::tBrdServices*> boardServices_;
    std::vector<nQVVOR3100::tDO*> digitalOutputs_;
    std::vector<nQVVOR3100::tTriggers*> triggers_;
};

} // namespace nQVMERLP100
