#pragma once
// One run of a register map's field-handle operations over arbitrary handles
// and values: the map-level setField/writeField/addressFor and dirty flags,
// and through the per-id tables getField/readField/flush/refresh and
// maskFor/offsetFor, over a recording accessor. Shared by the fuzz target and
// by the bounded run in the test suite. Breaks a rule of the maps (an access
// outside the block, a refused call that changed the map or the bus, a
// refusal without its code and source, a status holding an error that did not
// stop the call): aborts.
//
// Input: byte 0 picks the map; then records of 10 bytes: operation, handle
// (4 bytes, little-endian), value (4 bytes), flags.

#include <cstddef>
#include <cstdint>

namespace nTestSupport {

// The number of maps the first byte chooses among (modulo).
uint32_t registerMapFuzzMapCount();
// Register count of map `index`, for inputs that aim at real ids.
uint32_t registerMapFuzzRegisterCount(uint32_t index);

int runRegisterMapFuzzCase(const uint8_t* data, std::size_t size);

} // namespace nTestSupport
