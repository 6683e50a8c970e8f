#pragma once
// Both controllers of a board as change detection sees them, each over its
// own register window: the digital-input block with its change-detection
// model, the trigger block's function-line input, the endpoint's status-push
// engine writing group copies to host memory, and source 0 of the digital-
// input interrupt dispatcher, which calls the attached handlers when the
// model raises an event while the source is enabled, then acknowledges it.
// Lines are toggled from any thread; register accesses are serialised by the
// rig's board lock, dispatches of one controller by its source lock.

#include "nQVRSK/registerWindow.h"
#include "qvrufp/vor3/dio/iChangeDetectionInterruptSource.h"
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"
#include "qvvor3/tDI.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "qvvor3/tStatusPushMemoryManager.h"
#include "qvvor3/tTriggers.h"
#include "qvvor3/tVOR3DIHelper.h"
#include "qvvor3/tVOR3PageList.h"
#include "qvvor3/tVorEndpointRegMap.h"
#include "deviceMemoryWrite.h"
#include "tChangeDetectionModel.h"
#include "tStatusPushEngineModel.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace nTestRig {

// The engine's copy into host memory is the device's DMA, outside the
// program's memory model: readers take no lock and rely on the header and
// trailer to find a torn copy, which the thread sanitizer cannot know.
inline void deviceWrite(uint64_t address, uint32_t value)
{
    nSim::deviceMemoryWrite(reinterpret_cast<void*>(address), &value, sizeof value);
}

class tChangeDetectionController;

// Source 0 of one controller's digital-input dispatcher.
class tFakeChangeDetectionSource final : public nQVMERLP100::iChangeDetectionInterruptSource {
public:
    explicit tFakeChangeDetectionSource(tChangeDetectionController& owner) : owner_(owner) {}

    void exchangeHandlers(nQVVOR3100::iPrimaryInterruptHandler* primary,
                          nQVVOR3100::iSecondaryInterruptHandler* secondary) override
    {
        const bool out = primary_.exchange(primary) != nullptr;
        secondary_.exchange(secondary);
        if (out) std::lock_guard<std::mutex> barrier(dispatchLock_);
    }
    void enable(bool on, nQVTRAW100::tStatus2* status) override
    {
        if (status != nullptr && status->isFatal()) return;
        enabled_.store(on);
        (on ? enables : disables).fetch_add(1);
    }
    void acknowledge(nQVTRAW100::tStatus2& status) override;

    // Serves the source once, as a dispatch would, when it is enabled.
    bool dispatch()
    {
        std::lock_guard<std::mutex> guard(dispatchLock_);
        if (!enabled_.load()) return false;
        if (auto* primary = primary_.load()) primary->handlePrimaryInterrupt();
        if (auto* secondary = secondary_.load()) secondary->handleSecondaryInterrupt();
        nQVTRAW100::tStatus2 local;
        acknowledge(local);
        return true;
    }
    // A dispatch even when disabled: a stale record served again.
    void dispatchStale()
    {
        std::lock_guard<std::mutex> guard(dispatchLock_);
        if (auto* secondary = secondary_.load()) secondary->handleSecondaryInterrupt();
    }

    bool enabled() const { return enabled_.load(); }
    bool attached() const { return primary_.load() != nullptr; }
    std::atomic<unsigned> enables{0};
    std::atomic<unsigned> disables{0};
    std::atomic<unsigned> acknowledges{0};

private:
    tChangeDetectionController& owner_;
    std::atomic<nQVVOR3100::iPrimaryInterruptHandler*> primary_{nullptr};
    std::atomic<nQVVOR3100::iSecondaryInterruptHandler*> secondary_{nullptr};
    std::atomic<bool> enabled_{false};
    std::mutex dispatchLock_;
};

// One controller: its window, models, maps, helper and status-push memory.
class tChangeDetectionController final : public nStandIn::iRegisterWindowDevice {
public:
    static constexpr uint64_t kWindowSize = 0x3000;
    static constexpr uint32_t kDIBlock = 0x530;
    static constexpr uint32_t kFunctionLinesInput = 0xE0;

