#pragma once
// The routing library's table builders: each inflates a compressed topography
// table (a zlib stream), checks it against the sizes, the version and the value
// block the caller gives, and hands out the decoded table together with a
// helper that owns it until the matching release.

#include "nQVTSK210/iTopography.h"
#include "platformLayer/tSSVersion.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVTSK230 {

// What the builders report when a stream does not inflate to what its
// arguments say (size, version, block, terminal sets).
inline constexpr int32_t kTopographyMismatch = -50003;

// A terminal table; terminalSets is a null-terminated list of names.
nQVTSK210::tTopographyTable buildTopographyTable(const tSSVersion* version, uint32_t inflatedSize, const uint8_t* stream,
                                                 uint32_t streamLength, const uint32_t* block, uint32_t blockCount,
                                                 const char* const* terminalSets, void** helper,
                                                 nQVTRAW100::tStatus2& status);
// An attachment table: the handle addresses its records, 36 bytes each.
nQVTSK210::tTopographyTable buildTopographyTableB(const tSSVersion* version, uint32_t inflatedSize,
                                                  const uint8_t* stream, uint32_t streamLength, const uint32_t* block,
                                                  uint32_t blockCount, void** helper, nQVTRAW100::tStatus2& status);

// Free what the builder of the same kind handed out; clear both handles.
void releaseTopographyTable(nQVTSK210::tTopographyTable* table, void** helper, nQVTRAW100::tStatus2& status);
void releaseTopographyTableB(nQVTSK210::tTopographyTable* table, void** helper, nQVTRAW100::tStatus2& status);

} // namespace nQVTSK230
