/*
 * Drives one board whose row carries one of two accepted variant codes. initialize checks the
 * board-table row. start builds the device and everything it exposes. registerResources files
 * those objects with the resource manager and a routing registrar. unregisterResources and stop
 * take them down again. Start's steps share one status and each does nothing once it is fatal, so
 * a failed start can leave a partly built driver. stop tears that down from whatever is non-null
 * or listed, on a status of its own, and never reports. The destructor calls resumeHook when
 * suspended; otherwise it unregisters and then stops.
 */
#include "qvrufr/vor3/tKivDriver.h"

#include "nQVPLM100/tGUIDIdentifier.h"
#include "nQVPLM100/tGeneralIdentifier.h"
#include "nQVQEN100/primitiveNames.h"
#include "nQVVNT100/tClass.h"
#include "nQVVOR3R100/resourceNames.h"
#include "nQVYSK000/primitiveNames.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvnubr/exitList.h"
#include "qvnubr/tClassRegistration.h"
#include "qvrufp/dio/tStaticDigitalPrimitiveDelegator.h"
#include "qvrufp/vor3/dio/tMerlowChangeDetectionPrimitive.h"
#include "qvrufp/vor3/dio/tPCIe8823DIOSubsystem.h"
#include "qvrufp/vor3/dio/tPCIe8823TristateLogicLevelPrimitive.h"
#include "qvrufp/vor3/tKivDevice.h"
#include "qvrufr/vor3/dio/tPCIe8823ProgPowerupPrimitive.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvrufr/vor3/tBrdServicesRoutable.h"
#include "qvrufr/vor3/tTriggersRoutable.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/tHollinVOR3Bus.h"

#include <new>

