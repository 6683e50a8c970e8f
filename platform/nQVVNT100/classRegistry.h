#pragma once
// The object broker's classes by name. A tClass is the broker's handle on a
// class that a component registered (tClassImplementation): built from the
// full class name, it creates and deletes that class's objects.

#include "nQVVNT100/tObject.h"

#include <cstdint>
#include <string>
#include <vector>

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
};

} // namespace nQVVNT100

namespace nStandIn {
// What the broker holds now, for tests that check every registration is undone.
std::vector<std::string> registeredClassNames();
bool isClassRegistered(const char* name);
} // namespace nStandIn
