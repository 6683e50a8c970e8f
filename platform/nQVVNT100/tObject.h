#pragma once
// The object broker's root object and class identities.
//
// Every creatable class derives virtually from tObject. A class identity is an
// object in the data of the unit that owns the class; identities are compared
// by address only. Casting by identity replaces the language's dynamic_cast
// across components: a class answers its own identity with itself and hands
// every other identity to its bases.

#include <cstdint>

namespace nQVVNT100 {

class tClass;

// Compared by address only; the name is only for reading in a debugger.
struct tClassID {
    constexpr tClassID(const char* debugName = nullptr) : name(debugName) {}
    tClassID(const tClassID&) = delete;
    tClassID& operator=(const tClassID&) = delete;
    const char* name;
};
using tClassIdentity = tClassID;

class tObject {
public:
    inline static tClassID ___classID{"nQVVNT100::tObject"};
    inline static const tClassID& classIdentity = ___classID;

    tObject() = default;
    // The class slot belongs to the object, not to its value: a copy finds its
    // class again on its first getClass, and an assignment keeps its own.
    tObject(const tObject&) {}
    tObject& operator=(const tObject&) { return *this; }
    virtual ~tObject() = default;

    virtual void* ___OBRLIXDynamicCast(const tClassID& id) { return ___OBRLIXCast(id); }
    virtual const void* ___OBRLIXDynamicCast(const tClassID& id) const { return ___OBRLIXCast(id); }
    // The class the object was created by; a class that is registered with
    // the broker stores its registration into the slot on the first call.
    virtual tClass* getClass(int32_t& status) { return getTObjectClass(status); }
    virtual tObject* ___VNTGetTObject() { return this; }

    // The slot in which getClass keeps the object's class (null until set).
    tClass*& getTObjectClass(int32_t& status) { return class_; }

protected:
    // The root's part of every cast chain: the root's identity only.
    void* ___OBRLIXCast(const tClassID& id) { return &id == &___classID ? this : nullptr; }
    const void* ___OBRLIXCast(const tClassID& id) const { return &id == &___classID ? this : nullptr; }

public:
    // The same for code that holds the object through another base.
    static void* ___OBRLIXCast(tObject* object, const tClassID& id) { return object->___OBRLIXCast(id); }
    static const void* ___OBRLIXCast(const tObject* object, const tClassID& id) { return object->___OBRLIXCast(id); }

private:
    tClass* class_ = nullptr;
};

// The object's part that answers T's identity, or null.
template <typename T>
T* identityCast(tObject* object)
{
    return object != nullptr ? static_cast<T*>(object->___OBRLIXDynamicCast(T::___classID)) : nullptr;
}

template <typename T>
const T* identityCast(const tObject* object)
{
    return object != nullptr ? static_cast<const T*>(object->___OBRLIXDynamicCast(T::___classID)) : nullptr;
}

} // namespace nQVVNT100