namespace nQVMERLR100 {

namespace {

// Each check passes its own site to reportAt together with the error code, so reports from
// different checks carry distinct sites.
constexpr const char* kSource = "qvrufr/vor3/tKivDriver";
constexpr struct {
    nQVTRAW100::tReportSite noVariant{kSource, 106};
    nQVTRAW100::tReportSite foreignVariant{kSource, 113};
    nQVTRAW100::tReportSite noDigitalCapabilities{kSource, 119};
    nQVTRAW100::tReportSite deviceNotAllocated{kSource, 152};
    nQVTRAW100::tReportSite noBus{kSource, 166};
    nQVTRAW100::tReportSite brdServicesRoutableNotAllocated{kSource, 482};
    nQVTRAW100::tReportSite triggersRoutableNotAllocated{kSource, 501};
    nQVTRAW100::tReportSite routesWithoutDevice{kSource, 719};
    nQVTRAW100::tReportSite selfTestWithoutDevice{kSource, 735};
} kSites;

// These checks report under the device's or the bus's source rather than the driver's own.
constexpr const char* kDeviceSource = "qvrufp/vor3/tKivDevice";
constexpr const char* kBusSource = "qvvor3/tHollinVOR3Bus";
constexpr struct {
    nQVTRAW100::tReportSite noDelegators{kDeviceSource, 56};
    nQVTRAW100::tReportSite noWatchdogPrimitive{kDeviceSource, 70};
    nQVTRAW100::tReportSite noWatchdogHandler{kDeviceSource, 79};
    nQVTRAW100::tReportSite noWatchdogObservers{kDeviceSource, 89};
    nQVTRAW100::tReportSite noStatusPushController{kBusSource, 329};
} kDeviceSites;

// Names the module files its windows under.
constexpr const char* kChangeDetectionPrimName = "ChangeDetectionPrim";
constexpr const char* kDigitalInputMappedIOName = "KivDIMappedIO";
constexpr const char* kTriggerMappedIOName = "TriggerMappedIO";
constexpr const char* kEEPROMName = "tEEPROM";
// Null-terminated, handed to the registrar with the device.
constexpr const char* kTriggerBusNames[] = {"TRIGBUS", nullptr};

// Allocation flags of the objects the driver builds.
constexpr tMemAllocationFlags kFlags0 = nQVMIRLS100::kAllocContainer;
// Default flags serve the triggers routables and the tristate and power-up primitives and the
// tristate pool. Everything else the driver allocates uses the container flags.
constexpr tMemAllocationFlags kFlags4 = nQVMIRLS100::kAllocDefault;

// Fixed geometry: two controllers and twelve ports, grouped four at a time with eight lines per
// port, so group i begins at port 4*i (group 2 at port 8).
constexpr uint32_t kControllers = 2;
constexpr uint32_t kPorts = 12;
constexpr uint32_t kPortsPerGroup = 4;
constexpr uint32_t kLinesPerPort = 8;
// Written to each controller's user-mode address enable register in step 8 of createResourcePools.
constexpr uint16_t kUserModeAddresses = 0x140;

// The list holds owned pointers. They are deleted newest first, then the list is emptied so a
// second call deletes nothing.
template <typename T>
void deleteLastFirst(nQVMIRLS100::tVector<T*>& list)
{
    for (std::size_t i = list.size(); i-- > 0;) delete list[i];
    list.clear();
}

nQVNUBR100::tClassRegistration gKivDriverClass;

// Raw storage for the shared empty delegator list. initializeUnit builds it in place and the exit
// handler destroys it, so sharedEmptyDelegators is valid only between those two.
alignas(tKivDriver::tDelegatorList) unsigned char gDelegatorListStorage[sizeof(tKivDriver::tDelegatorList)];

void destroyDelegatorList(void*) { tKivDriver::sharedEmptyDelegators().~tVector(); }

} // namespace

void tKivDriver::initializeUnit()
{
    // An empty list holds no memory: when its undo cannot be queued it simply
    // stays, usable, until the next load builds it again.
    new (gDelegatorListStorage) tDelegatorList();
    // The exit handler is queued before the class is registered, so the list's teardown is tied to
    // module exit.
    nQVNUBR100::registerExitHandler(&destroyDelegatorList, nullptr, &nQVNUBR100::gModuleExitList);
    gKivDriverClass.registerClass(kClassName, &nQVNUBR100::createInstance<tKivDriver>, &nQVNUBR100::deleteInstance, &___classID);
}

// launder is needed because the object was created by placement new into a byte array.
tKivDriver::tDelegatorList& tKivDriver::sharedEmptyDelegators()
{
    return *std::launder(reinterpret_cast<tDelegatorList*>(gDelegatorListStorage));
}

// A driver that is not suspended unregisters before stop. Unregistering first withdraws the filed
// objects from the manager and registrar before stop deletes them.
tKivDriver::~tKivDriver()
{
    if (suspended_ != 0) {
        resumeHook(nullptr);
    } else {
        unregisterResources(nullptr);
        stop(nullptr);
    }
    // On the path through stop, the objects listed in these have already been deleted and the
    // lists cleared; these calls deal with the lists themselves.
    lineStrategies_.release();
    immedDigPools_.release();
    digitalInputFilterLines_.release();
    triggerFilterLines_.release();
    immedDigResources_.release();
    brdServicesRoutables_.release();
    triggersRoutables_.release();
}

// Own identity, then the driver interface's, then the root's.
void* tKivDriver::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    // Identity is compared by the address of the class ID, as in the pools.
    if (&id == &___classID) return this;
    void* driverPart = staticIdentityCast(id);
    return driverPart != nullptr ? driverPart : ___OBRLIXCast(id);
}

// Same order as the non-const cast.
const void* tKivDriver::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    if (&id == &___classID) return this;
    const void* driverPart = staticIdentityCast(id);
    return driverPart != nullptr ? driverPart : ___OBRLIXCast(id);
}

nQVVNT100::tClass* tKivDriver::getClass(int32_t& status)
{
    nQVVNT100::tClass*& slot = getTObjectClass(status);
    // The shared slot is filled from this unit's registration the first time it is asked for while
    // the status is not negative; later calls return the slot as it is.
    if (slot == nullptr && status >= 0) slot = gKivDriverClass.get();
    return slot;
}

void tKivDriver::initialize(const nQVVNT100::tGUID& objectGUID, int32_t deviceNumber, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Any member list already marked failed becomes out-of-memory, written straight into the
    // status. The base initialize is called afterwards in every case.
    if (lineStrategies_.failed() || immedDigPools_.failed() || digitalInputFilterLines_.failed() ||
        triggerFilterLines_.failed() || immedDigResources_.failed() || brdServicesRoutables_.failed() ||
        triggersRoutables_.failed()) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
    }
    tMerlowDriver::initialize(objectGUID, deviceNumber, status);

    // Merged, so that an earlier report (no node, no row) stays.
    const tVariantDescriptor* variant = descriptor_ != nullptr ? descriptor_->variantDescriptor : nullptr;
    // Only the two accepted variant codes pass, and such a board also needs digital capabilities.
    // Each missing piece is reported at its own site.
    if (variant == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noVariant);
    } else if (variant->variantCode != kVariantPCIe8823 && variant->variantCode != kVariantPXIe8823) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.foreignVariant);
    } else if (descriptor_->digitalCapabilities == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noDigitalCapabilities);
    }
}


