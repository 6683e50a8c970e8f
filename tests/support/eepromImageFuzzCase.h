#pragma once
// One run of the EEPROM code over an arbitrary image: the node walk, the
// device-specific node, the content map's lookups, typed reads and writes
// through the EEPROM object, and the CRC regions. Shared by the fuzz target
// and by the bounded run in the test suite. Breaks a rule of the image code
// (a read outside the image, a write outside the block it was meant for, a
// changed byte lost, a failure that changed the image): aborts.

#include <cstddef>
#include <cstdint>

namespace nTestSupport {

// Any length: the first 0x800 bytes become the image, the rest pads with 0xFF.
int runEEPROMImageFuzzCase(const uint8_t* data, std::size_t size);

} // namespace nTestSupport
