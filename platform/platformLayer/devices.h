#pragma once
// Platform devices: the board's device-tree node (its platform device), the
// bus device that maps its register window and registers its interrupt
// entries, and the interrupt-resolver base class of those entries.

#include <cstdint>

class iBusInterruptResolver {
public:
    // Primary entries run at interrupt level and claim the interrupt by
    // returning true; secondary entries then run at deferred level.
    virtual bool handleBusInterrupt(void* context) = 0;

protected:
    virtual ~iBusInterruptResolver() = default;
};

// What mapRegisterWindow returns: the first word is the window's kernel address.
struct tRegisterWindowMapping {
    void* kernelAddress;
    uint64_t size;
};

class iBusDevice {
public:
    virtual void* getRegisterResource(uint32_t space, uint32_t bar, uint32_t kind, int32_t* status) = 0;
    virtual tRegisterWindowMapping* mapRegisterWindow(uint32_t attributes, uint32_t bar, uint64_t offset,
                                                      uint64_t size, int32_t* error) = 0;
    virtual void unmapRegisterWindow(tRegisterWindowMapping** mapping, int32_t* error) = 0;
    virtual void* registerInterrupt(uint32_t priority, uint32_t value, iBusInterruptResolver* primary,
                                    iBusInterruptResolver* secondary, int32_t* status) = 0;
    // No entry runs once this returns; the handle is cleared.
    virtual void unregisterInterrupt(void** handle, uint32_t flags) = 0;

protected:
    virtual ~iBusDevice() = default;
};

class iPlatformDevice {
public:
    virtual uint32_t getDeviceFlags(uint32_t mask, uint32_t options) = 0;
    // Null when there is none; the status then carries the reason.
    virtual iBusDevice* acquireBusDevice(int32_t* status) = 0;
    virtual void releaseBusDevice(iBusDevice** busDevice, uint32_t flags) = 0;

protected:
    virtual ~iPlatformDevice() = default;
};

class iDeviceTreeNode : public iPlatformDevice {
public:
    static constexpr uint32_t kAttributePciDeviceId = 2;
    static constexpr uint32_t kAttributePciSubsystemId = 19;
    // Four-character code of attribute 2 that marks a simulated device: " sim".
    static constexpr uint32_t kSimulatedDeviceCode = 0x2073696D;

    virtual uint32_t getU32Attribute(uint32_t attribute, int32_t* status) = 0;
    virtual uint32_t getFourCharAttribute(uint32_t attribute, int32_t* status) = 0;
};

class iDeviceTree {
public:
    // Null when the platform has no device tree.
    static iDeviceTree* getDeviceTree();
    virtual iDeviceTreeNode* getNode(int32_t deviceNumber, int32_t* status) = 0;

protected:
    virtual ~iDeviceTree() = default;
};
