#pragma once
// The driver's record of who its board is: the device's GUID, its device
// number and device-tree node, whether the node marks it simulated, and its
// row in the board table.

#include "nQVVNT100/tGUID.h"
#include "platformLayer/devices.h"
#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLR100 {

class tDeviceIdentity {
public:
    // Nothing when the status holds an error.
    void initialize(const nQVVNT100::tGUID* deviceGUID, int32_t deviceNumber, iDeviceTreeNode* node,
                    const tBoardDescriptor* descriptor, nQVTRAW100::tStatus2& status);

    const nQVVNT100::tGUID* getDeviceGUID() const { return deviceGUID_; }
    int32_t getDeviceNumber() const { return deviceNumber_; }
    iDeviceTreeNode* getNode() const { return node_; }
    uint32_t isSimulated() const { return simulated_; }
    const tBoardDescriptor* getBoardDescriptor() const { return descriptor_; }

private:
    const nQVVNT100::tGUID* deviceGUID_ = nullptr;
    int32_t deviceNumber_ = -1;
    iDeviceTreeNode* node_ = nullptr;
    uint32_t simulated_ = 0;
    const tBoardDescriptor* descriptor_ = nullptr;
    uint32_t reserved_ = 0;
};

} // namespace nQVMERLR100
