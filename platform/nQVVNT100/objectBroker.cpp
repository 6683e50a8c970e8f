// The object broker's root object and classes.

#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tObject.h"

namespace nQVVNT100 {

// Defines the root object's identity, its cast answers and the class handle's create and delete
// calls. A cast by identity compares addresses with the root's own identity and yields the object
// or null. Creation and deletion call the class's stored functions; a class without a create
// function returns null and leaves the status as it was.
const tClassIdentity tObject::classIdentity{"nQVVNT100::tObject"};

void* tObject::___OBRLIXDynamicCast(const tClassIdentity& identity) { return ___OBRLIXCast(this, identity); }

const void* tObject::___OBRLIXDynamicCast(const tClassIdentity& identity) const
{
    return ___OBRLIXCast(this, identity);
}

tClass* tObject::getClass(int32_t&) { return class_; }

tClass*& tObject::getTObjectClass(int32_t&) { return class_; }

void* tObject::___OBRLIXCast(tObject* object, const tClassIdentity& identity)
{
    // Only the same identity object matches: another tClassID with the same name text, at a
    // different address, yields null.
    return &identity == &classIdentity ? object : nullptr;
}

const void* tObject::___OBRLIXCast(const tObject* object, const tClassIdentity& identity)
{
    return &identity == &classIdentity ? object : nullptr;
}

tObject* tClass::newInstance(int32_t& status) const { return create_ != nullptr ? create_(status) : nullptr; }

void tClass::deleteInstance(tObject* object, int32_t& status) const
{
    if (destroy_ != nullptr) destroy_(object, status);
}

} // namespace nQVVNT100
