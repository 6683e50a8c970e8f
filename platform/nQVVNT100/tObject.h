#pragma once
// Root of every object the broker creates, inherited virtually. It holds the
// object's class slot, which getClass fills on first use.

#include "nQVVNT100/tClassIdentity.h"

#include <cstdint>

namespace nQVVNT100 {

class tClass;

class tObject {
public:
    tObject() = default;
    // The class slot belongs to the object it was filled for: a copy or an
    // assignment leaves it alone.
    tObject(const tObject&) {}
    tObject& operator=(const tObject&) { return *this; }
    virtual ~tObject() = default;

    // The object as the class of the identity, or null. Classes answer their
    // own identity and defer any other to their bases.
    virtual void* ___OBRLIXDynamicCast(const tClassIdentity& identity);
    virtual const void* ___OBRLIXDynamicCast(const tClassIdentity& identity) const;
    // The class that creates and deletes the object.
    virtual tClass* getClass(int32_t& status);

    // The class slot itself.
    tClass*& getTObjectClass(int32_t& status);

    // The cast helper at the root: answers tObject's identity only.
    static void* ___OBRLIXCast(tObject* object, const tClassIdentity& identity);
    static const void* ___OBRLIXCast(const tObject* object, const tClassIdentity& identity);

    static const tClassIdentity classIdentity;

private:
    tClass* class_ = nullptr;
};

} // namespace nQVVNT100
