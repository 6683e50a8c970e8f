/*
 * Registers the abstract primitive class with the broker and resolves its casts: creation always
 * refuses with the abstract-class code and returns null, destruction is left to the broker's
 * delete, and the cast compares class IDs by address.
 */
#include "qvrufp/vor3/dio/tMerlowChangeDetectionPrimitive.h"

#include "qvnubr/tClassRegistration.h"
#include "qvtraw/statusCodes.h"

namespace nQVMERLP100 {

namespace {
nQVNUBR100::tClassRegistration gAbstractClass;
} // namespace

void tMerlowChangeDetectionPrimitive::initializeUnit()
{
    gAbstractClass.registerClass(kClassName, &createInstance, &destroyInstance, &___classID);
}

nQVVNT100::tObject* tMerlowChangeDetectionPrimitive::createInstance(int32_t& status)
{
    nQVTRAW100::mergeIntegerStatus(&status, nQVTRAW100::kAbstractClass);
    return nullptr;
}

void tMerlowChangeDetectionPrimitive::destroyInstance(nQVVNT100::tObject* object, int32_t& status)
{
    nQVNUBR100::deleteInstance(object, status);
}

void* tMerlowChangeDetectionPrimitive::castToBase(const nQVVNT100::tClassID& id)
{
    // Matching is by the address of the static ID objects, so only these exact objects match; any
    // other ID is passed on to tObject's cast.
    if (&id == &___classID) return this;
    if (&id == &nQVTULV100::iInputStream::___classID) return static_cast<nQVTULV100::iInputStream*>(this);
    return nQVVNT100::tObject::___OBRLIXCast(static_cast<nQVVNT100::tObject*>(this), id);
}

void* tMerlowChangeDetectionPrimitive::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) { return castToBase(id); }

const void* tMerlowChangeDetectionPrimitive::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    return const_cast<tMerlowChangeDetectionPrimitive*>(this)->castToBase(id);
}

} // namespace nQVMERLP100
