#pragma once
// The byte layout of the board EEPROM: list head, node header, the keys of
// the device-specific node. Every multi-byte number is stored least
// significant byte first.

#include "qvrufr/vor3/tBoardDescriptor.h"

#include <cstdint>

namespace nQVMERLP100 {

// List head.
inline constexpr uint32_t kSelectorOffsetOffset = 12;
inline constexpr uint32_t kListHeadOffset0 = 16;
inline constexpr uint32_t kListHeadOffset1 = 20;

// Node header: link word then node id.
inline constexpr uint32_t kNodeHeaderSize = 4;
inline constexpr uint16_t kLinkTypeMask = 0x0003;
inline constexpr uint16_t kLinkValueMask = 0xFFFC;
inline constexpr uint16_t kLinkAbsolute = 0;
inline constexpr uint16_t kLinkRelative = 2;

inline constexpr uint16_t kDeviceSpecificNodeId = 1;
// Boards of this variant keep the device-specific node at a fixed offset.
inline constexpr uint32_t kFixedNodeVariant = 4;
inline constexpr uint32_t kFixedNodeOffset = 4;

// Keys of the device-specific node.
inline constexpr uint16_t kKeyKeptValue = 2;
inline constexpr uint16_t kKeyPowerupPorts0To3 = 16;
inline constexpr uint16_t kKeyPowerupPorts4To5 = 17;
inline constexpr uint16_t kKeyLevelsPorts0To5 = 18;
inline constexpr uint16_t kKeyPowerupPorts8To11 = 32;
inline constexpr uint16_t kKeyPowerupPorts6To7 = 33;
inline constexpr uint16_t kKeyLevelsPorts6To11 = 34;
inline constexpr uint16_t kKeyRegion1 = 64;
inline constexpr uint16_t kKeyRegion0 = 66;
inline constexpr uint16_t kKeyRegion2 = 68;
// What a lookup of an absent key gives.
inline constexpr uint32_t kMissingKeyValue = 0xFFFF;

// A region whose size word reads this was never programmed.
inline constexpr uint32_t kUnprogrammedRegionSize = 0xFFFF;

// Where an offset walk or lookup found nothing.
inline constexpr uint32_t kNoNode = 0xFFFFFFFF;

// The EEPROM size every bound is checked against: 0 for a row without an
// EEPROM, which refuses every offset.
inline uint32_t eepromSizeOf(const nQVMERLR100::tBoardDescriptor* row)
{
    return row != nullptr && row->eepromDescriptor != nullptr ? row->eepromDescriptor->size : 0;
}

inline uint32_t variantOf(const nQVMERLR100::tBoardDescriptor* row)
{
    return row != nullptr && row->variantDescriptor != nullptr ? row->variantDescriptor->variantCode : 0;
}

// Codes of the EEPROM layout.
inline constexpr int32_t kCorruptDeviceSpecificNode = -200152;
inline constexpr int32_t kOlderNodeFormat = -224600;

} // namespace nQVMERLP100
