// Fuzz target: an arbitrary board EEPROM image through the node walk, the
// device-specific node, the content map and the CRC regions.

#include "support/eepromImageFuzzCase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    return nTestSupport::runEEPROMImageFuzzCase(data, size);
}
