/*
 * Keeps a process-wide map from device number to device node, and implements each node and its bus
 * device over an iBoardBackend. A node hands out its one embedded tBusDevice through
 * acquireBusDevice. The bus device maps windows of the backend's memory and stores the primary and
 * secondary interrupt entries that raiseInterrupt calls. Calls are logged with record and can be
 * made to fail through shouldFail. Each hand-out is counted with handedOut and each give-back with
 * givenBack, so held counts return to their start only when every acquire is paired with its
 * release.
 */
#include "platformLayer/deviceTree.h"

#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <atomic>
#include <map>

namespace nStandIn {

namespace {

class tDeviceTree final : public iDeviceTree {
public:
    // Returns null for a device number never added or already removed; status is left untouched
    // either way.
    iDeviceTreeNode* getNode(int32_t deviceNumber, int32_t* status) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        auto found = nodes.find(deviceNumber);
        return found == nodes.end() ? nullptr : found->second;
    }
    std::mutex mutex;
    // Nodes are borrowed: removal erases the entry without deleting the node.
    std::map<int32_t, tDeviceNode*> nodes;
    // Read by getDeviceTree on every call; it starts true, so the tree exists until a caller turns
    // it off.
    std::atomic<bool> present{true};
};

tDeviceTree& tree()
{
    // Built once on first use and never deleted, so the tree stays usable during static
    // destruction.
    static tDeviceTree* instance = [] {
        tInternalScope internal;
        return new tDeviceTree;
    }();
    return *instance;
}

} // namespace

void addDeviceNode(int32_t deviceNumber, tDeviceNode* node)
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(tree().mutex);
    // A second add for the same number replaces the earlier node.
    tree().nodes[deviceNumber] = node;
}

void removeDeviceNode(int32_t deviceNumber)
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(tree().mutex);
    // Erasing a number that is not present does nothing.
    tree().nodes.erase(deviceNumber);
}

void setDeviceTreePresent(bool present) { tree().present = present; }

void* tBusDevice::getRegisterResource(uint32_t, uint32_t, uint32_t, int32_t* status)
{
    // A resource the platform cannot give is null; the platform leaves no code for it.
    if (shouldFail(tFailKind::registerResource)) return nullptr;
    // The arguments are not used, and without a backend there is no window memory, so the resource
    // is null as well.
    return backend_ != nullptr ? backend_->windowMemory() : nullptr;
}

tRegisterWindowMapping* tBusDevice::mapRegisterWindow(uint32_t attributes, uint32_t bar, uint64_t offset,
                                                      uint64_t size, int32_t* error)
{
    record("iBusDevice::mapRegisterWindow", {attributes, bar, offset, size}, this);
    // Rejects a window that runs past the backend's window: offset 0x100 with size 0x200 fails on
    // a 0x200-byte window, since 0x300 > 0x200. The code is written only over a non-negative
    // status, so an earlier error stays.
    if (shouldFail(tFailKind::registerMapping) || backend_ == nullptr || offset + size > backend_->windowSize()) {
        if (error != nullptr && *error >= 0) *error = -52000;
        return nullptr;
    }
    tInternalScope internal;
    // The mapping points straight into backend memory at offset and holds no copy;
    // unmapRegisterWindow deletes only this descriptor.
    auto* mapping = new tRegisterWindowMapping{static_cast<unsigned char*>(backend_->windowMemory()) + offset, size};
    std::lock_guard<std::mutex> guard(mutex_);
    ++mappings_;
    handedOut(tHeldKind::registerMappings);
    return mapping;
}

void tBusDevice::unmapRegisterWindow(tRegisterWindowMapping** mapping, int32_t*)
{
    // A null pointer or an already cleared mapping is ignored, so a second unmap leaves the counts
    // as they are.
    if (mapping == nullptr || *mapping == nullptr) return;
    record("iBusDevice::unmapRegisterWindow", {}, this);
    tInternalScope internal;
    delete *mapping;
    *mapping = nullptr;
    std::lock_guard<std::mutex> guard(mutex_);
    --mappings_;
    givenBack(tHeldKind::registerMappings);
}

