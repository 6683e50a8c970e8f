// Fuzz target: a register map's field-handle operations with arbitrary
// handles and values, every map of the module.

#include "support/registerMapFuzzCase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    return nTestSupport::runRegisterMapFuzzCase(data, size);
}
