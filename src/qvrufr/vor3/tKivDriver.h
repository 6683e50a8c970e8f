#pragma once
// The driver of the two 96-line digital I/O boards: the class the framework
// creates by the name "nQVMERLR100::tKivDriver" and drives through the
// framework's driver interface. It accepts only the two board variants.

#include "nQVVNT100/classRegistry.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvrufr/vor3/tMerlowDriver.h"

namespace nQVMERLP100 {
class tStaticDigitalPrimitiveDelegator;
}

namespace nQVMERLR100 {

class tKivDriver : public tMerlowDriver {
public:
    inline static nQVVNT100::tClassID ___classID;
    static constexpr const char* kClassName = "nQVMERLR100::tKivDriver";

    using tDelegatorList = nQVMIRLS100::tVector<nQVMERLP100::tStaticDigitalPrimitiveDelegator*>;

    // Load: creates the shared empty delegator list and registers the class,
    // queueing the undo of both.
    static void initializeUnit();
    // The list used where a board has no delegators of its own; empty, valid
    // while the module is loaded.
    static tDelegatorList& sharedEmptyDelegators();

    tKivDriver() = default;
    ~tKivDriver() override;

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override;
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override;
    nQVVNT100::tClass* getClass(int32_t& status) override;
    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }

    void initialize(const nQVVNT100::tGUID& objectGUID, int32_t deviceNumber, nQVTRAW100::tStatus2& status) override;

protected:
    // The board is built and published here once the device object exists;
    // until then nothing is built and the started flag stays clear.
    void start(nQVTRAW100::tStatus2* status) override {}
    void registerResources(nQVTRAW100::tStatus2* status) override {}
    void unregisterResources(nQVTRAW100::tStatus2* status) override {}
    void stop(nQVTRAW100::tStatus2* status) override {}
    void registerRoutes(nQVTRAW100::tStatus2* status) override {}
};

} // namespace nQVMERLR100
