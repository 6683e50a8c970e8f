/*
 * Reports this module's version numbers, checks the version range a calling component wants
 * against the range this module supports, and hands out a table of version-information strings.
 * compareVersion leaves a status that already holds an error alone. Otherwise it merges the first
 * failing check into the status, and only then formats the four versions into one trace line
 * through the shared report and trace facilities.
 */
#include "codegen/qvmerlr/version.h"

#include "nQVTRAW100/checkReports.h"
#include "nQVTRAW100/tTrace.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvtraw/tStatus2.h"

namespace nQVMERLR100 {

namespace {

constexpr const char* kSource = "codegen/qvmerlr/version";
constexpr struct {
    // The failed version check, as the caller named itself or did not.
    nQVTRAW100::tReportSite checkWithComponent{kSource, 117};
    nQVTRAW100::tReportSite checkWithoutComponent{kSource, 105};
} kSites;

const char* const kVersionStrings[] = {
    "nQVVersion_CompanyName=DIO96 driver team",
    "nQVVersion_LegalNotice=Distributed with the DIO96 driver module",
    "nQVVersion_ProductName=DIO96 static digital I/O driver",
    "nQVVersion_OriginalFilename=qvmerlrk.ko",
    "nQVVersion_FileDescription=Kernel module for the PCIe-8823 and PXIe-8823 boards",
    "nQVVersion_ProductVersion=21.3.0",
    "nQVVersion_FileVersion=21.3.0d163",
    "nQVVersion_InternalName=qvmerlrk",
    "nQVVersion_Comments=96-line static digital I/O",
    nullptr,
};

} // namespace

void getCurrentVersion(int& version) { version = static_cast<int>(kCurrentVersion); }

void getOldestCompatibleVersion(int& version) { version = static_cast<int>(kOldestCompatibleVersion); }

void compareVersion(const tSSVersion& newest, const tSSVersion& oldest, int& status, const char* component)
{
    // A status that is already negative keeps its error: nothing is checked, merged or traced.
    if (status < 0) return;

    int32_t check = 0;
    // The tests run in order and only the first failure sets check, so an inverted range is a
    // general error even when it is also too old. Example: newest 0x03000000 and oldest 0x01000000
    // is not inverted, newest is not below kOldestCompatibleVersion, and oldest is not above
    // kCurrentVersion, so check stays 0.
    if (newest.value() < oldest.value()) {
        check = nQVTRAW100::kGeneralError;
    } else if (newest.value() < kOldestCompatibleVersion) {
        check = nQVTRAW100::kVersionTooOld;
    } else if (oldest.value() > kCurrentVersion) {
        check = nQVTRAW100::kVersionTooNew;
    }
    // The merge comes before any formatting, so the status holds the error even when evalCheck
    // suppresses the trace; the trace line prints the merged status.
    nQVTRAW100::mergeIntegerStatus(&status, check);
    if (check == 0) return;

    char newestText[32];
    char oldestText[32];
    char compatibleText[32];
    char currentText[32];
    newest.toString(newestText);
    oldest.toString(oldestText);
    tSSVersion(kOldestCompatibleVersion).toString(compatibleText);
    tSSVersion(kCurrentVersion).toString(currentText);

    const nQVTRAW100::tReportSite& site =
        component != nullptr ? kSites.checkWithComponent : kSites.checkWithoutComponent;
    // When evalCheck declines the warning, the status merge is the only effect.
    if (!nQVTRAW100::evalCheck("warning", QV_COMPONENT, 0, site.line, site.source)) return;
    nQVTRAW100::reportCheck("CHECK(yavStatusIsNonfatal(status))");
    nQVTRAW100::reportLocation(QV_COMPONENT, site.source, site.line);

    nQVTRAW100::tTrace& trace = *nQVTRAW100::tTrace::getInstance(nullptr);
    trace.beginLine();
    if (component != nullptr) {
        trace.putf("version check failed with status = %d. Component '%s' desires the range %s - %s however the "
                   "installed range is %s - %s",
                   status, component, oldestText, newestText, compatibleText, currentText);
    } else {
        trace.putf("version check failed with status = %d. The calling component desires the range %s - %s "
                   "however the installed range is %s - %s",
                   status, oldestText, newestText, compatibleText, currentText);
    }
    trace.endl();
}

// The table has static storage, so the pointer stays valid; a caller walks it until the null
// entry.
const char* const* getVersionStrings() { return kVersionStrings; }

} // namespace nQVMERLR100
