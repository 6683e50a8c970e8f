/*
 * Reserves a routing terminal for each set bit of a 32-bit line mask and releases them again. The
 * setters store settings only while the status holds no error. reserveResource walks the mask from
 * bit 0, gets each line's name from the terminal map, calls one of four reserve functions chosen
 * by the two flags, and records each success in reservedMask_. releaseResource walks reservedMask_
 * with the matching release functions, so it undoes exactly what was reserved.
 */
#include "qvnubr/tMultiTerminalReserver.h"

#include "nQVTSK210/terminalReservations.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"


namespace nQVNUBR100 {

namespace {
constexpr const char* kSource = "qvnubr/tMultiTerminalReserver";
constexpr struct {
    nQVTRAW100::tReportSite textFailed{kSource, 118};
    nQVTRAW100::tReportSite textGrow{kSource, 131};
    nQVTRAW100::tReportSite nameFailed{kSource, 76};
} kSites;

// Bits above line i (i from 0 to 31).
bool higherBitsSet(uint32_t mask, uint32_t line) { return line < 31 && (mask >> (line + 1)) != 0; }
} // namespace

uint32_t tMultiTerminalReserver::unitWords[2];

void tMultiTerminalReserver::initializeUnit()
{
    unitWords[0] = 0;
    unitWords[1] = 0;
}

tMultiTerminalReserver::tMultiTerminalReserver()
{
    // The text starts empty but already owns its storage; a failure shows in
    // the failed flag.
    text_.append(L"", 0);
}

void tMultiTerminalReserver::setTerminalMap(iTerminalMap* map, nQVTRAW100::tStatus2& status)
{
    // Like every setter here, a fatal status turns the call into a no-op, so the setters after the
    // first error store nothing.
    if (status.isNotFatal()) terminalMap_ = map;
}
void tMultiTerminalReserver::setLineMask(uint32_t mask, nQVTRAW100::tStatus2& status)
{
    if (status.isNotFatal()) lineMask_ = mask;
}
void tMultiTerminalReserver::setTerminalAttribute(uint32_t attribute, nQVTRAW100::tStatus2& status)
{
    if (status.isNotFatal()) attribute_ = attribute;
}
void tMultiTerminalReserver::setSecondFlag(uint32_t flag, nQVTRAW100::tStatus2& status)
{
    if (status.isNotFatal()) secondFlag_ = flag;
}
void tMultiTerminalReserver::setFirstFlag(uint32_t flag, nQVTRAW100::tStatus2& status)
{
    if (status.isNotFatal()) firstFlag_ = flag;
}
void tMultiTerminalReserver::setRouteHandle(uint64_t handle, nQVTRAW100::tStatus2& status)
{
    if (status.isNotFatal()) routeHandle_ = handle;
}
void tMultiTerminalReserver::setTerminalText(const wchar_t* text, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Truncating first makes the call replace the text rather than extend it.
    text_.truncate(0);
    if (!text_.append(text)) nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.textGrow);
}
void tMultiTerminalReserver::setDeviceGUID(const nQVVNT100::tGUID& device, nQVTRAW100::tStatus2& status)
{
    if (status.isNotFatal()) device_ = device;
}

void tMultiTerminalReserver::checkText(nQVTRAW100::tStatus2& status) const
{
    if (text_.failed()) nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.textFailed);
}

void tMultiTerminalReserver::reserveResource(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // The loop also stops on the first fatal status, so reservedMask_ then holds only the lines
    // reserved before it.
    for (uint32_t line = 0; line < 32 && status.isNotFatal(); ++line) {
        if ((lineMask_ >> line) & 1u) {
            nQVMIRLS100::tWideString name;
            // Without a terminal map the name stays empty and the reservation still goes ahead
            // with it.
            if (terminalMap_ != nullptr) terminalMap_->mapLine(line, name, status);
            if (name.failed()) nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.nameFailed);
            if (status.isFatal()) break;
            // Both flags pick A with the route handle, only the first picks B with route and
            // device, only the second picks C, and neither picks D; C and D go by device alone.
            if (firstFlag_ != 0 && secondFlag_ != 0) {
                nQVTSK210::reserveTerminalA(routeHandle_, name.c_str(), attribute_, text_.c_str(), status);
            } else if (firstFlag_ != 0) {
                nQVTSK210::reserveTerminalB(routeHandle_, device_, name.c_str(), attribute_, text_.c_str(), status);
            } else if (secondFlag_ != 0) {
                nQVTSK210::reserveTerminalC(device_, name.c_str(), attribute_, text_.c_str(), status);
            } else {
                nQVTSK210::reserveTerminalD(device_, name.c_str(), attribute_, text_.c_str(), status);
            }
            // A line counts as reserved only when its own call left no error.
            if (status.isNotFatal()) reservedMask_ |= 1u << line;
        }
        if (!higherBitsSet(lineMask_, line)) break;
    }
    if (status.isFatal()) {
        // A fresh status is needed because releaseResource does nothing on a fatal one. It rolls
        // back the lines reserved before the failure.
        nQVTRAW100::tStatus2 scratch;
        releaseResource(scratch);
    }
}

void tMultiTerminalReserver::releaseResource(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    for (uint32_t line = 0; line < 32 && reservedMask_ != 0; ++line) {
        if (((reservedMask_ >> line) & 1u) == 0) continue;
        nQVTRAW100::tStatus2 scratch;
        nQVMIRLS100::tWideString name;
        if (terminalMap_ != nullptr) terminalMap_->mapLine(line, name, scratch);
        if (name.failed()) nQVTRAW100::reportAt(scratch, nQVTRAW100::kOutOfMemory, kSites.nameFailed);
        // Every release runs on the scratch: a failed one must not stop the
        // routing library from releasing the terminals after it.
        if (firstFlag_ != 0 && secondFlag_ != 0) {
            nQVTSK210::releaseTerminalA(routeHandle_, name.c_str(), attribute_, text_.c_str(), scratch);
        } else if (firstFlag_ != 0) {
            nQVTSK210::releaseTerminalB(routeHandle_, name.c_str(), scratch);
        } else if (secondFlag_ != 0) {
            nQVTSK210::releaseTerminalC(device_, name.c_str(), attribute_, text_.c_str(), scratch);
        } else {
            nQVTSK210::releaseTerminalD(device_, name.c_str(), scratch);
        }
        // The bit is cleared whatever the release outcome, so a later call never retries that
        // line.
        reservedMask_ &= ~(1u << line);
        status.assign(scratch);
    }
}

} // namespace nQVNUBR100