// --- start and stop ---------------------------------------------------------

void tKivDriver::start(nQVTRAW100::tStatus2* given)
{
    // A null status means nothing is started.
    if (given == nullptr || given->isFatal()) return;
    nQVTRAW100::tStatus2& status = *given;
    device_ = new (kFlags0) nQVMERLP100::tKivDevice(deviceNumber_, deviceGUID_, &identity_, status);
    // A null result from the flagged new signals allocation failure. A device that was built but
    // whose constructor left a fatal status is deleted before anything uses it.
    if (device_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.deviceNotAllocated);
        return;
    }
    if (status.isFatal()) {
        delete device_;
        device_ = nullptr;
        return;
    }
    // A null bus is reported here. Each create step below starts, or loops, only on a non-fatal
    // status.
    device_->initialize(status);
    bus_ = device_->getBus();
    if (bus_ == nullptr) nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noBus);

    // Fixed order: status-push memory, filter lines, pools and primitives, routables, EEPROM pool.
    // The routables need the DIO subsystem's watchdog primitive, and the pools step needs the
    // delegators.
    allocateStatusPushMemory(status);
    createFilterLineResources(status);
    createResourcePools(status);
    createRoutables(status);
    createEEPROMPool(status);
    // started_ is set only when every step succeeded.
    if (status.isNotFatal()) started_ = 1;
    // Last: no handler may see a board that is still being built.
    if (status.isNotFatal()) device_->enableInterrupts(status);
}

// For each controller, allocates pages of the size its manager reports and gives them to that
// manager. stop frees them only after the device is gone.
void tKivDriver::allocateStatusPushMemory(nQVTRAW100::tStatus2& status)
{
    for (uint8_t i = 0; i < kControllers && status.isNotFatal(); ++i) {
        nQVVOR3100::tStatusPushMemoryManager* manager = bus_->getStatusPushMemoryManager(i, status);
        // A missing manager ends the loop, so controller 1 is skipped when controller 0 fails.
        if (manager == nullptr) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kDeviceSites.noStatusPushController);
            return;
        }
        statusPushMemory_[i].allocate(manager->getSize(), false, status, 0);
        manager->setMemory(&statusPushMemory_[i], status);
    }
}

// For each controller, builds one board-services routable and one triggers routable, both owned by
// the driver's lists. The triggers routables are then handed to the DIO subsystem, in controller
// order, as extra watchdog observers.
void tKivDriver::createRoutables(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    nQVMERLP100::tPCIe8823DIOSubsystem* dio = device_->getDIOSubsystem();
    const uint8_t controllers = bus_->getNumberOfChips();
    // The observer list is the subsystem's standard vector: its room is taken
    // up front and tested, so that no append can write through a failed allocation.
    nQVMERLP100::tWatchdogObserverList observers;
    observers.reserve(controllers);
    if (controllers != 0 && observers.data() == nullptr) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        return;
    }
    for (uint8_t i = 0; i < controllers && status.isNotFatal(); ++i) {
        nQVVOR3100::tBrdServices* boardServices = bus_->getBrdServices(i, status);
        if (dio == nullptr) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kDeviceSites.noWatchdogPrimitive);
        }
        if (status.isFatal()) return;
        // The board-services routable stores the subsystem's watchdog primitive without owning it.
        auto* brdRoutable = new (kFlags0) tBrdServicesRoutable(boardServices, dio->getWatchdogPrimitive());
        if (brdRoutable == nullptr) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.brdServicesRoutableNotAllocated);
            return;
        }
        // The list did not take it, so nothing else holds it and it is deleted here.
        if (!brdServicesRoutables_.append(brdRoutable, status)) {
            delete brdRoutable;
            return;
        }
        nQVVOR3100::tTriggers* triggers = bus_->getTriggers(i, status);
        if (status.isFatal()) return;
        auto* trigRoutable = new (kFlags4) tTriggersRoutable(triggers, deviceGUID_, status);
        if (trigRoutable == nullptr) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.triggersRoutableNotAllocated);
            return;
        }
        if (!triggersRoutables_.append(trigRoutable, status)) {
            delete trigRoutable;
            return;
        }
        // Only the triggers routables become observers; the cast selects their observer base.
        observers.push_back(static_cast<nQVMERLP100::iVOR3WatchdogObserver*>(trigRoutable));
    }
    if (status.isFatal()) return;
    if (dio == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kDeviceSites.noWatchdogObservers);
        return;
    }
    // The list is handed over whole. destroyRoutables later replaces it with one made of nulls.
    dio->setExtraWatchdogObservers(observers, status);
}

