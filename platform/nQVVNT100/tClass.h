#pragma once
// The object broker's handle on a class: built from the full name of a class
// that a component registered (tClassImplementation), or held by a library
// for a class of its own; it creates and deletes that class's objects.

#include "nQVVNT100/tObject.h"

#include <cstdint>

namespace nQVVNT100 {

class tClassImplementation;

using tCreateFunction = tObject* (*)(int32_t& status);
using tDeleteFunction = void (*)(tObject* object, int32_t& status);

// The broker's code for a name that no registered class has.
inline constexpr int32_t kClassNotFound = -50004;

class tClass {
public:
    // A name that no class has leaves the class empty and sets kClassNotFound.
    tClass(const char* name, int32_t& status);
    // A class a library keeps in its own data without registering it by name.
    constexpr tClass(const char* name, tCreateFunction create, tDeleteFunction destroy)
        : ownName_(name), ownCreate_(create), ownDelete_(destroy)
    {
    }

    // Null, with the status unchanged or set, when nothing was created.
    tObject* newInstance(int32_t& status) const;
    void deleteInstance(tObject* object, int32_t& status) const;

    // Null for an empty class.
    const char* getName() const;
    const tClassID* getClassID() const;

protected:
    explicit tClass(const tClassImplementation* implementation) : implementation_(implementation) {}

private:
    const tClassImplementation* implementation_ = nullptr;
    const char* ownName_ = nullptr;
    tCreateFunction ownCreate_ = nullptr;
    tDeleteFunction ownDelete_ = nullptr;
};

} // namespace nQVVNT100
