#pragma once
// The module's two topography table records: the terminal table, which the
// topography objects hand the routing library, and the attachment table,
// whose records the routing registrar ties to a device's routables.

#include "qvrufr/vor3/tTopographyTableRecord.h"

namespace nQVMERLR100 {

using tTopographyTable1Record = tTopographyTableRecord<int32_t>;
using tTopographyTable2Record = tTopographyTableRecord<nQVTRAW100::tStatus2>;

tTopographyTable1Record& topographyTable1();
tTopographyTable2Record& topographyTable2();

// Load: opens each record's lock and queues the record's exit handler.
void initializeTopographyTable1();
void initializeTopographyTable2Unit();

} // namespace nQVMERLR100