void* tBusDevice::registerInterrupt(uint32_t priority, uint32_t value, iBusInterruptResolver* primary,
                                    iBusInterruptResolver* secondary, int32_t* status)
{
    record("iBusDevice::registerInterrupt", {priority, value}, this);
    if (shouldFail(tFailKind::interruptRegistration)) {
        if (status != nullptr && *status >= 0) *status = -52000;
        return nullptr;
    }
    // Only one pair of entries is held: a second registration replaces the first pair, while
    // registrations_ counts both.
    std::lock_guard<std::mutex> guard(mutex_);
    primary_ = primary;
    secondary_ = secondary;
    ++registrations_;
    handedOut(tHeldKind::interruptRegistrations);
    // The handle is the bus device itself; unregisterInterrupt only checks that it is non-null.
    return this;
}

void tBusDevice::unregisterInterrupt(void** handle, uint32_t)
{
    if (handle == nullptr || *handle == nullptr) return;
    record("iBusDevice::unregisterInterrupt", {}, this);
    std::lock_guard<std::mutex> guard(mutex_);
    // The entries are cleared under the mutex that raiseInterrupt holds while calling them, so no
    // entry runs once this returns.
    primary_ = nullptr;
    secondary_ = nullptr;
    --registrations_;
    givenBack(tHeldKind::interruptRegistrations);
    *handle = nullptr;
}

bool tBusDevice::raiseInterrupt()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (primary_ == nullptr) return false;
    // The secondary entry runs only when the primary claims the interrupt; an unclaimed interrupt
    // returns false even when a secondary is set.
    if (!primary_->handleBusInterrupt(nullptr)) return false;
    if (secondary_ != nullptr) secondary_->handleBusInterrupt(nullptr);
    return true;
}

bool tBusDevice::interruptRegistered() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return primary_ != nullptr;
}

unsigned tBusDevice::mappedWindows() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return mappings_;
}

// bus_ is built over the same backend as the node, so the node and its bus device see one board.
tDeviceNode::tDeviceNode(uint32_t pciDeviceId, uint32_t pciSubsystemId, bool simulated, iBoardBackend* backend)
    : deviceId_(pciDeviceId), subsystemId_(pciSubsystemId), simulated_(simulated), backend_(backend), bus_(backend)
{
}

tDeviceNode::~tDeviceNode() = default;

uint32_t tDeviceNode::getDeviceFlags(uint32_t mask, uint32_t)
{
    // mask and options are not used: the backend's flags come back whole, or 0 without a backend.
    return backend_ != nullptr ? backend_->deviceFlags() : 0;
}

iBusDevice* tDeviceNode::acquireBusDevice(int32_t* status)
{
    record("iPlatformDevice::acquireBusDevice", {}, this);
    // Without a backend there is no bus device to give, so the call fails with -50300 written over
    // a non-negative status.
    if (shouldFail(tFailKind::busDevice) || backend_ == nullptr) {
        if (status != nullptr && *status >= 0) *status = -50300;
        return nullptr;
    }
    // Every acquire returns the same embedded bus_; held_ counts the acquires not yet released.
    ++held_;
    handedOut(tHeldKind::busDevices);
    return &bus_;
}

void tDeviceNode::releaseBusDevice(iBusDevice** busDevice, uint32_t)
{
    if (busDevice == nullptr || *busDevice == nullptr) return;
    record("iPlatformDevice::releaseBusDevice", {}, this);
    --held_;
    givenBack(tHeldKind::busDevices);
    *busDevice = nullptr;
}

uint32_t tDeviceNode::getU32Attribute(uint32_t attribute, int32_t*)
{
    if (attribute == kAttributePciDeviceId) return deviceId_;
    if (attribute == kAttributePciSubsystemId) return subsystemId_;
    // Any other attribute reads as 0 without touching status.
    return 0;
}

uint32_t tDeviceNode::getFourCharAttribute(uint32_t attribute, int32_t*)
{
    // Only kAttributePciDeviceId on a node built with simulated set yields kSimulatedDeviceCode;
    // every other case is 0.
    return attribute == kAttributePciDeviceId && simulated_ ? kSimulatedDeviceCode : 0;
}

} // namespace nStandIn

iDeviceTree* iDeviceTree::getDeviceTree()
{
    // present is checked on each call, so a caller that got null sees the tree again once it is
    // turned back on.
    return nStandIn::tree().present ? &nStandIn::tree() : nullptr;
}
