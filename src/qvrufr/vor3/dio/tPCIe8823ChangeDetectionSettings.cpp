/*
 * Implements the change-detection settings object that the broker creates by class name. Copying
 * and cloning duplicate the configuration, the connections and the base settings. Writing and
 * reading handle those three parts in one fixed order, passing a local status that is merged into
 * the caller's at the end.
 */
#include "qvrufr/vor3/dio/tPCIe8823ChangeDetectionSettings.h"

#include "qvnubr/tClassRegistration.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tStatus2.h"

namespace nQVMERLR100 {

namespace {
// Shared by initializeUnit, getClass and clone; the class it holds is the one clone instantiates.
nQVNUBR100::tClassRegistration gSettingsClass;
} // namespace

void tPCIe8823ChangeDetectionSettings::initializeUnit()
{
    gSettingsClass.registerClass(kClassName, &createInstance, &destroyInstance, &___classID);
}

nQVVNT100::tObject* tPCIe8823ChangeDetectionSettings::createInstance(int32_t& status)
{
    return nQVNUBR100::createInstance<tPCIe8823ChangeDetectionSettings>(status);
}

void tPCIe8823ChangeDetectionSettings::destroyInstance(nQVVNT100::tObject* object, int32_t& status)
{
    nQVNUBR100::deleteInstance(object, status);
}

tPCIe8823ChangeDetectionSettings::tPCIe8823ChangeDetectionSettings(const tPCIe8823ChangeDetectionSettings& other)
    : nQVVNT100::iExternalizable(), nQVPLM100::tPrimitiveSettings(other), nQVVNT100::tObject(other),
      configuration(other.configuration), connections(other.connections)
{
}

tPCIe8823ChangeDetectionSettings& tPCIe8823ChangeDetectionSettings::operator=(
    const tPCIe8823ChangeDetectionSettings& other)
{
    if (&other == this) return *this;
    configuration = other.configuration;
    connections = other.connections;
    nQVPLM100::tPrimitiveSettings::operator=(other);
    return *this;
}

void* tPCIe8823ChangeDetectionSettings::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    // The own class ID is matched by address, not by name; any other ID goes on to the base cast
    // chain through tPrimitiveSettings.
    if (&id == &___classID) return this;
    return staticIdentityCast(static_cast<nQVPLM100::tPrimitiveSettings*>(this), id);
}

const void* tPCIe8823ChangeDetectionSettings::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    if (&id == &___classID) return this;
    return staticIdentityCast(static_cast<const nQVPLM100::tPrimitiveSettings*>(this), id);
}

nQVVNT100::tClass* tPCIe8823ChangeDetectionSettings::getClass(int32_t& status)
{
    // The class pointer is cached in the slot getTObjectClass returns; it is filled from the
    // registration only while empty and only while status holds no error.
    nQVVNT100::tClass*& recorded = getTObjectClass(status);
    if (recorded == nullptr && status >= 0) recorded = gSettingsClass.get();
    return recorded;
}

void tPCIe8823ChangeDetectionSettings::writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const
{
    if (status != nullptr && *status < 0) return;
    // The parts write into a local status that starts at zero, so an earlier warning in the
    // caller's status does not reach them; the result is merged back at the end.
    int32_t local = 0;
    configuration.writeTo(output, &local);
    connections.writeTo(output, &local);
    nQVPLM100::tPrimitiveSettings::writeTo(output, &local);
    nQVTRAW100::mergeIntegerStatus(status, local);
}

void tPCIe8823ChangeDetectionSettings::readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status)
{
    if (status != nullptr && *status < 0) return;
    int32_t local = 0;
    configuration.readFrom(input, &local);
    // Reading stops at the first part whose read fails; the parts after it are left as they were,
    // while the parts already read keep their new values.
    if (local >= 0) connections.readFrom(input, &local);
    if (local >= 0) nQVPLM100::tPrimitiveSettings::readFrom(input, &local);
    nQVTRAW100::mergeIntegerStatus(status, local);
}

nQVVNT100::iCloneable* tPCIe8823ChangeDetectionSettings::clone(int32_t* status) const
{
    if (status != nullptr && *status < 0) return nullptr;
    nQVVNT100::tClass* ownClass = gSettingsClass.get();
    int32_t creation = 0;
    // A missing class or a failed creation leaves created null and ends in the cast-failure path
    // below.
    nQVVNT100::tObject* created = ownClass != nullptr ? ownClass->newInstance(creation) : nullptr;
    auto* copy = created != nullptr
                     ? static_cast<tPCIe8823ChangeDetectionSettings*>(created->___OBRLIXDynamicCast(___classID))
                     : nullptr;
    if (copy == nullptr) {
        nQVTRAW100::mergeIntegerStatus(status, nQVTRAW100::kBrokerCastFailed);
        // An object that was made but does not cast to this class is handed back to the class that
        // made it; the removal status is dropped.
        if (created != nullptr) {
            int32_t removal = 0;
            ownClass->deleteInstance(created, removal);
        }
        return nullptr;
    }
    *copy = *this;
    // The result is converted through tPrimitiveSettings, the base through which this class
    // reaches iCloneable.
    return static_cast<nQVVNT100::iCloneable*>(static_cast<nQVPLM100::tPrimitiveSettings*>(copy));
}

} // namespace nQVMERLR100
