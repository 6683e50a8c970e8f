// Fuzz target: the externalized forms of the settings classes, read from
// arbitrary bytes.

#include "support/settingsExternalFormFuzzCase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    return nTestSupport::runSettingsExternalFormFuzzCase(data, size);
}
