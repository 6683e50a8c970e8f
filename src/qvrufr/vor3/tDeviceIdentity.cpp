/*
 * Fills the identity record in one call, storing the given pointers and number as they are and
 * deriving the simulated flag from the node's PCI device ID attribute.
 */
#include "qvrufr/vor3/tDeviceIdentity.h"

namespace nQVMERLR100 {

void tDeviceIdentity::initialize(const nQVVNT100::tGUID* deviceGUID, int32_t deviceNumber, iDeviceTreeNode* node,
                                 const tBoardDescriptor* descriptor, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    deviceGUID_ = deviceGUID;
    deviceNumber_ = deviceNumber;
    node_ = node;
    descriptor_ = descriptor;
    // With no node the code is 0, so the board counts as real; a failing read leaves its error in
    // the status code, and the flag still comes from the returned value.
    const uint32_t code =
        node != nullptr ? node->getFourCharAttribute(iDeviceTreeNode::kAttributePciDeviceId, &status.code) : 0;
    simulated_ = code == iDeviceTreeNode::kSimulatedDeviceCode ? 1 : 0;
    reserved_ = 0;
}

} // namespace nQVMERLR100
