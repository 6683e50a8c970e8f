/*
 * Declares the board driver that fills in tMerlowDriver's steps (start, registerResources,
 * unregisterResources, stop, registerRoutes and selfTest), which the base's control calls in fixed
 * orders. The private create, register and release helpers split that work. The fields hold what
 * the helpers build: the device and bus, per-line strategies and immediate-digital pools, and
 * filter line resources. They also hold the pools for change detection, tristate, watchdog and
 * power-up, an EEPROM pool, the routables with their registrar, four mapped windows and two
 * status-push page lists. holdsBoard widens the base's started test with the device pointer, so
 * the base refuses a start while that pointer is set.
 */
#pragma once
// The driver of the two 96-line digital I/O boards: the class the framework
// creates by the name "nQVMERLR100::tKivDriver" and drives through the
// framework's driver interface. It accepts only the two board variants.

#include "nQVPLM100/tExclusiveReservationStrategy.h"
#include "nQVQEN100/tImmedDigResource.h"
#include "nQVVNT100/classRegistry.h"
#include "nQVVOR3R100/tFilterLineResource.h"
#include "nQVVOR3R100/tMappedIO.h"
#include "nQVYSK000/tGenericResourcePool.h"
#include "nQVYSK000/tProgPowerupReservationStrategy.h"
#include "nQVYSK000/tStaticDigitalMaskedReservationStrategy.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvrufr/vor3/iMerlowRoutableRegistrar.h"
#include "qvrufr/vor3/tEEPROMResourcePool.h"
#include "qvrufr/vor3/tGenericResourcePoolExtStrategy.h"
#include "qvrufr/vor3/tMerlowDriver.h"
#include "qvrufr/vor3/tRefCountingResourcePoolWrapper.h"
#include "qvrufr/vor3/tSingularResourcePool.h"
#include "qvvor3/tVOR3PageList.h"

namespace nQVDLK100 {
class iImmedDigPrim;
}
namespace nQVYSK000 {
class iTristateLogicLevelPrimitive;
class iProgPowerupPrim;
class iWatchdogInterruptHandler;
class iWatchdogPrim;
} // namespace nQVYSK000
namespace nQVVOR3100 {
class tHollinVOR3Bus;
}
namespace nQVMERLP100 {
class tStaticDigitalPrimitiveDelegator;
class tKivDevice;
class tMerlowChangeDetectionPrimitive;
class tEEPROM;
class tPCIe8823TristateLogicLevelPrimitive;
} // namespace nQVMERLP100

namespace nQVMERLR100 {

class tPCIe8823ProgPowerupPrimitive;

class tKivDriver : public tMerlowDriver {
public:
    // Inline static, so the program has exactly one such object; class IDs in this module's casts
    // are compared by address, so only this object identifies the class.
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

    // Overrides the base's initialize, which fills the GUID, device number, node, descriptor and
    // board key and returns early on an error.
    void initialize(const nQVVNT100::tGUID& objectGUID, int32_t deviceNumber, nQVTRAW100::tStatus2& status) override;

    // The pool classes the driver files its resources in.
    using tImmedDigPool =
        tGenericResourcePoolExtStrategy<nQVDLK100::iImmedDigPrim, nQVYSK000::tStaticDigitalMaskedReservationStrategy>;
    using tChangeDetectionPool = tSingularResourcePool<nQVMERLP100::tMerlowChangeDetectionPrimitive*>;
    using tTristatePool =
        nQVYSK000::tGenericResourcePool<nQVPLM100::tExclusiveReservationStrategy, nQVYSK000::iTristateLogicLevelPrimitive>;
    using tWatchdogHandlerPool =
        nQVYSK000::tGenericResourcePool<nQVPLM100::tExclusiveReservationStrategy, nQVYSK000::iWatchdogInterruptHandler>;
    using tWatchdogPrimPool =
        nQVYSK000::tGenericResourcePool<nQVPLM100::tExclusiveReservationStrategy, nQVYSK000::iWatchdogPrim>;
    using tPowerupPool =
        nQVYSK000::tGenericResourcePool<nQVYSK000::tProgPowerupReservationStrategy, nQVYSK000::iProgPowerupPrim>;
    using tPowerupPoolWrapper = tRefCountingResourcePoolWrapper<tPowerupPool, nQVYSK000::iProgPowerupPrim*>;
    using tEEPROMPool = tEEPROMResourcePool<nQVMERLP100::tEEPROM*>;