void tKivDriver::destroyRoutables(nQVTRAW100::tStatus2& status)
{
    // The watchdog handler skips null observers: from here on no routable is told.
    nQVMERLP100::tPCIe8823DIOSubsystem* dio = device_ != nullptr ? device_->getDIOSubsystem() : nullptr;
    if (dio != nullptr) {
        nQVMERLP100::tWatchdogObserverList none;
        none.reserve(triggersRoutables_.size());
        if (none.data() != nullptr) {
            for (std::size_t i = 0; i < triggersRoutables_.size(); ++i) none.push_back(nullptr);
        }
        // Without room for the null entries an empty list still tells no
        // routable. On a status of its own: an earlier failure of the stop
        // must not leave the handler pointing at routables deleted below.
        nQVTRAW100::tStatus2 scratch;
        dio->setExtraWatchdogObservers(none, scratch);
        // The outcome of the replacement is carried into the stop's status.
        status.assign(scratch);
    } else {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kDeviceSites.noWatchdogObservers);
    }
    // Deleted only after the observers were replaced, triggers routables first and each list
    // newest first.
    deleteLastFirst(triggersRoutables_);
    deleteLastFirst(brdServicesRoutables_);
}

void tKivDriver::stop(nQVTRAW100::tStatus2* given)
{
    // A fatal given status skips the whole stop; a null one does not.
    if (given != nullptr && given->isFatal()) return;
    // Reports nothing to the caller: a failed step never stops the next.
    nQVTRAW100::tStatus2 status;
    // Interrupts go off first. The rest runs roughly in the reverse of start's order: routables,
    // EEPROM pool, pools and primitives, filter lines.
    if (device_ != nullptr) device_->disableInterrupts(status);
    destroyRoutables(status);
    releaseEEPROMPool(status);
    releaseResourcePools(status);
    releaseFilterLineResources(status);
    // The device goes before the status-push memory: until its groups are
    // disabled and its memory managers gone, a controller can still push
    // into those pages.
    bus_ = nullptr;
    delete device_;
    device_ = nullptr;
    // Each page list is freed on a scratch status of its own, so a failure in one does not skip
    // the other.
    for (nQVVOR3100::tVOR3PageList& memory : statusPushMemory_) {
        nQVTRAW100::tStatus2 scratch;
        memory.free(scratch);
    }
    started_ = 0;
}

// --- resources --------------------------------------------------------------

void tKivDriver::createFilterLineResources(nQVTRAW100::tStatus2& status)
{
    // For each controller, builds one digital-input and one trigger filter-line resource from
    // templates. Both templates point at the driver's reservationCount_.
    if (status.isFatal()) return;
    const uint8_t controllers = bus_->getNumberOfChips();
    // One slot per controller is reserved in each list before anything is built.
    digitalInputFilterLines_.reserve(controllers, status);
    triggerFilterLines_.reserve(controllers, status);
    if (status.isFatal()) return;
    // Both controllers' blocks are fetched first. If any is missing, the step ends with nothing
    // built and makes no report of its own.
    nQVVOR3100::tDI* digitalInput[2] = {bus_->getDI(0, status), bus_->getDI(1, status)};
    nQVVOR3100::tTriggers* triggers[2] = {bus_->getTriggers(0, status), bus_->getTriggers(1, status)};
    if (digitalInput[0] == nullptr || digitalInput[1] == nullptr || triggers[0] == nullptr || triggers[1] == nullptr) {
        return;
    }
    for (unsigned i = 0; i < kControllers && status.isNotFatal(); ++i) {
        const nQVVOR3R100::tDigitalInputFilterLineTemplate diTemplate{
            &nQVVOR3R100::kDigitalInputFilterLineTemplateClass, &reservationCount_, {}, digitalInput[i], {}};
        nQVVOR3R100::tFilterLineResource* diResource =
            nQVVOR3R100::tDigitalInputFilterLineTemplate::createResource(diTemplate, status);
        // A resource that was created but comes back with a fatal status is destroyed at once
        // instead of being listed.
        if (diResource == nullptr || status.isFatal()) {
            if (diResource != nullptr) nQVVOR3R100::tDigitalInputFilterLineTemplate::destroyResource(diResource, status);
            return;
        }
        // List order follows the controllers, so entry i belongs to controller i.
        // registerFilterLineResources relies on that for its indices.
        digitalInputFilterLines_.append(diResource, status);
        const nQVVOR3R100::tTriggerFilterLineTemplate trigTemplate{
            &nQVVOR3R100::kTriggerFilterLineTemplateClass, &reservationCount_, {}, triggers[i], 0};
        nQVVOR3R100::tFilterLineResource* trigResource =
            nQVVOR3R100::tTriggerFilterLineTemplate::createResource(trigTemplate, status);
        if (trigResource == nullptr || status.isFatal()) {
            if (trigResource != nullptr) nQVVOR3R100::tTriggerFilterLineTemplate::destroyResource(trigResource, status);
            return;
        }
        triggerFilterLines_.append(trigResource, status);
    }
}

