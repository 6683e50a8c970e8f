#pragma once
// The table of the boards this module serves, and the lookups that find a
// board's row from its key, its name or its device-tree node.

#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvtraw/statusCodes.h"

#include <cstdint>

namespace nQVMERLR100 {

using nQVTRAW100::kNoBoardRow;
// The PCI device ID both boards share; the subsystem ID tells them apart.
inline constexpr uint32_t kBoardPciDeviceId = 0xC4C4;

// Rows in table order ("PXIe-8823", "PCIe-8823"), then two nulls.
extern const tBoardDescriptor* const kBoardDescriptorTable[4];

uint32_t getBoardDescriptorCount();
const tBoardDescriptor* const* boardDescriptorsBegin();
const tBoardDescriptor* const* boardDescriptorsEnd();

// Null, with kNoBoardRow merged into *status, when no row matches; null and
// nothing else when *status already holds an error.
const tBoardDescriptor* findBoardDescriptor(uint32_t key, int32_t* status);
const tBoardDescriptor* findBoardDescriptorByName(const char* name, int32_t* status);
// The row of the board behind a device number. A missing device tree or node
// gives null without a report: the driver reports it.
const tBoardDescriptor* getBoardDescriptor(int32_t deviceNumber, int32_t* status);

} // namespace nQVMERLR100
