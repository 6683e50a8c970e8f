#pragma once
// A component's registration of one creatable class with the object broker.
// Built in the component's own data at load; from then on the broker creates
// the class by name. Its destruction, at unload, takes the class back.

#include "nQVVNT100/classRegistry.h"

namespace nQVVNT100 {

class tClassImplementation : public tClass {
public:
    // The broker copies the name. Registration succeeds or fails without a
    // report: an empty name, a name already taken or a broker that cannot
    // record it leaves the class unregistered.
    tClassImplementation(const char* name, tCreateFunction create, tDeleteFunction destroy, tClassID* identity);
    ~tClassImplementation();
    tClassImplementation(const tClassImplementation&) = delete;
    tClassImplementation& operator=(const tClassImplementation&) = delete;

    bool isRegistered() const { return name_ != nullptr; }

private:
    friend class tClass;

    char* name_ = nullptr;   // the broker's copy; null when not registered
    tCreateFunction create_;
    tDeleteFunction delete_;
    tClassID* identity_;
};

} // namespace nQVVNT100
