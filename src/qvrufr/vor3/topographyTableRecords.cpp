/*
 * Binds each topography table record to its builder and its matching release function, and exposes
 * both records and their load-time open calls. The terminal table is built with the terminal-set
 * list and the attachment table without it; both use the same version.
 */
#include "qvrufr/vor3/topographyTableRecords.h"

#include "nQVTSK230/topographyTables.h"
#include "qvrufr/vor3/topographyData.h"
#include "qvrufr/vor3/topographyStreams.h"

namespace nQVMERLR100 {

namespace {

const tSSVersion kVersion{kTopographyVersion};

nQVTSK210::tTopographyTable buildTable1(void** helper, nQVTRAW100::tStatus2& status)
{
    return nQVTSK230::buildTopographyTable(&kVersion, kTopographyTable1Size, kTopographyStream1,
                                           kTopographyStream1Length, kTopographyBlock1, kTopographyBlock1Count,
                                           kTerminalSets, helper, status);
}

nQVTSK210::tTopographyTable buildTable2(void** helper, nQVTRAW100::tStatus2& status)
{
    return nQVTSK230::buildTopographyTableB(&kVersion, kTopographyTable2Size, kTopographyStream2,
                                            kTopographyStream2Length, kTopographyBlock2, kTopographyBlock2Count,
                                            helper, status);
}

// Each record frees its table only with the release function paired with its own builder.
tTopographyTable1Record gTable1(&buildTable1, &nQVTSK230::releaseTopographyTable);
tTopographyTable2Record gTable2(&buildTable2, &nQVTSK230::releaseTopographyTableB);

} // namespace

tTopographyTable1Record& topographyTable1() { return gTable1; }
tTopographyTable2Record& topographyTable2() { return gTable2; }

// Open must run before any acquire; a record that was never opened has no lock and refuses every
// use.
void initializeTopographyTable1() { gTable1.open(); }
void initializeTopographyTable2Unit() { gTable2.open(); }

} // namespace nQVMERLR100
