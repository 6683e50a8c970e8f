#pragma once
// The routing registrar of the boards on the trigger bus: the class the driver
// creates by the name its board row gives. It keeps no state; attaching and
// detaching are the interface's.

#include "nQVVNT100/classRegistry.h"
#include "qvrufr/vor3/iMerlowRoutableRegistrar.h"

namespace nQVMERLR100 {

class tMerlowJORVRoutableRegistrar : public iMerlowRoutableRegistrar {
public:
    inline static nQVVNT100::tClassID ___classID;
    static constexpr const char* kClassName = "nQVMERLR100::tMerlowJORVRoutableRegistrar";

    // Load: registers the class and queues its unregistration.
    static void initializeUnit();

    tMerlowJORVRoutableRegistrar() = default;
    ~tMerlowJORVRoutableRegistrar() override = default;

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override;
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override;
    nQVVNT100::tClass* getClass(int32_t& status) override;
    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }
};

} // namespace nQVMERLR100
