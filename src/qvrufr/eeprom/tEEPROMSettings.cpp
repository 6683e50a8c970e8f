/*
 * Copies, compares and externalizes the EEPROM settings: the identifier and the 32-bit value are
 * handled here, and the base part by tPrimitiveSettings. Externalization works on a local status
 * seeded from the caller's and merges it back at the end.
 */
#include "qvrufr/eeprom/tEEPROMSettings.h"

#include "qvtraw/tReportSite.h"
#include "qvtraw/tStatus2.h"

namespace nQVMERLR100 {

using nQVTRAW100::tStatus2;

namespace {
constexpr const char* kSource = "qvrufr/eeprom/tEEPROMSettings";
constexpr struct {
    nQVTRAW100::tReportSite writeWarning{kSource, 75};
    nQVTRAW100::tReportSite readWarning{kSource, 90};
} kSites;

// A local status that starts as the caller's code; a warning already there is
// recorded again at the site.
void startFrom(const int32_t* status, tStatus2& local, const nQVTRAW100::tReportSite& site)
{
    // Only a positive code, a warning, is carried over; zero leaves the local status clean, and
    // callers return earlier on a negative code.
    if (status != nullptr && *status > 0) nQVTRAW100::reportAt(local, *status, site);
}
} // namespace

tEEPROMSettings::tEEPROMSettings(const tEEPROMSettings& other)
    : nQVVNT100::iExternalizable(), nQVPLM100::tPrimitiveSettings(other), nQVVNT100::tObject(other),
      tRegisteredSettings(other),
      eepromSettingsValue_(other.eepromSettingsValue_)
{
    // A failed identifier copy goes unreported, since copying has no status to report it on.
    tStatus2 copy;
    identifier_.copyFrom(other.identifier_, copy);
}

tEEPROMSettings& tEEPROMSettings::operator=(const tEEPROMSettings& other)
{
    if (&other == this) return *this;
    tStatus2 copy;
    identifier_.copyFrom(other.identifier_, copy);
    eepromSettingsValue_ = other.eepromSettingsValue_;
    nQVPLM100::tPrimitiveSettings::operator=(other);
    return *this;
}

void tEEPROMSettings::writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const
{
    if (status != nullptr && *status < 0) return;
    tStatus2 local;
    startFrom(status, local, kSites.writeWarning);
    identifier_.writeTo(output, &local.code);
    // The value is written only after the identifier went out without error, as unsigned 32 bits,
    // so -1 is written as 0xFFFFFFFF.
    if (local.isNotFatal()) output.writeU32(static_cast<uint32_t>(eepromSettingsValue_), &local.code);
    nQVPLM100::tPrimitiveSettings::writeTo(output, &local.code);
    nQVTRAW100::mergeIntegerStatus(status, local.code);
}

void tEEPROMSettings::readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status)
{
    if (status != nullptr && *status < 0) return;
    tStatus2 local;
    startFrom(status, local, kSites.readWarning);
    identifier_.readFrom(input, &local.code);
    if (local.isNotFatal()) {
        const uint32_t value = input.readU32(&local.code);
        // A failed read leaves the previous value, which is -1 for a new object.
        if (local.isNotFatal()) eepromSettingsValue_ = static_cast<int32_t>(value);
    }
    nQVPLM100::tPrimitiveSettings::readFrom(input, &local.code);
    nQVTRAW100::mergeIntegerStatus(status, local.code);
}

bool tEEPROMSettings::operator==(const tEEPROMSettings& other) const
{
    // Equality looks at the identifier and the value only, not at the base settings.
    return identifier_ == other.identifier_ && eepromSettingsValue_ == other.eepromSettingsValue_;
}

} // namespace nQVMERLR100
