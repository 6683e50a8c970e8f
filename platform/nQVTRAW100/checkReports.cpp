/*
 * Keeps a record of failed checks for tests. evalCheck answers whether a check is reported,
 * reportCheck stores its text as pending, and reportLocation appends pending text plus location to
 * the list and clears the pending text. The text must therefore come before the location; a
 * location with no text before it records " @ component file:line". Tests read, clear and switch
 * reporting through the nStandIn functions, and all of this shares one mutex-guarded object.
 */
#include "nQVTRAW100/checkReports.h"

#include "standIn/callLog.h"

#include <atomic>
#include <mutex>

namespace {

struct tChecks {
    std::mutex mutex;
    std::vector<std::string> reports;
    std::string pendingText;
};

tChecks& checks()
{
    static tChecks* instance = [] {
        nStandIn::tInternalScope internal;
        return new tChecks;
    }();
    return *instance;
}

// True by default, so checks are reported until setChecksReported(false).
constinit std::atomic<bool> gReported{true};

} // namespace

namespace nQVTRAW100 {

bool evalCheck(const char* level, const char* component, uint32_t version, uint32_t line, const char* file)
{
    nStandIn::record("nQVTRAW100::evalCheck", {version, line});
    return gReported.load();
}

void reportCheck(const char* checkText)
{
    nStandIn::record("nQVTRAW100::reportCheck");
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(checks().mutex);
    checks().pendingText = checkText != nullptr ? checkText : "";
}

void reportLocation(const char* component, const char* file, uint32_t line)
{
    nStandIn::record("nQVTRAW100::reportLocation", {line});
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(checks().mutex);
    checks().reports.push_back(checks().pendingText + " @ " + (component != nullptr ? component : "") + " " +
                               (file != nullptr ? file : "") + ":" + std::to_string(line));
    checks().pendingText.clear();
}

} // namespace nQVTRAW100

namespace nStandIn {

std::vector<std::string> reportedChecks()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(checks().mutex);
    return checks().reports;
}

void clearReportedChecks()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(checks().mutex);
    checks().reports.clear();
    checks().pendingText.clear();
}

void setChecksReported(bool reported) { gReported.store(reported); }

} // namespace nStandIn
