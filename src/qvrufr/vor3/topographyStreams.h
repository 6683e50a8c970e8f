#pragma once
// The board's two compressed topography tables (zlib streams). The stream
// bytes are written by tools/topographyTables; the routing library inflates
// them on demand.

#include <cstdint>

namespace nQVMERLR100 {

// The terminal table.
inline constexpr uint32_t kTopographyStream1Length = 764;
inline constexpr uint32_t kTopographyTable1Size = 2923;
// The attachment table.
inline constexpr uint32_t kTopographyStream2Length = 447;
inline constexpr uint32_t kTopographyTable2Size = 2174;

extern const uint8_t kTopographyStream1[kTopographyStream1Length];
extern const uint8_t kTopographyStream2[kTopographyStream2Length];

} // namespace nQVMERLR100
