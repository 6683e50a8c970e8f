/*
 * Drives a list of reservers as one. Reserving runs them in order; at the first failure, those
 * already reserved are released in reverse. Releasing runs them all in reverse.
 */
#include "qvnubr/tMultiReserver.h"

#include "qvtraw/tReportSite.h"

namespace nQVNUBR100 {

namespace {
constexpr const char* kSource = "qvnubr/tMultiReserver";
constexpr struct {
    nQVTRAW100::tReportSite listFailed{kSource, 52};
} kSites;
} // namespace

void tMultiReserver::reserveResource(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    for (std::size_t i = 0; i < count(); ++i) {
        members_[i]->reserveResource(status);
        if (status.isFatal()) {
            // The failing member undoes nothing; the status keeps its error.
            for (std::size_t j = i; j-- > 0;) {
                nQVTRAW100::tStatus2 scratch;
                members_[j]->releaseResource(scratch);
            }
            return;
        }
    }
}

void tMultiReserver::releaseResource(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Each release gets a fresh status merged into the caller's, so one failed release does not
    // stop the members before it from releasing.
    for (std::size_t i = count(); i-- > 0;) {
        nQVTRAW100::tStatus2 scratch;
        members_[i]->releaseResource(scratch);
        status.assign(scratch);
    }
}

void tMultiReserver::checkMemberList(nQVTRAW100::tStatus2& status) const
{
    if (listFailed()) nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.listFailed);
}

} // namespace nQVNUBR100
