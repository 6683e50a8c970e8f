#pragma once
// The constant data that goes with the board's two compressed topography
// tables: the value blocks handed to the table builders beside each stream,
// the terminal-set table, the version tag, and the trigger-bus name list the
// driver hands the registrar.

#include "platformLayer/tSSVersion.h"

#include <cstddef>
#include <cstdint>

namespace nQVMERLR100 {

// Passed to both table builders and set on the device node.
inline constexpr uint32_t kTopographyVersion = 0x01004012;

inline constexpr std::size_t kTopographyBlock1Count = 6;
inline constexpr std::size_t kTopographyBlock2Count = 35;
extern const uint32_t kTopographyBlock1[kTopographyBlock1Count];
// Terminal codes of the board-services and trigger blocks with their
// attribute values.
extern const uint32_t kTopographyBlock2[kTopographyBlock2Count];

// 32 names and the terminating null: the trigger bus, then placeholders.
inline constexpr std::size_t kTerminalSetCount = 32;
extern const char* const kTerminalSets[kTerminalSetCount + 1];

// The name of the inter-board trigger bus.
inline constexpr const char* kTriggerBusName = "TRIGBUS";
// What the driver hands the registrar: the trigger bus, then the null.
extern const char* const kTriggerBusNames[2];

} // namespace nQVMERLR100