void tKivDriver::createResourcePools(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    nQVMERLP100::tPCIe8823DIOSubsystem* dio = device_->getDIOSubsystem();
    // Without a subsystem, the delegators fall back to a static empty vector, so the group loop
    // runs zero times.
    if (dio == nullptr) nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kDeviceSites.noDelegators);
    static const std::vector<nQVMERLP100::tStaticDigitalPrimitiveDelegator*> kNoDelegators;
    const auto& delegators = dio != nullptr ? dio->getDelegators() : kNoDelegators;
    immedDigPools_.reserve(delegators.size(), status);

    // 1-2: one strategy, pool and immediate-digital resource per group.
    for (std::size_t i = 0; i < delegators.size() && status.isNotFatal(); ++i) {
        // The argument after the GUID is kPortsPerGroup*i. For the first three groups that is 0, 4
        // and 8.
        auto* strategy = new (kFlags0) nQVYSK000::tStaticDigitalMaskedReservationStrategy(
            deviceGUID_, static_cast<uint32_t>(kPortsPerGroup * i), kLinesPerPort, kPortsPerGroup, 1, 0);
        // delete of a null pointer does nothing. On a failed append the strategy is freed, since
        // no list holds it.
        if (strategy == nullptr || !lineStrategies_.append(strategy, status)) {
            delete strategy;
            nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
            return;
        }
        // Pool i uses strategy i, which lineStrategies_ owns, and delegator i, which comes from
        // the subsystem.
        auto* pool = new (kFlags0) tImmedDigPool(strategy, delegators[i], &reservationCount_);
        if (pool == nullptr || !immedDigPools_.append(pool, status)) {
            delete pool;
            nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
            return;
        }
        // Raw storage is taken with the container flags and the resource is built in it. When
        // construction returns null, only the storage is given back, because no object exists in
        // it.
        void* storage = ::operator new(sizeof(nQVQEN100::tImmedDigResource), kFlags0);
        if (storage == nullptr) {
            nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
            return;
        }
        nQVQEN100::tImmedDigResource* resource =
            nQVQEN100::constructImmedDigResource(storage, pool, delegators[i], status, 0);
        if (resource == nullptr) {
            ::operator delete(storage);
            return;
        }
        // A constructed resource that cannot be listed is deleted as a whole.
        if (!immedDigResources_.append(resource, status)) {
            delete resource;
            return;
        }
    }

    // 3: change detection.
    changeDetectionPool_ = new (kFlags0) tChangeDetectionPool(device_->getChangeDetectionPrimitive());
    // This check also sees failures from the group loop. The pool is built even then, and is
    // deleted again here.
    if (changeDetectionPool_ == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
    if (status.isFatal()) {
        delete changeDetectionPool_;
        changeDetectionPool_ = nullptr;
        return;
    }

    // 4: tristate levels.
    const tDigitalCapabilities* capabilities = descriptor_->digitalCapabilities;
    // Built only when the tristate word exists and reads 0. The primitive receives the EEPROM, the
    // board row, the bus and the twelve ports.
    if (capabilities != nullptr && capabilities->tristateWord != nullptr && *capabilities->tristateWord == 0) {
        tristate_ = new (kFlags4)
            nQVMERLP100::tPCIe8823TristateLogicLevelPrimitive(device_->getEEPROM(), descriptor_, bus_, kPorts, status);
        if (tristate_ == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        if (status.isFatal()) return;
        tristatePool_ = new (kFlags4) tTristatePool(tristate_);
        if (tristatePool_ == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        tristate_->commit(status);
    }

    // 5: power-up states, handed to the delegators as their starting state.
    if (status.isNotFatal() && capabilities != nullptr && capabilities->powerupKind == kProgrammablePowerup) {
        powerup_ = new (kFlags4) tPCIe8823ProgPowerupPrimitive(device_->getEEPROM(), descriptor_, kPorts);
        if (powerup_ == nullptr) {
            nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
            return;
        }
        auto* inner = new (kFlags0) tPowerupPool(powerup_);
        // The wrapper is built only if the inner pool was. If the wrapper fails, the inner pool is
        // deleted here.
        powerupPool_ = inner != nullptr ? new (kFlags0) tPowerupPoolWrapper(inner, &reservationCount_) : nullptr;
        if (powerupPool_ == nullptr) {
            delete inner;
            nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
            return;
        }
        uint32_t count = 0;
        const nQVYSK000::tPowerupPortRecord* records = powerup_->getPowerupStates(&count, status);
        for (std::size_t i = 0; i < delegators.size() && records != nullptr && status.isNotFatal(); ++i) {
            if (kPortsPerGroup * (i + 1) > count) break;
            delegators[i]->configure(reinterpret_cast<const nQVMERLP100::tDigitalPortRecord*>(records + kPortsPerGroup * i),
                                     kPortsPerGroup, status);
        }
    }
    if (status.isFatal()) return;

    // 6-7: the watchdog.
    if (dio == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kDeviceSites.noWatchdogHandler);
        return;
    }
    // Both watchdog pools wrap objects fetched from the subsystem.
    watchdogHandlerPool_ = new (kFlags0) tWatchdogHandlerPool(dio->getWatchdogInterruptHandler());
    if (watchdogHandlerPool_ == nullptr) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        return;
    }
    watchdogPrimPool_ = new (kFlags0) tWatchdogPrimPool(dio->getWatchdogPrimitive());
    if (watchdogPrimPool_ == nullptr) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        return;
    }

    // 8: user-mode access to the mapped windows.
    for (uint8_t i = 0; i < kControllers && status.isNotFatal(); ++i) {
        nQVVOR3100::tBrdServices* boardServices = bus_->getBrdServices(i, status);
        // A controller without board services ends the step here, so the mapped windows are not
        // built, and no report of its own is made.
        if (boardServices == nullptr) return;
        auto& enable = boardServices->reg<nQVVOR3100::tBrdServices::tUserModeAddressEnableRegister>();
        const bool changed = enable.getRegister() != kUserModeAddresses;
        enable.setRegister(kUserModeAddresses, &status);
        // flush is told whether the new value differs from what the register held before.
        enable.flush(&status, changed);
    }

    // 9: the mapped windows, digital-input windows first.
    const unsigned entries[2] = {kDigitalInputMappedWindowEntry, kTriggersMappedWindowEntry};
    unsigned window = 0;
    for (unsigned entry : entries) {
        for (unsigned i = 0; i < kControllers && status.isNotFatal(); ++i, ++window) {
            const nQVVOR3100::tVOR3ChipDescriptor* chip = kKivChipDescriptors[i];
            const nQVVOR3100::tVOR3BlockDescriptor& block = chip->blocks[entry];
            // address = window base + block offset + chip offset + i * stride. Controller 0 adds
            // no stride; controller 1 adds it once.
            const uint64_t address = bus_->getWindowBase() + block.offset + chip->chipOffset + i * block.stride;
            mappedWindows_[window] =
                nQVVOR3R100::createMappedIO(static_cast<uintptr_t>(address), block.size, block.further[0],
                                            block.further[1], block.further[2], block.flushOffset, 0, status);
        }
    }
}

