#pragma once
#include <type_traits>
// Deletes a broker object through the class that made it.

#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tObject.h"

namespace nQVVNT100 {

inline void destroyObject(tObject* object, int32_t& status)
{
    if (object == nullptr) return;
    tClass* objectClass = object->getClass(status);
    if (objectClass != nullptr) objectClass->deleteInstance(object, status);
}

// The same through one of the object's interfaces (iCloneable and the like).
template <typename Interface>
void destroyObject(Interface* object, int32_t& status)
{
    if (object == nullptr) return;
    if constexpr (std::is_base_of_v<tObject, Interface>) {
        destroyObject(static_cast<tObject*>(object), status);
    } else {
        destroyObject(object->___VNTGetTObject(), status);
    }
}

} // namespace nQVVNT100
