#pragma once
// The interface of the routing registrars that attach a board to the routing
// topography. It is registered with the object broker as an abstract class:
// creating it by name yields nothing. The attach and detach operations join
// this interface together with the registrar that implements them.

#include "nQVVNT100/tObject.h"

namespace nQVMERLR100 {

class iMerlowRoutableRegistrar : public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID;
    static constexpr const char* kClassName = "nQVMERLR100::iMerlowRoutableRegistrar";

    // Load: registers the abstract class and queues its unregistration.
    static void initializeUnit();

protected:
    // The interface's part of an implementation's cast chain.
    void* staticIdentityCast(const nQVVNT100::tClassID& id)
    {
        return &id == &___classID ? static_cast<iMerlowRoutableRegistrar*>(this) : ___OBRLIXCast(id);
    }
};

} // namespace nQVMERLR100
