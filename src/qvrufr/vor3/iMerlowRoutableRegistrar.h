#pragma once
// The interface of the routing registrars that attach a board to the routing
// topography. It is registered with the object broker as an abstract class:
// creating it by name yields nothing. The attach and detach operations live
// here; an implementation adds its identity.
//
// Attaching builds the board's routing device node: the topography class that
// interprets it, the platform device, whether the board sits on the trigger
// bus, and four tables that tie each controller's board-services and triggers
// routables to records of the shared attachment table, which the node holds a
// reference to until the board is detached.

#include "nQVTSK210/iRoutableResource.h"
#include "nQVTSK230/topographyFormat.h"
#include "nQVTSK210/tRoutingDeviceNode.h"
#include "nQVVNT100/tGUID.h"
#include "nQVVNT100/tObject.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvtraw/tStatus2.h"

class iPlatformDevice;

namespace nQVMERLR100 {

class iMerlowRoutableRegistrar : public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID;
    static constexpr const char* kClassName = "nQVMERLR100::iMerlowRoutableRegistrar";

    // One routable per controller, controller 0 first.
    using tRoutableList = nQVMIRLS100::tVector<nQVTSK210::iRoutableResource*>;

    // Load: registers the abstract class and queues its unregistration.
    static void initializeUnit();

    ~iMerlowRoutableRegistrar() override = default;

    // Detaches the device: takes its node back from the routing library,
    // deletes it and drops the node's reference to the attachment table.
    virtual void unregisterDevice(const nQVVNT100::tGUID& device, nQVTRAW100::tStatus2& status);
    virtual int32_t registrarOperationB(uint32_t argument, nQVTRAW100::tStatus2& status);
    virtual int32_t registrarOperationA(uint32_t argument, nQVTRAW100::tStatus2& status);
    // Attaches the device; the node, now the routing library's, or null. Each
    // list must hold exactly two routables. triggerBusNames is null-terminated.
    virtual nQVTSK210::tRoutingDeviceNode* registerDevice(const nQVVNT100::tGUID& device,
                                                          iPlatformDevice* platformDevice,
                                                          const tRoutableList& boardServicesRoutables,
                                                          const tRoutableList& triggersRoutables,
                                                          const char* const* triggerBusNames,
                                                          nQVTRAW100::tStatus2& status);
    // The same attachment with the trigger-bus flag at -1: whether the board
    // sits on the bus is left unstated.
    nQVTSK210::tRoutingDeviceNode* registerDeviceTriggerBusUnknown(const nQVVNT100::tGUID& device,
                                                                   iPlatformDevice* platformDevice,
                                                                   const tRoutableList& boardServicesRoutables,
                                                                   const tRoutableList& triggersRoutables,
                                                                   nQVTRAW100::tStatus2& status);

protected:
    // The interface's part of an implementation's cast chain.
    void* staticIdentityCast(const nQVVNT100::tClassID& id)
    {
        return &id == &___classID ? static_cast<iMerlowRoutableRegistrar*>(this) : ___OBRLIXCast(id);
    }
    const void* staticIdentityCast(const nQVVNT100::tClassID& id) const
    {
        return &id == &___classID ? static_cast<const iMerlowRoutableRegistrar*>(this) : ___OBRLIXCast(id);
    }

private:
    nQVTSK210::tRoutingDeviceNode* attachDevice(const nQVVNT100::tGUID& device, iPlatformDevice* platformDevice,
                                                const tRoutableList& boardServicesRoutables,
                                                const tRoutableList& triggersRoutables, int32_t onTriggerBus,
                                                nQVTRAW100::tStatus2& status);
};

} // namespace nQVMERLR100