    explicit tChangeDetectionController(nQVTRAW100::tStatus2& status)
        : memory_(kWindowSize / 8, 0),
          engine([this](uint32_t offset, unsigned) { return readLocked(offset); },
                 [](uint64_t address, uint32_t value) { deviceWrite(address, value); }),
          source(*this)
    {
        nStandIn::registerWindow(memory_.data(), kWindowSize, this);
        const uint64_t base = reinterpret_cast<uint64_t>(memory_.data());
        diAccessor = std::make_unique<nQVVOR3100::tHollinVOR3BusAccessor>(base + kDIBlock, 0x100, 0x4, status);
        triggersAccessor = std::make_unique<nQVVOR3100::tHollinVOR3BusAccessor>(base, 0x500, 0, status);
        endpointAccessor = std::make_unique<nQVVOR3100::tHollinVOR3BusAccessor>(base, kWindowSize, 0x2200, status);
        di = std::make_unique<nQVVOR3100::tDI>(diAccessor.get(), &status);
        triggers = std::make_unique<nQVVOR3100::tTriggers>(triggersAccessor.get(), &status);
        endpoint = std::make_unique<nQVVOR3100::tVorEndpointRegMap>(endpointAccessor.get(), &status);
        manager = std::make_unique<nQVVOR3100::tStatusPushMemoryManager>(false, endpoint.get(), status);
        if (status.isFatal()) return;
        pushMemory.allocate(manager->getSize(), false, status, 0);
        manager->setMemory(&pushMemory, status);
        helper = std::make_unique<nQVVOR3100::tVOR3DIHelper>(nQVVOR3100::tVOR3DIHelper{di.get(), {&di->timer(), 0, 0}});
    }
    ~tChangeDetectionController() override
    {
        manager.reset();
        nStandIn::unregisterWindow(memory_.data());
    }

    uint32_t readRegister(uint64_t offset, unsigned) override { return readLocked(static_cast<uint32_t>(offset)); }
    void writeRegister(uint64_t offset, unsigned widthBits, uint32_t value) override
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        const auto at = static_cast<uint32_t>(offset);
        writes.emplace_back(at, value);
        if (nSim::tChangeDetectionModel::handlesWrite(at)) changeDetection.writeRegister(at, value);
        else if (nSim::tStatusPushEngineModel::handles(at)) engine.writeRegister(at, widthBits, value);
    }

    // New line levels; an event pushes group 6 and is dispatched.
    bool setLines(uint32_t portLines, uint16_t functionLines)
    {
        bool event = false;
        {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            event = changeDetection.setLines(portLines, functionLines);
            if (event) engine.push();
        }
        if (event) source.dispatch();
        return event;
    }
    bool togglePortLine(unsigned line)
    {
        uint32_t port = 0;
        uint16_t function = 0;
        withLock([&] {
            port = changeDetection.portLines();
            function = changeDetection.functionLines();
        });
        return setLines(port ^ (1u << line), function);
    }
    // A copy of group 6 without an event (the engine's own push).
    void pushAgain()
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        engine.push();
    }
    void withLock(const std::function<void()>& action)
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        action();
    }
    std::vector<std::pair<uint32_t, uint32_t>> writesTo(uint32_t offset)
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        std::vector<std::pair<uint32_t, uint32_t>> found;
        for (const auto& write : writes) {
            if (write.first == offset) found.push_back(write);
        }
        return found;
    }

    std::unique_ptr<nQVVOR3100::tHollinVOR3BusAccessor> diAccessor, triggersAccessor, endpointAccessor;
    std::unique_ptr<nQVVOR3100::tDI> di;
    std::unique_ptr<nQVVOR3100::tTriggers> triggers;
    std::unique_ptr<nQVVOR3100::tVorEndpointRegMap> endpoint;
    std::unique_ptr<nQVVOR3100::tStatusPushMemoryManager> manager;
    std::unique_ptr<nQVVOR3100::tVOR3DIHelper> helper;
    nQVVOR3100::tVOR3PageList pushMemory;

private:
    uint32_t readLocked(uint32_t at)
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (nSim::tChangeDetectionModel::handlesRead(at)) return changeDetection.readRegister(at);
        if (nSim::tStatusPushEngineModel::handles(at)) return engine.readRegister(at, 32);
        if (at == kDIBlock) return changeDetection.portLines();
        if (at == kFunctionLinesInput) return changeDetection.functionLines();
        return 0;
    }

    std::recursive_mutex lock_;
    std::vector<uint64_t> memory_;

public:
    nSim::tChangeDetectionModel changeDetection;
    nSim::tStatusPushEngineModel engine;
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    tFakeChangeDetectionSource source;
};

inline void tFakeChangeDetectionSource::acknowledge(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    acknowledges.fetch_add(1);
    owner_.writeRegister(nSim::tChangeDetectionModel::kInterrupt, 32, 1);
}

// Both controllers and a primitive over them.
struct tChangeDetectionBoard {
    explicit tChangeDetectionBoard(nQVTRAW100::tStatus2& status) : chip0(status), chip1(status)
    {
        primitive = std::make_unique<nQVMERLP100::tPCIe8823ChangeDetectionPrimitive>(
            chip0.helper.get(), chip1.helper.get(), chip0.triggers.get(), chip1.triggers.get(), &chip0.source,
            &chip1.source, chip0.manager.get(), chip1.manager.get(), status);
    }
    ~tChangeDetectionBoard() { primitive.reset(); }

    tChangeDetectionController& chip(unsigned index) { return index == 0 ? chip0 : chip1; }

    tChangeDetectionController chip0;
    tChangeDetectionController chip1;
    std::unique_ptr<nQVMERLP100::tPCIe8823ChangeDetectionPrimitive> primitive;
};

} // namespace nTestRig
