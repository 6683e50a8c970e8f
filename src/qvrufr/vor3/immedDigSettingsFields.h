#pragma once
// The 32-bit fields the immediate-digital settings classes carry for the
// framework, written and read in their order.

#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace nQVMERLR100 {

// Writes the fields in order until a write fails; the code is in `status`.
template <std::size_t kCount>
void writeSettingsFields(nQVVNT100::iOutputExternalizer& output, const std::array<uint32_t, kCount>& fields,
                         int32_t& status)
{
    for (uint32_t value : fields) {
        if (status < 0) return;
        output.writeU32(value, &status);
    }
}

// Reads the fields in order; a field whose read fails, and every one after
// it, keeps its value.
template <std::size_t kCount>
void readSettingsFields(nQVVNT100::iInputExternalizer& input, std::array<uint32_t, kCount>& fields, int32_t& status)
{
    for (uint32_t& field : fields) {
        if (status < 0) return;
        const uint32_t value = input.readU32(&status);
        if (status >= 0) field = value;
    }
}

} // namespace nQVMERLR100
