#pragma once
// Where a code is raised: the module's own name of the source file
// ("qvvor3/tCounter") and a line. A source file keeps one constant record of
// its report sites beside its source name, so that a report reads as the code
// and its meaning:
//
//     namespace {
//     constexpr const char* kSource = "qvvor3/tVOR3InterruptManager";
//     constexpr struct {
//         nQVTRAW100::tReportSite channelBeyondTable{kSource, 128};
//     } kSites;
//     }
//     ...
//     nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.channelBeyondTable);
//
// No site carries a build path.

#include <cstdint>

#include "qvtraw/tStatus2.h"

namespace nQVTRAW100 {

struct tReportSite {
    const char* source;
    uint32_t line;
};

// Merges code into status under the merge rule, recorded at site.
inline bool reportAt(tStatus2& status, int32_t code, const tReportSite& site)
{
    return status.setCode(code, QV_COMPONENT, site.source, site.line);
}

// The same for a status that may be absent: a null status takes no report.
inline bool reportAt(tStatus2* status, int32_t code, const tReportSite& site)
{
    return status != nullptr && reportAt(*status, code, site);
}

} // namespace nQVTRAW100
