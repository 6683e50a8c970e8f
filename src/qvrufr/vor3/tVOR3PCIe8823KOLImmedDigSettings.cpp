/*
 * Registers the function-line settings class with the broker and implements its copying, identity
 * casts, cloning, externalization and comparison over its own fields and the inherited
 * immediate-digital part. Cloning goes through the registered class, so a copy is created the way
 * the broker creates any instance and is then filled by assignment.
 */
#include "qvrufr/vor3/tVOR3PCIe8823KOLImmedDigSettings.h"

#include "qvnubr/tClassRegistration.h"
#include "qvrufr/vor3/immedDigSettingsFields.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tStatus2.h"

namespace nQVMERLR100 {

namespace {
nQVNUBR100::tClassRegistration gSettingsClass;
} // namespace

void tVOR3PCIe8823KOLImmedDigSettings::initializeUnit()
{
    gSettingsClass.registerClass(kClassName, &createInstance, &destroyInstance, &___classID);
}

nQVVNT100::tObject* tVOR3PCIe8823KOLImmedDigSettings::createInstance(int32_t& status)
{
    return nQVNUBR100::createInstance<tVOR3PCIe8823KOLImmedDigSettings>(status);
}

void tVOR3PCIe8823KOLImmedDigSettings::destroyInstance(nQVVNT100::tObject* object, int32_t& status)
{
    nQVNUBR100::deleteInstance(object, status);
}

// The bases are copy-constructed first; the assignment then copies the own fields and the
// immediate-digital part.
tVOR3PCIe8823KOLImmedDigSettings::tVOR3PCIe8823KOLImmedDigSettings(const tVOR3PCIe8823KOLImmedDigSettings& other)
    : nQVPLM100::tPrimitiveSettings(other), nQVVNT100::tObject(other), nQVQEN110::tImmedDigSettings(other)
{
    *this = other;
}

tVOR3PCIe8823KOLImmedDigSettings& tVOR3PCIe8823KOLImmedDigSettings::operator=(const tVOR3PCIe8823KOLImmedDigSettings& other)
{
    // Self-assignment returns at once and copies nothing.
    if (&other == this) return *this;
    fields_ = other.fields_;
    nQVQEN110::tImmedDigSettings::operator=(other);
    return *this;
}

void* tVOR3PCIe8823KOLImmedDigSettings::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    // Identity is decided by the address of the class ID; any other ID is resolved against the
    // immediate-digital part.
    if (&id == &___classID) return this;
    return staticIdentityCast(static_cast<nQVQEN110::tImmedDigSettings*>(this), id);
}

const void* tVOR3PCIe8823KOLImmedDigSettings::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    if (&id == &___classID) return this;
    return staticIdentityCast(static_cast<const nQVQEN110::tImmedDigSettings*>(this), id);
}

nQVVNT100::tClass* tVOR3PCIe8823KOLImmedDigSettings::getClass(int32_t& status)
{
    nQVVNT100::tClass*& recorded = getTObjectClass(status);
    // The class is looked up once and kept in the object's slot; a failing status leaves the slot
    // empty.
    if (recorded == nullptr && status >= 0) recorded = gSettingsClass.get();
    return recorded;
}

nQVVNT100::iCloneable* tVOR3PCIe8823KOLImmedDigSettings::clone(int32_t* status) const
{
    // A caller status that is already negative makes cloning return null; a null status pointer is
    // accepted.
    if (status != nullptr && *status < 0) return nullptr;
    nQVVNT100::tClass* ownClass = gSettingsClass.get();
    int32_t creation = 0;
    nQVVNT100::tObject* created = ownClass->newInstance(creation);
    auto* copy = nQVVNT100::identityCast<tVOR3PCIe8823KOLImmedDigSettings>(created);
    if (copy == nullptr) {
        // A created object of another type is refused with kBrokerCastFailed and handed back to
        // the class's delete function.
        nQVTRAW100::mergeIntegerStatus(status, nQVTRAW100::kBrokerCastFailed);
        if (created != nullptr) {
            // The delete function deletes only on a clean status: the
            // caller's now holds the failure.
            int32_t removal = 0;
            ownClass->deleteInstance(created, removal);
            nQVTRAW100::mergeIntegerStatus(status, removal);
        }
        return nullptr;
    }
    *copy = *this;
    // The copy reaches iCloneable through its tPrimitiveSettings base.
    return static_cast<nQVVNT100::iCloneable*>(static_cast<nQVPLM100::tPrimitiveSettings*>(copy));
}

void tVOR3PCIe8823KOLImmedDigSettings::readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status)
{
    // The own fields are read before the immediate-digital part, in the same order writeTo writes
    // them; changing only one side breaks the round trip.
    if (status != nullptr && *status < 0) return;
    int32_t local = 0;
    readSettingsFields(input, fields_, local);
    nQVQEN110::tImmedDigSettings::readFrom(input, &local);
    nQVTRAW100::mergeIntegerStatus(status, local);
}

// Both parts report into a local status, which is merged into the caller's after both have run.
void tVOR3PCIe8823KOLImmedDigSettings::writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const
{
    if (status != nullptr && *status < 0) return;
    int32_t local = 0;
    writeSettingsFields(output, fields_, local);
    nQVQEN110::tImmedDigSettings::writeTo(output, &local);
    nQVTRAW100::mergeIntegerStatus(status, local);
}

bool tVOR3PCIe8823KOLImmedDigSettings::operator==(const tVOR3PCIe8823KOLImmedDigSettings& other) const
{
    // Two objects are equal only when all own fields match and their immediate-digital parts
    // compare the same.
    return fields_ == other.fields_ && sameImmedDigPart(other);
}

} // namespace nQVMERLR100