void tKivDriver::createEEPROMPool(nQVTRAW100::tStatus2& status)
{
    // Only a row with an EEPROM descriptor gets a pool.
    if (status.isFatal() || descriptor_->eepromDescriptor == nullptr) return;
    eepromPool_ = new (kFlags0) tEEPROMPool(device_->getEEPROM());
    if (eepromPool_ == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
}

void tKivDriver::releaseEEPROMPool(nQVTRAW100::tStatus2&)
{
    // The status is ignored; deleting a null pool does nothing.
    delete eepromPool_;
    eepromPool_ = nullptr;
}

void tKivDriver::releaseResourcePools(nQVTRAW100::tStatus2& status)
{
    // Windows go from index 3 down to 0. Each one is destroyed on a scratch status that is then
    // merged into the caller's, and each is set to null so a repeat call skips it.
    for (std::size_t i = 4; i-- > 0;) {
        if (mappedWindows_[i] == nullptr) continue;
        nQVTRAW100::tStatus2 scratch;
        nQVVOR3R100::destroyMappedIO(mappedWindows_[i], scratch);
        mappedWindows_[i] = nullptr;
        status.assign(scratch);
    }
    delete watchdogPrimPool_;
    watchdogPrimPool_ = nullptr;
    delete watchdogHandlerPool_;
    watchdogHandlerPool_ = nullptr;
    delete powerupPool_;
    powerupPool_ = nullptr;
    delete powerup_;
    powerup_ = nullptr;
    delete tristatePool_;
    tristatePool_ = nullptr;
    delete tristate_;
    tristate_ = nullptr;
    // Resources before pools before strategies: each resource was built on a pool, and each pool
    // on a strategy.
    deleteLastFirst(immedDigResources_);
    deleteLastFirst(immedDigPools_);
    deleteLastFirst(lineStrategies_);
    delete changeDetectionPool_;
    changeDetectionPool_ = nullptr;
}

void tKivDriver::releaseFilterLineResources(nQVTRAW100::tStatus2& status)
{
    for (std::size_t i = digitalInputFilterLines_.size(); i-- > 0;) {
        nQVTRAW100::tStatus2 scratch;
        nQVVOR3R100::tDigitalInputFilterLineTemplate::destroyResource(digitalInputFilterLines_[i], scratch);
        status.assign(scratch);
    }
    for (std::size_t i = triggerFilterLines_.size(); i-- > 0;) {
        nQVTRAW100::tStatus2 scratch;
        nQVVOR3R100::tTriggerFilterLineTemplate::destroyResource(triggerFilterLines_[i], scratch);
        status.assign(scratch);
    }
    // A list that failed to grow is reported as out-of-memory even though the resources it did
    // hold were destroyed.
    if (digitalInputFilterLines_.failed() || triggerFilterLines_.failed()) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
    }
    digitalInputFilterLines_.clear();
    triggerFilterLines_.clear();
}