    template <typename T>
    using tList = nQVMIRLS100::tVector<T>;

    nQVMERLP100::tKivDevice* getDevice() const { return device_; }
    // Reads the base's atomic counter, which a counting pool wrapper raises and lowers when it is
    // handed its address.
    uint32_t reservationCount() const { return reservationCount_.get(); }
    // controller must be 0 or 1: the array has two entries and the index is not checked.
    nQVVOR3100::tVOR3PageList& statusPushMemory(unsigned controller) { return statusPushMemory_[controller]; }

    // The base's control calls these. Reset runs unregisterResources and stop with null, then
    // start and registerResources with the caller's status. registerRoutes is not among the calls
    // control makes.
    void start(nQVTRAW100::tStatus2* status) override;
    void registerResources(nQVTRAW100::tStatus2* status) override;
    void unregisterResources(nQVTRAW100::tStatus2* status) override;
    void stop(nQVTRAW100::tStatus2* status) override;
    void registerRoutes(nQVTRAW100::tStatus2* status) override;
    void selfTest(nQVTRAW100::tStatus2* status) override;

protected:
    // True whenever device_ is set, even with the started flag clear, so the base refuses
    // kActionStart until device_ is null again.
    bool holdsBoard() const override { return device_ != nullptr || started_ != 0; }

private:
    // The helpers take the status by reference, unlike the public steps, whose pointer may be
    // null.
    void allocateStatusPushMemory(nQVTRAW100::tStatus2& status);
    void createRoutables(nQVTRAW100::tStatus2& status);
    void destroyRoutables(nQVTRAW100::tStatus2& status);
    void createFilterLineResources(nQVTRAW100::tStatus2& status);
    void createResourcePools(nQVTRAW100::tStatus2& status);
    void createEEPROMPool(nQVTRAW100::tStatus2& status);
    void registerFilterLineResources(nQVTRAW100::tStatus2& status);
    void registerPrimitives(nQVTRAW100::tStatus2& status);
    void registerEEPROMPool(nQVTRAW100::tStatus2& status);
    void releaseEEPROMPool(nQVTRAW100::tStatus2& status);
    void releaseResourcePools(nQVTRAW100::tStatus2& status);
    void releaseFilterLineResources(nQVTRAW100::tStatus2& status);

    // Null until a board is built; its being set is enough to make holdsBoard true.
    nQVMERLP100::tKivDevice* device_ = nullptr;
    nQVVOR3100::tHollinVOR3Bus* bus_ = nullptr;
    tList<nQVYSK000::tStaticDigitalMaskedReservationStrategy*> lineStrategies_;
    tList<tImmedDigPool*> immedDigPools_;
    tList<nQVVOR3R100::tFilterLineResource*> digitalInputFilterLines_;
    tList<nQVVOR3R100::tFilterLineResource*> triggerFilterLines_;
    // A pool of one object, handed to one requester at a time; the held primitive sits in its
    // public field.
    tChangeDetectionPool* changeDetectionPool_ = nullptr;
    tList<nQVQEN100::tImmedDigResource*> immedDigResources_;
    tWatchdogHandlerPool* watchdogHandlerPool_ = nullptr;
    tWatchdogPrimPool* watchdogPrimPool_ = nullptr;
    tEEPROMPool* eepromPool_ = nullptr;
    nQVMERLP100::tPCIe8823TristateLogicLevelPrimitive* tristate_ = nullptr;
    tTristatePool* tristatePool_ = nullptr;
    nQVMERLR100::tPCIe8823ProgPowerupPrimitive* powerup_ = nullptr;
    // The wrapper owns the inner power-up pool and deletes it with itself. It counts each
    // reservation it grants into the counter it was given, and counts down only for reservations
    // it granted.
    tPowerupPoolWrapper* powerupPool_ = nullptr;
    tList<nQVTSK210::iRoutableResource*> brdServicesRoutables_;
    tList<nQVTSK210::iRoutableResource*> triggersRoutables_;
    // Created by the class name that the board's routing descriptor gives.
    iMerlowRoutableRegistrar* registrar_ = nullptr;
    // Digital-input windows of controllers 0 and 1, then trigger windows.
    nQVVOR3R100::tMappedIO* mappedWindows_[4] = {};
    // One page list per controller, reached through statusPushMemory with index 0 or 1.
    nQVVOR3100::tVOR3PageList statusPushMemory_[2];
};

} // namespace nQVMERLR100
