#pragma once
// The stand-in device tree and bus device. A board model (the simulated
// board) plugs in behind a node as its backend.

#include "platformLayer/devices.h"

#include <cstdint>
#include <mutex>

namespace nStandIn {

class iBoardBackend {
public:
    virtual ~iBoardBackend() = default;
    virtual void* windowMemory() = 0;
    virtual uint64_t windowSize() = 0;
    virtual uint32_t deviceFlags() = 0;
};

class tBusDevice final : public iBusDevice {
public:
    explicit tBusDevice(iBoardBackend* backend) : backend_(backend) {}

    void* getRegisterResource(uint32_t space, uint32_t bar, uint32_t kind, int32_t* status) override;
    tRegisterWindowMapping* mapRegisterWindow(uint32_t attributes, uint32_t bar, uint64_t offset, uint64_t size,
                                              int32_t* error) override;
    void unmapRegisterWindow(tRegisterWindowMapping** mapping, int32_t* error) override;
    void* registerInterrupt(uint32_t priority, uint32_t value, iBusInterruptResolver* primary,
                            iBusInterruptResolver* secondary, int32_t* status) override;
    void unregisterInterrupt(void** handle, uint32_t flags) override;

    // The board raises its interrupt: the primary entry, then, when it
    // claimed the interrupt, the secondary entry. Returns whether it was claimed.
    bool raiseInterrupt();
    bool interruptRegistered() const;
    unsigned mappedWindows() const;

    ~tBusDevice() override = default;

private:
    iBoardBackend* backend_;
    mutable std::mutex mutex_;   // no entry runs after unregistration
    iBusInterruptResolver* primary_ = nullptr;
    iBusInterruptResolver* secondary_ = nullptr;
    unsigned mappings_ = 0;
    unsigned registrations_ = 0;
};

class tDeviceNode final : public iDeviceTreeNode {
public:
    tDeviceNode(uint32_t pciDeviceId, uint32_t pciSubsystemId, bool simulated, iBoardBackend* backend);
    ~tDeviceNode() override;

    uint32_t getDeviceFlags(uint32_t mask, uint32_t options) override;
    iBusDevice* acquireBusDevice(int32_t* status) override;
    void releaseBusDevice(iBusDevice** busDevice, uint32_t flags) override;
    uint32_t getU32Attribute(uint32_t attribute, int32_t* status) override;
    uint32_t getFourCharAttribute(uint32_t attribute, int32_t* status) override;

    tBusDevice& busDevice() { return bus_; }
    unsigned busDevicesHeld() const { return held_; }

private:
    uint32_t deviceId_;
    uint32_t subsystemId_;
    bool simulated_;
    iBoardBackend* backend_;
    tBusDevice bus_;
    unsigned held_ = 0;
};

// Nodes are looked up by device number. The tree does not own them.
void addDeviceNode(int32_t deviceNumber, tDeviceNode* node);
void removeDeviceNode(int32_t deviceNumber);
void setDeviceTreePresent(bool present);

} // namespace nStandIn