// --- registration -----------------------------------------------------------

void tKivDriver::registerResources(nQVTRAW100::tStatus2* given)
{
    if (given == nullptr || given->isFatal()) return;
    nQVTRAW100::tStatus2& status = *given;
    registerFilterLineResources(status);
    registerPrimitives(status);
    registerEEPROMPool(status);
    if (status.isFatal()) return;

    // The registrar class is looked up by the name in the routing descriptor. With no name an
    // empty string is used, and the class lookup reports the outcome in the status code.
    const char* className = descriptor_ != nullptr && descriptor_->routingDescriptor != nullptr
                                ? descriptor_->routingDescriptor->registrarClassName
                                : nullptr;
    nQVVNT100::tClass registrarClass(className != nullptr ? className : "", status.code);
    nQVVNT100::tObject* instance = registrarClass.newInstance(status.code);
    // Only an instance that casts to the registrar interface is kept, and routes are registered at
    // once.
    registrar_ = nQVVNT100::identityCast<iMerlowRoutableRegistrar>(instance);
    if (registrar_ != nullptr) {
        registerRoutes(&status);
        return;
    }
    // On a failed cast the instance is deleted through its own class. The integer status of that
    // deletion is merged into the code.
    nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kBrokerCastFailed);
    if (instance != nullptr) {
        int32_t scratch = 0;
        nQVVNT100::tClass* ownClass = instance->getClass(scratch);
        if (ownClass != nullptr) ownClass->deleteInstance(instance, scratch);
        nQVTRAW100::mergeIntegerStatus(&status.code, scratch);
    }
}

// One identifier is reused. The digital-input lines are filed with their list index, one per
// controller; the name then switches and the trigger lines start again at index 0. Without a
// resource manager nothing is filed, and nothing is reported.
void tKivDriver::registerFilterLineResources(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || resourceManager_ == nullptr) return;
    nQVPLM100::tGeneralIdentifier identifier(deviceGUID_, nQVVOR3R100::kDigitalInputFilterLineResourceName, 0, status);
    for (std::size_t i = 0; i < digitalInputFilterLines_.size(); ++i) {
        identifier.setIndex(static_cast<uint32_t>(i));
        resourceManager_->registerResource(&identifier, digitalInputFilterLines_[i], status);
    }
    identifier.setName(nQVVOR3R100::kTriggerFilterLineResourceName, status);
    for (std::size_t i = 0; i < triggerFilterLines_.size(); ++i) {
        identifier.setIndex(static_cast<uint32_t>(i));
        resourceManager_->registerResource(&identifier, triggerFilterLines_[i], status);
    }
}

