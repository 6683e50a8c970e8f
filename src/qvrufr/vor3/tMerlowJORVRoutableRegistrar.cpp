/*
 * Registers tMerlowJORVRoutableRegistrar with the class registry under its name, with create and
 * delete functions, and answers identity queries. getClass fills the shared class slot lazily from
 * that registration.
 */
#include "qvrufr/vor3/tMerlowJORVRoutableRegistrar.h"

#include "qvnubr/tClassRegistration.h"

namespace nQVMERLR100 {

namespace {
nQVNUBR100::tClassRegistration gJORVRegistrarClass;
} // namespace

void tMerlowJORVRoutableRegistrar::initializeUnit()
{
    gJORVRegistrarClass.registerClass(kClassName, &nQVNUBR100::createInstance<tMerlowJORVRoutableRegistrar>, &nQVNUBR100::deleteInstance,
                                      &___classID);
}

// Own identity, then the interface's, which defers to the root's.
void* tMerlowJORVRoutableRegistrar::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    return &id == &___classID ? this : staticIdentityCast(id);
}

const void* tMerlowJORVRoutableRegistrar::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    return &id == &___classID ? this : staticIdentityCast(id);
}

nQVVNT100::tClass* tMerlowJORVRoutableRegistrar::getClass(int32_t& status)
{
    nQVVNT100::tClass*& slot = getTObjectClass(status);
    // Filled only when the slot is empty and the lookup reported no error, so later calls return
    // the cached class.
    if (slot == nullptr && status >= 0) slot = gJORVRegistrarClass.get();
    return slot;
}

} // namespace nQVMERLR100
