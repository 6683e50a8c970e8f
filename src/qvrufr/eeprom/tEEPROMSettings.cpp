#include "qvrufr/eeprom/tEEPROMSettings.h"

#include "qvnubr/tClassRegistration.h"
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

nQVNUBR100::tClassRegistration gEEPROMSettingsClass;

// A local status that starts as the caller's code; a warning already there is
// recorded again at the site.
void startFrom(const int32_t* status, tStatus2& local, const nQVTRAW100::tReportSite& site)
{
    if (status != nullptr && *status > 0) nQVTRAW100::reportAt(local, *status, site);
}
} // namespace

void tEEPROMSettings::initializeUnit()
{
    gEEPROMSettingsClass.registerClass(kClassName, &createInstance, &destroyInstance, &___classID);
}

nQVVNT100::tObject* tEEPROMSettings::createInstance(int32_t& status)
{
    return nQVNUBR100::createInstance<tEEPROMSettings>(status);
}

void tEEPROMSettings::destroyInstance(nQVVNT100::tObject* object, int32_t& status)
{
    nQVNUBR100::deleteInstance(object, status);
}

tEEPROMSettings::tEEPROMSettings(const tEEPROMSettings& other)
    : nQVVNT100::iExternalizable(), nQVPLM100::tPrimitiveSettings(other), nQVVNT100::tObject(other),
      eepromSettingsValue_(other.eepromSettingsValue_)
{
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

void* tEEPROMSettings::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    if (&id == &___classID) return this;
    return staticIdentityCast(static_cast<nQVPLM100::tPrimitiveSettings*>(this), id);
}

const void* tEEPROMSettings::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    if (&id == &___classID) return this;
    return staticIdentityCast(static_cast<const nQVPLM100::tPrimitiveSettings*>(this), id);
}

nQVVNT100::tClass* tEEPROMSettings::getClass(int32_t& status)
{
    nQVVNT100::tClass*& recorded = getTObjectClass(status);
    if (recorded == nullptr && status >= 0) recorded = gEEPROMSettingsClass.get();
    return recorded;
}

void tEEPROMSettings::writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const
{
    if (status != nullptr && *status < 0) return;
    tStatus2 local;
    startFrom(status, local, kSites.writeWarning);
    identifier_.writeTo(output, &local.code);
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
        if (local.isNotFatal()) eepromSettingsValue_ = static_cast<int32_t>(value);
    }
    nQVPLM100::tPrimitiveSettings::readFrom(input, &local.code);
    nQVTRAW100::mergeIntegerStatus(status, local.code);
}

nQVVNT100::iCloneable* tEEPROMSettings::clone(int32_t* status) const
{
    if (status != nullptr && *status < 0) return nullptr;
    nQVVNT100::tClass* ownClass = gEEPROMSettingsClass.get();
    // The creation reports on its own status: the clone's code is -89000
    // whatever the allocator said.
    int32_t creation = 0;
    nQVVNT100::tObject* created = ownClass->newInstance(creation);
    auto* copy = created != nullptr ? static_cast<tEEPROMSettings*>(created->___OBRLIXDynamicCast(___classID)) : nullptr;
    if (copy == nullptr) {
        nQVTRAW100::mergeIntegerStatus(status, kCloneFailed);
        if (created != nullptr) {
            int32_t removal = 0;
            ownClass->deleteInstance(created, removal);
            nQVTRAW100::mergeIntegerStatus(status, removal);
        }
        return nullptr;
    }
    *copy = *this;
    return static_cast<nQVVNT100::iCloneable*>(static_cast<nQVPLM100::tPrimitiveSettings*>(copy));
}

bool tEEPROMSettings::operator==(const tEEPROMSettings& other) const
{
    return identifier_ == other.identifier_ && eepromSettingsValue_ == other.eepromSettingsValue_;
}

} // namespace nQVMERLR100
