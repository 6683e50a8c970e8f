#pragma once
// The watchdog's side of a triggers routable: whether the watchdog expired,
// which of the controller's function lines it holds, and whether routes to
// the function lines are taken as done without writing (the bypass). The
// watchdog interrupt handler sets the first two at deferred interrupt level
// while the routing library routes on a thread of its own, so each is one
// atomic word.

#include "nQVVNT100/tGUID.h"
#include "qvrufp/vor3/dio/iVOR3WatchdogObserver.h"
#include "qvtraw/tStatus2.h"

#include <atomic>
#include <cstdint>

namespace nQVMERLR100 {

class tTriggersRoutableBase : public nQVMERLP100::iVOR3WatchdogObserver {
public:
    void watchdogExpired(nQVTRAW100::tStatus2& status) override;
    void watchdogCleared(nQVTRAW100::tStatus2& status) override;
    // held: bit i is function line i of this controller; driven is not kept.
    void setWatchdogLines(uint32_t held, uint32_t driven, nQVTRAW100::tStatus2& status) override;

    virtual ~tTriggersRoutableBase() = default;

    virtual void setBypass() { bypass_.store(1, std::memory_order_release); }
    virtual void clearBypass() { bypass_.store(0, std::memory_order_release); }
    // Whether a register address is one the bypass covers; none here.
    virtual bool handlesTerminal(uint32_t address) const;

    bool isWatchdogExpired() const { return expired_.load(std::memory_order_acquire) != 0; }
    uint32_t watchdogHeldLines() const { return heldLines_.load(std::memory_order_acquire); }
    bool isBypassSet() const { return bypass_.load(std::memory_order_acquire) != 0; }

protected:
    explicit tTriggersRoutableBase(const nQVVNT100::tGUID& device) : device_(device) {}

    const nQVVNT100::tGUID& device() const { return device_; }

private:
    nQVVNT100::tGUID device_;
    std::atomic<uint32_t> expired_{0};
    std::atomic<uint32_t> heldLines_{0};
    std::atomic<uint32_t> bypass_{0};
};

} // namespace nQVMERLR100
