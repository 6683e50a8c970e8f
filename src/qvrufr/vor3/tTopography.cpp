/*
 * Gives the routing library a topography object whose table calls all go to the module's first
 * topography table record, so every instance shares one table and one reference count. Loading
 * opens that record and then registers the class by name; the casts and the class lookup answer
 * the object broker's identity queries.
 */
#include "qvrufr/vor3/tTopography.h"

#include "qvnubr/tClassRegistration.h"
#include "qvrufr/vor3/topographyTableRecords.h"

namespace nJORVMerl {

namespace {
nQVNUBR100::tClassRegistration gTopographyClass;
} // namespace

void tTopography::initializeUnit()
{
    nQVMERLR100::initializeTopographyTable1();
    // The record is opened before the class is registered, so an instance created through this
    // registration finds the record's lock in place.
    gTopographyClass.registerClass(kClassName, &nQVNUBR100::createInstance<tTopography>,
                                   &nQVNUBR100::deleteInstance, &___classID);
}

void* tTopography::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    return &id == &___classID ? this : ___OBRLIXCast(id);
}

const void* tTopography::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    return &id == &___classID ? this : ___OBRLIXCast(id);
}

nQVVNT100::tClass* tTopography::getClass(int32_t& status)
{
    nQVVNT100::tClass*& slot = getTObjectClass(status);
    if (slot == nullptr && status >= 0) slot = gTopographyClass.get();
    return slot;
}

nQVVNT100::iCloneable* tTopography::clone(int32_t& status) const
{
    return new (nQVNUBR100::kBrokerObjectFlags, &status) tTopography();
}

nQVTSK210::tTopographyTable tTopography::getTable() { return nQVMERLR100::topographyTable1().getTable(); }

void tTopography::acquire(nQVTRAW100::tStatus2& status) { nQVMERLR100::topographyTable1().acquire(status); }

void tTopography::release(nQVTRAW100::tStatus2& status) { nQVMERLR100::topographyTable1().release(status); }

} // namespace nJORVMerl