void tKivDriver::registerPrimitives(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || resourceManager_ == nullptr) return;
    nQVPLM100::tGeneralIdentifier identifier(deviceGUID_, kChangeDetectionPrimName, 0, status);
    // After a fatal status, every later call returns without filing anything.
    auto file = [&](const char* name, uint32_t index, nQVVNT100::tObject* resource) {
        if (status.isFatal()) return;
        identifier.setName(name, status);
        identifier.setIndex(index);
        resourceManager_->registerResource(&identifier, resource, status);
    };
    file(kChangeDetectionPrimName, 0, changeDetectionPool_);
    for (std::size_t i = 0; i < immedDigResources_.size(); ++i) {
        file(nQVQEN100::kImmedDigPrimName, static_cast<uint32_t>(i), immedDigResources_[i]);
    }
    // The tristate and power-up pools exist only on boards that have them, so only pools that were
    // built are filed.
    if (tristatePool_ != nullptr) file(nQVYSK000::kTristateLogicLevelPrimName, 0, tristatePool_);
    if (powerupPool_ != nullptr) file(nQVYSK000::kProgPowerupPrimName, 0, powerupPool_);
    file(nQVYSK000::kWatchdogInterruptHandlerName, 0, watchdogHandlerPool_);
    file(nQVYSK000::kWatchdogPrimName, 0, watchdogPrimPool_);
    // Each window is filed under its kind's name with index 0 or 1 for the controller, matching
    // the slots that step 9 filled.
    file(kDigitalInputMappedIOName, 0, mappedWindows_[0]);
    file(kDigitalInputMappedIOName, 1, mappedWindows_[1]);
    file(kTriggerMappedIOName, 0, mappedWindows_[2]);
    file(kTriggerMappedIOName, 1, mappedWindows_[3]);
}

void tKivDriver::registerEEPROMPool(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || resourceManager_ == nullptr || eepromPool_ == nullptr) return;
    nQVPLM100::tGeneralIdentifier identifier(deviceGUID_, kEEPROMName, 0, status);
    resourceManager_->registerResource(&identifier, eepromPool_, status);
}

void tKivDriver::registerRoutes(nQVTRAW100::tStatus2* given)
{
    if (given == nullptr || given->isFatal()) return;
    nQVTRAW100::tStatus2& status = *given;
    // The bus is needed for its platform device, so a driver that was never started is refused
    // here.
    if (device_ == nullptr || bus_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.routesWithoutDevice);
        return;
    }
    // No registrar is not an error here.
    if (registrar_ == nullptr) return;
    // The registrar gets copies of the routable lists, not the driver's own lists.
    iMerlowRoutableRegistrar::tRoutableList brdCopy;
    iMerlowRoutableRegistrar::tRoutableList trigCopy;
    for (auto* routable : brdServicesRoutables_) brdCopy.push_back(routable);
    for (auto* routable : triggersRoutables_) trigCopy.push_back(routable);
    // A copy that could not grow would hand the registrar a short list.
    if (brdCopy.failed() || trigCopy.failed()) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        return;
    }
    registrar_->registerDevice(deviceGUID_, bus_->getPlatformDevice(), brdCopy, trigCopy, kTriggerBusNames, status);
}

void tKivDriver::unregisterResources(nQVTRAW100::tStatus2* given)
{
    nQVTRAW100::tStatus2 local;
    // A null status falls back to a local one, as the destructor passes. Everything filed under
    // the device's GUID is withdrawn in one call.
    nQVTRAW100::tStatus2& status = given != nullptr ? *given : local;
    if (status.isFatal()) return;
    if (resourceManager_ != nullptr) {
        const nQVPLM100::tGUIDIdentifier identifier(deviceGUID_);
        resourceManager_->unregisterAll(identifier, status, 0);
    }
    if (registrar_ != nullptr) {
        registrar_->unregisterDevice(deviceGUID_, status);
        int32_t scratch = 0;
        nQVVNT100::tClass* ownClass = registrar_->getClass(scratch);
        // The registrar is deleted through its own class, and the pointer is reset so a second
        // call skips this part.
        if (ownClass != nullptr) ownClass->deleteInstance(registrar_->___VNTGetTObject(), scratch);
        registrar_ = nullptr;
    }
}

void tKivDriver::selfTest(nQVTRAW100::tStatus2* given)
{
    if (given == nullptr || given->isFatal()) return;
    // No device before start: the board is not there to test.
    if (device_ == nullptr) {
        nQVTRAW100::reportAt(*given, nQVTRAW100::kNotApplicable, kSites.selfTestWithoutDevice);
        return;
    }
    // The test itself is the device's.
    device_->selfTest(*given);
}

} // namespace nQVMERLR100
