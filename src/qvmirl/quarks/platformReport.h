#pragma once
// Reporting into the platform status at a report site: the module's own name
// of the source file and a line, never a build path.

#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/tReportSite.h"

#include <cstdint>

namespace nQVMIRLS100 {

// Merges code into status under the merge rule, recorded at site.
inline bool reportAt(tStatus& status, int64_t code, const nQVTRAW100::tReportSite& site)
{
    return tStatus::setCode(&status, code, QV_COMPONENT, site.source, site.line);
}

} // namespace nQVMIRLS100
