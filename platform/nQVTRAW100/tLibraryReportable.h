/*
 * The shared base of the status library's reportables, bound to its concrete class Derived at
 * compile time. Derived must supply a static classIdentity and libraryClass and the members
 * copy(int32_t&) and sameValue(const Derived&). The base turns these into the interface's casting,
 * class lookup, clone and equivalence. Derived writes only its value handling and its report.
 */
#pragma once
// What the status library's own reportables share: their casts, their class
// and their comparison. Each one names its identity and class and says how
// to copy, compare and report its value.

#include "nQVTRAW100/iVariantReportable.h"
#include "nQVVNT100/tClass.h"
#include "platformLayer/memoryAllocator.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvtraw/tStatus2.h"

namespace nQVTRAW100 {

template <typename Derived>
class tLibraryReportable : public iVariantReportable {
public:
    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassIdentity& identity) override
    {
        // Identities are compared by address, not by content, so only the very object
        // Derived::classIdentity matches here; every other identity goes to staticIdentityCast.
        if (&identity == &Derived::classIdentity) return static_cast<Derived*>(this);
        return staticIdentityCast(this, identity);
    }
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassIdentity& identity) const override
    {
        if (&identity == &Derived::classIdentity) return static_cast<const Derived*>(this);
        return staticIdentityCast(this, identity);
    }
    nQVVNT100::tClass* getClass(int32_t& status) override
    {
        // The slot is filled only when it is still empty and the status is not an error, so the
        // first good call stores libraryClass and later calls return what the slot holds; an error
        // on entry with an empty slot gives null.
        nQVVNT100::tClass*& slot = getTObjectClass(status);
        if (slot == nullptr && status >= 0) slot = &Derived::libraryClass;
        return slot;
    }
    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }

    nQVVNT100::iCloneable* clone(int32_t& status) const override
    {
        // An error already in status skips the copy entirely; a failing copy reports through the
        // same status.
        if (status < 0) return nullptr;
        Derived* copy = static_cast<const Derived*>(this)->copy(status);
        return copy;
    }

    bool isEquivalent(iVariantReportable& other, tStatus2& status) override
    {
        if (status.code < 0) return false;
        // A reportable of another class casts to null and so is never equivalent, and the status
        // is left untouched.
        const auto* same = static_cast<const Derived*>(other.___OBRLIXDynamicCast(Derived::classIdentity));
        return same != nullptr && static_cast<const Derived*>(this)->sameValue(*same);
    }

protected:
    static void append(nQVMIRLS100::tWideString& output, const nQVMIRLS100::tWideString& text, tStatus2& status)
    {
        output.append(text.c_str(), text.length());
        // Failure is read from the output after appending, and it sets the code even when status
        // already held one.
        if (output.failed()) status.setCode(nQVTRAW100::kOutOfMemory, QV_COMPONENT, "tLibraryReportable", 53);
    }

    template <typename T>
    static nQVVNT100::tObject* create(int32_t& status)
    {
        if (status < 0) return nullptr;
        T* object = platformNew<T>(&status);
        return object;
    }
    static void destroy(nQVVNT100::tObject* object, int32_t& status)
    {
        // With an error status the object is neither created nor deleted.
        if (object != nullptr && status >= 0) delete object;
    }
};

} // namespace nQVTRAW100
