/*
 * Defines the constant blocks and name lists that go with the two compressed topography tables.
 * The builders take block one with the terminal table and block two with the attachment table.
 */
#include "qvrufr/vor3/topographyData.h"

namespace nQVMERLR100 {

namespace {
constexpr const char* kNoTerminalSet = "TSKThisIsNotATerminalSet";
}

const uint32_t kTopographyBlock1[kTopographyBlock1Count] = {
    0, 0x756B776E, 0x756B776E, 0x11, 0x74726967, 0x74727369,
};

const uint32_t kTopographyBlock2[kTopographyBlock2Count] = {
    0x2800002E, 0,          0x0800002E, 0,          0x1800002E, 0,          1,          2,          3,
    4,          5,          6,          7,          1,          1,          0x2000002E, 0x0800001C, 0xE,
    0x1000001B, 1,          0x0800001D, 0x1800001B, 0,          0x0800001E, 0x2000001B, 0x0800001F, 0x2800001B,
    0x08000020, 0x3000001B, 0x08000021, 0x3800001B, 0x08000022, 0x4000001B, 0x08000023, 0x4800001B,
};

// Entry 0 names the trigger bus, entries 1 to 31 share one placeholder name, and the null at index
// 32 ends the list.
const char* const kTerminalSets[kTerminalSetCount + 1] = {
    kTriggerBusName, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet,
    kNoTerminalSet,  kNoTerminalSet, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet,
    kNoTerminalSet,  kNoTerminalSet, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet,
    kNoTerminalSet,  kNoTerminalSet, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet,
    kNoTerminalSet,  kNoTerminalSet, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet, kNoTerminalSet,
    kNoTerminalSet,  kNoTerminalSet, nullptr,
};

// A second, shorter list that holds only the trigger bus before its terminating null.
const char* const kTriggerBusNames[2] = {kTriggerBusName, nullptr};

} // namespace nQVMERLR100
