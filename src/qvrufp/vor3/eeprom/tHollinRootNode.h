#pragma once
// Walks the bridge's EEPROM node list to find a node by its id. Made on the
// stack by its users; reads through the image, never the hardware directly.

#include "qvrufp/eeprom/iBaseEEPROM.h"
#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class tHollinRootNode {
public:
    tHollinRootNode(iBaseEEPROM* image, const nQVMERLR100::tBoardDescriptor* row, nQVTRAW100::tStatus2& status);
    virtual ~tHollinRootNode() = default;

    // The offset of the first node with the id; 0xFFFFFFFF on any failure.
    uint32_t findNode(uint16_t id, nQVTRAW100::tStatus2& status);
    // The first node's offset; 0xFFFFFFFF when the status is or becomes an error.
    uint32_t getListHead(nQVTRAW100::tStatus2& status);
    uint16_t readU16(uint32_t offset, nQVTRAW100::tStatus2& status);
    uint32_t readU32(uint32_t offset, nQVTRAW100::tStatus2& status);

private:
    iBaseEEPROM* image_;
    const nQVMERLR100::tBoardDescriptor* row_;
};

} // namespace nQVMERLP100
