/*
 * Drives the driver module through its life one phase at a time over a simulated board, with an
 * SPI EEPROM model plugged into configuration port 0. up(phase) marks the phase and runs its step.
 * down(phase) undoes only phases marked up, and the destructor takes every phase down from last to
 * first. Load and driver always run. Bus through routing run only in byHand mode, and start,
 * self-test and suspend/resume only in the other mode; a skipped phase is still marked up. tParts
 * holds what each phase builds. Later by-hand phases dereference the bus and use the interrupt
 * roads, so they need the earlier phases up.
 */
#include "support/changeDetectionSupervisorFakes.h"
#include "support/tModuleLife.h"

#include "codegen/qvmerlr/moduleEntry.h"
#include "nQVKRB100/tRecordingSchedulerAction.h"
#include "nQVPLM100/driverHost.h"
#include "nQVPLM100/iResourceManager.h"
#include "nQVPLM100/tGUIDIdentifier.h"
#include "nQVTULV100/tRecordingOutputStream.h"
#include "nQVVNT100/destroyObject.h"
#include "nQVVNT100/tClass.h"
#include "platformLayer/deviceTree.h"
#include "qvrufp/eeprom/tEEPROM.h"
#include "qvrufp/vor3/dio/tChangeDetectionDispatcherSource.h"
#include "qvrufp/vor3/dio/tPCIe8823DIOSubsystem.h"
#include "qvrufp/vor3/dio/tVOR3WatchdogInterruptHandler.h"
#include "qvrufp/vor3/dio/tVOR3WatchdogPrimitive.h"
#include "qvrufr/vor3/tDeviceIdentity.h"
#include "tWatchdogModel.h"
#include "tControllerModel.h"
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"
#include "qvrufp/vor3/dio/tPCIe8823TristateLogicLevelPrimitive.h"
#include "qvrufp/vor3/eeprom/tHollinVOR3EEPROM.h"
#include "qvrufp/vor3/eeprom/tKivEEPROMContentMap.h"
#include "qvrufr/vor3/boardDescriptorTable.h"
#include "qvrufr/vor3/dio/tKivChangeDetectionSupervisor.h"
#include "qvrufr/vor3/dio/tPCIe8823ProgPowerupPrimitive.h"
#include "qvrufr/vor3/iMerlowRoutableRegistrar.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvrufr/vor3/tBrdServicesRoutable.h"
#include "qvrufr/vor3/tKivDriver.h"
#include "qvrufr/vor3/tTriggersRoutable.h"
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"
#include "qvvor3/tHollinInterruptProxy.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "qvvor3/tStatusPushingInterruptResolver.h"
#include "qvvor3/tVOR3PageList.h"
#include "qvtraw/statusCodes.h"
#include "standIn/callLog.h"
#include "support/tEEPROMImageBuilder.h"
#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tSPIEEPROMModel.h"
#include "tSimulatedBoard.h"

#include <array>

using nQVTRAW100::tStatus2;

namespace {

// driverUp adds the board node under this number and creates the driver with it, and driverDown
// removes the node by it.
constexpr int32_t kDeviceNumber = 7;
const nQVVNT100::tGUID kDriverGUID{0x8823000000000001ull, 0x26};
const nQVVNT100::tGUID kDeviceGUID{0x88230000C4C40001ull, 0x26};
// Row 1 of the descriptor table is the board row given to the EEPROM stack and both EEPROM
// primitives.
const nQVMERLR100::tBoardDescriptor* const kRow = nQVMERLR100::kBoardDescriptorTable[1];
constexpr unsigned kChips = 2;
constexpr uint32_t kPorts = 12;
// The list passed to registerDevice ends at the null entry.
const char* const kOnTheTriggerBus[] = {"TRIGBUS", nullptr};

// What the framework hands the change-detection supervisor.
using nTestRig::tLookup;
using nTestRig::tOwner;

// The board's EEPROM stack as the device object builds it.
struct tEEPROMStack {
    // The members are declared in the order they depend on each other: map takes the device, and
    // eeprom takes the map and the device. The device's image is loaded before the EEPROM is
    // initialized over it.
    tEEPROMStack(nQVVOR3100::tConfigPortHelper* helper, tStatus2& status)
        : device(helper, kRow, nullptr, 0x800, 0, status), map(&device, nullptr, kRow), eeprom(&map, &device)
    {
        device.load(status);
        eeprom.initialize(status);
    }
    nQVMERLP100::tHollinVOR3EEPROM device;
    nQVMERLP100::tKivEEPROMContentMap map;
    nQVMERLP100::tEEPROM eeprom;
};

// What bring-up does for each object it makes: the module's allocator may
// answer null, which is reported as out of memory.
template <typename T, typename... tArgs>
std::unique_ptr<T> build(tStatus2& status, tArgs&&... args)
{
    // An error already in status is kept. Out of memory is set only when nothing fatal came first.
    std::unique_ptr<T> made(new T(std::forward<tArgs>(args)...));
    if (made == nullptr && status.isNotFatal()) status.code = nQVTRAW100::kOutOfMemory;
    return made;
}

// added records whether the resolver reached the proxy, so interruptsDown removes only resolvers
// that were added.
struct tChipRoad {
    std::unique_ptr<nQVVOR3100::tStatusPushingInterruptResolver> resolver;
    std::unique_ptr<nQVVOR3100::tVOR3DIInterruptDispatcher> digitalInputDispatcher;
    std::unique_ptr<nQVVOR3100::tVOR3GeneralInterruptDispatcher> generalDispatcher;
    bool added = false;
};

} // namespace

struct tModuleLife::tParts {
    // The SPI chip model starts from the builder's default image. It is unplugged in the
    // destructor body, which runs before the board and chip members are destroyed. The chip
    // descriptors are appended with a status nobody reads.
    tParts() : chip(board, 0, nTestSupport::tEEPROMImageBuilder().build())
    {
        board.bridge().configPorts().plugDevice(0, &chip);
        tStatus2 status;
        for (unsigned c = 0; c < nQVMERLR100::kKivChipCount; ++c) chips.append(nQVMERLR100::kKivChipDescriptors[c], status);
    }
    ~tParts() { board.bridge().configPorts().plugDevice(0, nullptr); }

    nSim::tSimulatedBoard board;
    nSim::tSPIEEPROMModel chip;
    nQVVOR3100::tHollinVOR3Bus::tChipDescriptors chips;
    // One flag per phase, set by up() and cleared by down().
    std::array<bool, kPhases> up{};
    tMode mode = tMode::byHand;

    // -1 means no load has been recorded; 0 means the module loaded and must be cleaned up.
    int loadResult = -1;
    // Set by the first start and cleared only when the driver is destroyed.
    bool startTried = false;
    nQVPLM100::tHostedDriver driver;

    nQVVOR3100::tHollinVOR3Bus* bus = nullptr;
    std::array<std::unique_ptr<nQVVOR3100::tVOR3PageList>, kChips> pushMemory;

    std::unique_ptr<nQVVOR3100::tHollinInterruptProxy> proxy;
    std::array<tChipRoad, kChips> roads;

    std::unique_ptr<tEEPROMStack> eeprom;
    nQVMERLR100::tDeviceIdentity identity;
    std::unique_ptr<nQVMERLP100::tPCIe8823DIOSubsystem> dio;
    bool watchdogAttached = false;
    std::unique_ptr<nQVMERLP100::tPCIe8823TristateLogicLevelPrimitive> tristate;
    std::unique_ptr<nQVMERLR100::tPCIe8823ProgPowerupPrimitive> powerup;

    std::array<std::unique_ptr<nQVMERLP100::tChangeDetectionDispatcherSource>, kChips> sources;
    std::unique_ptr<nQVMERLP100::tPCIe8823ChangeDetectionPrimitive> primitive;
    std::unique_ptr<nQVMERLR100::tKivChangeDetectionSupervisor::tPool> pool;
    std::unique_ptr<nQVPLM100::tGeneralIdentifier> identifier;
    std::unique_ptr<nQVMERLR100::tPCIe8823ChangeDetectionSettings> settings;
    std::unique_ptr<nQVMERLR100::tKivChangeDetectionSupervisor> supervisor;
    tOwner owner;
    tLookup lookup;

    nQVVNT100::tObject* registrarObject = nullptr;
    nQVMERLR100::iMerlowRoutableRegistrar* registrar = nullptr;
    std::array<std::unique_ptr<nQVMERLR100::tBrdServicesRoutable>, kChips> boardServicesRoutables;
    std::array<std::unique_ptr<nQVMERLR100::tTriggersRoutable>, kChips> triggersRoutables;
    bool deviceRegistered = false;

    void loadUp(tStatus2& status);
    void driverUp(tStatus2& status);
    void busUp(tStatus2& status);
    void interruptsUp(tStatus2& status);
    void eepromUp(tStatus2& status);
    void immediateIOUp(tStatus2& status);
    void changeDetectionUp(tStatus2& status);
    void routingUp(tStatus2& status);

    void driverControl(int32_t action, tStatus2& status);

    void loadDown();
    void driverDown();
    void busDown();
    void interruptsDown();
    void eepromDown();
    void immediateIODown();
    void changeDetectionDown();
    void routingDown();
};

// Names are indexed by phase number; any number past the last phase gets "?".
const char* tModuleLife::phaseName(unsigned phase)
{
    static constexpr const char* kNames[kPhases] = {"load",          "driver",           "bus",     "interrupts",
                                                    "EEPROM",        "immediate I/O",    "change detection",
                                                    "routing",       "start",            "self-test",
                                                    "suspend and resume"};
    return phase < kPhases ? kNames[phase] : "?";
}

tModuleLife::tModuleLife(tMode mode) : parts_(std::make_unique<tParts>()) { parts_->mode = mode; }

tModuleLife::~tModuleLife()
{
    // Runs from the last phase to phase 0. down() ignores phases not marked up.
    for (unsigned phase = kPhases; phase-- > 0;) down(phase);
}

bool tModuleLife::isUp(unsigned phase) const { return phase < kPhases && parts_->up[phase]; }

// The flag is set before the step runs, so a step that fails halfway is still taken down by
// down().
void tModuleLife::up(unsigned phase, tStatus2& status)
{
    if (status.isFatal() || phase >= kPhases) return;
    tParts& p = *parts_;
    p.up[phase] = true;
    const bool byHand = phase < kStart;
    // Example: in byHand mode, phase kStart is marked up and returns here without a driver call.
    // In the other mode, kBus is marked up and returns.
    if (phase > kDriver && byHand != (p.mode == tMode::byHand)) return;
    switch (phase) {
    case kLoad: p.loadUp(status); break;
    case kDriver: p.driverUp(status); break;
    case kBus: p.busUp(status); break;
    case kInterrupts: p.interruptsUp(status); break;
    case kEEPROM: p.eepromUp(status); break;
    case kImmediateIO: p.immediateIOUp(status); break;
    case kChangeDetection: p.changeDetectionUp(status); break;
    case kRouting: p.routingUp(status); break;
    // The start phase sends action 8 and self-test sends 16. The suspend-and-resume phase sends 2
    // and then 3 into the same status.
    case kStart: p.driverControl(8, status); break;
    case kSelfTest: p.driverControl(16, status); break;
    case kSuspendResume:
        p.driverControl(2, status);
        p.driverControl(3, status);
        break;
    default: break;
    }
}

void tModuleLife::down(unsigned phase)
{
    tParts& p = *parts_;
    // Clearing the flag afterwards means a second down() of the same phase does nothing.
    if (phase >= kPhases || !p.up[phase]) return;
    switch (phase) {
    case kLoad: p.loadDown(); break;
    case kDriver: p.driverDown(); break;
    case kBus: p.busDown(); break;
    case kInterrupts: p.interruptsDown(); break;
    case kEEPROM: p.eepromDown(); break;
    case kImmediateIO: p.immediateIODown(); break;
    case kChangeDetection: p.changeDetectionDown(); break;
    case kRouting: p.routingDown(); break;
    default: break;
    }
    p.up[phase] = false;
}

// Load and unload.

void tModuleLife::tParts::loadUp(tStatus2& status)
{
    // The init entry's result decides both the reported error and whether loadDown later calls the
    // cleanup entry.
    loadResult = nQVYAV100_crskcbInitModule(nullptr, nullptr);
    if (loadResult != 0) status.code = loadResult;
}

void tModuleLife::tParts::loadDown()
{
    // A load that failed has undone itself: there is nothing to unload.
    if (loadResult == 0) nQVYAV100_crskcbCleanupModule();
    loadResult = -1;
}

// The driver, as the framework creates it for the board's node.

void tModuleLife::tParts::driverUp(tStatus2& status)
{
    // The board node is registered under kDeviceNumber, the same number createDriver is given.
    nStandIn::addDeviceNode(kDeviceNumber, &board.deviceNode());
    driver = nQVPLM100::createDriver("nQVMERLR100::tKivDriver", kDriverGUID, kDeviceNumber, status);
}

void tModuleLife::tParts::driverDown()
{
    // The driver is destroyed only if one was created. Emptying the handle and clearing startTried
    // let a later driverUp start from scratch.
    if (driver.object != nullptr) {
        tStatus2 status;
        nQVPLM100::destroyDriver(driver, status);
    }
    driver = {};
    startTried = false;
    nStandIn::removeDeviceNode(kDeviceNumber);
}

// The driver's own actions. Its deletion stops a board it started, whole or
// in part; a start that failed is taken down again by a reset, which starts
// the board anew.

void tModuleLife::tParts::driverControl(int32_t action, tStatus2& status)
{
    // A missing or wrongly typed driver object casts to null and is reported as kMissingPart.
    auto* board = nQVVNT100::identityCast<nQVMERLR100::tKivDriver>(driver.object);
    if (board == nullptr) {
        status.code = kMissingPart;
        return;
    }
    // After a start that reported an error, whatever it left (the driver may
    // even count itself started) is the reset's to take down.
    const bool partlyUp = action == 8 && startTried;
    // Any start after the first since the driver was created is sent as action 1, whether or not
    // the first failed. Example: start, then down, then start sends 8 and then 1.
    startTried = startTried || action == 8;
    board->control(partlyUp ? 1 : action, nullptr, nullptr, &status);
}

// The bus object over the board, with the memory each controller pushes its
// status into.

void tModuleLife::tParts::busUp(tStatus2& status)
{
    // The module allocator writes its error into status.code. Both a null bus and a fatal status
    // stop the phase before the controllers are touched.
    bus = new (nQVMIRLS100::kAllocDefault, &status.code)
        nQVVOR3100::tHollinVOR3Bus(0, &board.deviceNode(), &chips, kDeviceGUID, status);
    if (bus == nullptr || status.isFatal()) return;
    // Each controller's status-push manager gets its own page list of the size the manager asks
    // for.
    for (unsigned c = 0; c < kChips; ++c) {
        nQVVOR3100::tStatusPushMemoryManager* manager = bus->getStatusPushMemoryManager(static_cast<uint8_t>(c), status);
        if (status.isFatal()) return;
        if (manager == nullptr) {
            status.code = kMissingPart;
            return;
        }
        // Module objects come from the platform's allocator, which may answer null.
        pushMemory[c].reset(new nQVVOR3100::tVOR3PageList());
        if (pushMemory[c] == nullptr) {
            status.code = nQVTRAW100::kOutOfMemory;
            return;
        }
        pushMemory[c]->allocate(manager->getSize(), false, status, 0);
        manager->setMemory(pushMemory[c].get(), status);
    }
}

// The bus goes first, so its managers never outlive the page lists they were handed.
void tModuleLife::tParts::busDown()
{
    delete bus;
    bus = nullptr;
    for (auto& memory : pushMemory) memory.reset();
}

// The interrupt road: per controller a status-push resolver with the
// digital-input dispatcher for word 6 and the general dispatcher for word 10.

void tModuleLife::tParts::interruptsUp(tStatus2& status)
{
    // The same status both catches a null allocation in build and is passed to the proxy's
    // constructor.
    proxy = build<nQVVOR3100::tHollinInterruptProxy>(status, bus->getInterruptManager(), 1, bus->getBusDevice(),
                                                                bus->getBridgeRegisters(), 0, status);
    if (status.isFatal()) return;
    for (unsigned c = 0; c < kChips && status.isNotFatal(); ++c) {
        const auto chip = static_cast<uint8_t>(c);
        tChipRoad& road = roads[c];
        road.resolver = build<nQVVOR3100::tStatusPushingInterruptResolver>(status, bus->getVorEndpointRegMap(chip, status),
                                                                                     status);
        if (status.isFatal()) return;
        road.digitalInputDispatcher = build<nQVVOR3100::tVOR3DIInterruptDispatcher>(status, bus->getDI(chip, status), status);
        if (status.isFatal()) return;
        road.generalDispatcher =
            build<nQVVOR3100::tVOR3GeneralInterruptDispatcher>(status, bus->getBrdServices(chip, status), status);
        if (status.isFatal()) return;
        road.resolver->setDispatcher(road.digitalInputDispatcher.get(), 6, status);
        road.resolver->setDispatcher(road.generalDispatcher.get(), 10, status);
        // Controller c's resolver is added at c × 24, the value also written as its MSI base
        // below. Controller 0 uses 0 and controller 1 uses 24.
        proxy->addStatusPushResolver(road.resolver.get(), c * 24, 22, status);
        // Only a successful add is recorded, so teardown never removes a resolver the proxy lacks.
        road.added = status.isNotFatal();
        // The controller's slot at 24 x controller; words 6 and 10 on.
        nQVVOR3100::tVorEndpointRegMap* endpoint = bus->getVorEndpointRegMap(chip, status);
        if (status.isFatal()) return;
        auto& base = endpoint->reg<nQVVOR3100::tVorEndpointRegMap::tMSI_BaseAddressReg>();
        base.setMSI_BaseAddress(c * 24, &status);
        base.flush(&status, false);
        endpoint->getBusAccessor()->write32(0x78, 0x440, &status);
    }
    proxy->attach(status);
}

void tModuleLife::tParts::interruptsDown()
{
    // The controllers' endpoint register is written first, then the proxy is detached and the
    // added resolvers removed. Clearing the roads destroys dispatchers and resolvers before the
    // proxy itself. Each controller write uses its own scratch status, so one failure does not
    // skip the other.
    tStatus2 local;
    if (bus != nullptr) {
        for (unsigned c = 0; c < kChips; ++c) {
            tStatus2 scratch;
            if (auto* endpoint = bus->getVorEndpointRegMap(static_cast<uint8_t>(c), scratch)) {
                endpoint->getBusAccessor()->write32(0x78, 0x7FF0000, &scratch);
            }
        }
    }
    if (proxy != nullptr) {
        proxy->detach(local);
        for (tChipRoad& road : roads) {
            if (road.added) proxy->removeStatusPushResolver(road.resolver.get(), local);
        }
    }
    for (tChipRoad& road : roads) road = tChipRoad{};
    proxy.reset();
}

// The EEPROM on the SPI chip behind configuration port 0: the tristate levels
// stored and applied, the power-up states stored and read back.

void tModuleLife::tParts::eepromUp(tStatus2& status)
{
    // The stack loads the EEPROM image through the bus's configuration-port helper, which reaches
    // the SPI chip model plugged in by tParts.
    eeprom = build<tEEPROMStack>(status, bus->getConfigPortHelper(), status);
    if (status.isFatal()) return;
    tristate = build<nQVMERLP100::tPCIe8823TristateLogicLevelPrimitive>(status, &eeprom->eeprom, kRow, bus, kPorts,
                                                                                   status);
    if (status.isFatal()) return;
    powerup = build<nQVMERLR100::tPCIe8823ProgPowerupPrimitive>(status, &eeprom->eeprom, kRow, kPorts);
    if (status.isFatal()) return;
    // The second level field cycles 1, 2, 3 over the ports. For port 5 the state is {1, 0xF0 >> 1
    // = 0x78, 5 × 0x15 = 0x69}.
    nQVYSK000::tLogicLevelRecord levels[kPorts] = {};
    nQVYSK000::tPowerupPortRecord states[kPorts] = {};
    for (uint32_t port = 0; port < kPorts; ++port) {
        levels[port] = {1, 1 + port % 3};
        states[port] = {1, 0xF0u >> (port % 4), port * 0x15u};
    }
    // The levels are configured and committed, then the power-up states are stored. Both are then
    // read back, with count overwritten by the second read.
    tristate->configure(levels, kPorts, status);
    tristate->commit(status);
    powerup->setPowerupStates(states, kPorts, status);
    uint32_t count = 0;
    powerup->getPowerupStates(&count, status);
    tristate->getLevels(&count, status);
}

void tModuleLife::tParts::eepromDown()
{
    powerup.reset();
    tristate.reset();
    eeprom.reset();
}

// The DIO subsystem over the bus: every group's lines configured, given
// directions, written and read back; the digital watchdog given its
// expiration states and timeout, its handler attached, started, armed,
// expired on the board, cleared and stopped.

void tModuleLife::tParts::immediateIOUp(tStatus2& status)
{
    {
        // The subsystem keeps its lists in standard containers, which take a
        // failed allocation for memory they may use: until they can report
        // one, the allocations of its construction are not failed (nor
        // counted). Its locks and everything after construction are.
        nStandIn::tInternalScope containers;
        dio = build<nQVMERLP100::tPCIe8823DIOSubsystem>(status, roads[0].generalDispatcher.get(), bus, identity, status);
    }
    if (status.isFatal()) return;
    uint32_t group = 0;
    // Each delegator gets mask 0x00FF00FF set to direction 1 and a pattern XORed with its group
    // index (0x005A00A5 for group 0, 0x005A00A4 for group 1), so groups differ. All lines are read
    // back, then every line is set to direction 0.
    for (nQVMERLP100::tStaticDigitalPrimitiveDelegator* delegator : dio->getDelegators()) {
        delegator->configure(nullptr, 0, status);
        delegator->setDirection(0x00FF00FF, 1, status);
        delegator->write(0x00FF00FF, 0x005A00A5u ^ group++, status);
        uint32_t value = 0;
        delegator->read(0xFFFFFFFF, &value, status);
        delegator->setDirection(0xFFFFFFFF, 0, status);
    }
    if (status.isFatal()) return;
    nQVMERLP100::tVOR3WatchdogPrimitive* primitive = dio->getWatchdogPrimitive();
    nQVMERLP100::tVOR3WatchdogInterruptHandler* handler = dio->getWatchdogInterruptHandler();
    if (primitive == nullptr || handler == nullptr) {
        status.code = kMissingPart;
        return;
    }
    // Only record 0 names lines; the remaining records stay zero.
    nQVYSK000::tWatchdogExpirationState records[kPorts] = {};
    records[0].lineMask = 0x0F;
    records[0].firstState = 0x0F;
    records[0].secondState = 0x0A;
    primitive->setExpirationStates(records, kPorts, status);
    handler->setWatchdogLines(records, kPorts, status);
    primitive->setTimeout(500, status);
    handler->attach(status);
    // The attach result decides whether immediateIODown detaches the handler.
    watchdogAttached = status.isNotFatal();
    handler->enableInterrupt(status);
    primitive->start(status);
    primitive->arm(false, status);
    if (status.isFatal()) return;
    // Controller 0's watchdog model is advanced by 1000 after arming, before the expiry is
    // queried, cleared and the watchdog stopped.
    board.controller(0).watchdog().elapse(1000);
    primitive->isExpired(status);
    primitive->clearExpiration(status);
    primitive->stop(status);
}

void tModuleLife::tParts::immediateIODown()
{
    // The interrupt is disabled before the detach. The status is cleared between them so a failed
    // disable does not stop the detach.
    if (dio != nullptr && watchdogAttached) {
        tStatus2 local;
        if (auto* handler = dio->getWatchdogInterruptHandler()) {
            handler->disableInterrupt(local);
            local.clear();
            handler->detach(local);
        }
    }
    watchdogAttached = false;
    dio.reset();
}

// Change detection: the primitive over both controllers' digital-input
// blocks and dispatcher sources, its pool registered with the resource
// manager, the supervisor taken up its ladder, an acquisition started and
// stopped, and the ladder come down again.

void tModuleLife::tParts::changeDetectionUp(tStatus2& status)
{
    // Each controller's source wraps the digital-input dispatcher that interruptsUp built for it.
    for (unsigned c = 0; c < kChips; ++c) {
        sources[c] = build<nQVMERLP100::tChangeDetectionDispatcherSource>(status, roads[c].digitalInputDispatcher.get());
        if (status.isFatal()) return;
    }
    primitive = build<nQVMERLP100::tPCIe8823ChangeDetectionPrimitive>(status, 
        bus->getDIHelper(0, status), bus->getDIHelper(1, status), bus->getTriggers(0, status), bus->getTriggers(1, status),
        sources[0].get(), sources[1].get(), bus->getStatusPushMemoryManager(0, status),
        bus->getStatusPushMemoryManager(1, status), status);
    if (status.isFatal()) return;
    // The pool over the primitive is registered with the resource manager under the identifier.
    // The settings copy that identifier so the supervisor can find the pool.
    pool = build<nQVMERLR100::tKivChangeDetectionSupervisor::tPool>(status, primitive.get());
    if (status.isFatal()) return;
    identifier = build<nQVPLM100::tGeneralIdentifier>(status, kDeviceGUID, "changeDetection", 0, status);
    if (status.isFatal()) return;
    nQVPLM100::getResourceManager(status)->registerResource(identifier.get(), pool.get(), status);
    if (status.isFatal()) return;
    settings = build<nQVMERLR100::tPCIe8823ChangeDetectionSettings>(status);
    if (status.isFatal()) return;
    settings->connections.identifier.copyFrom(*identifier, status);
    settings->connections.schedulerIndex = 1;
    settings->connections.streamIndex = 3;
    auto& c = settings->configuration;
    // Controller 0 enables its low 8 bits and controller 1 its top 8. The rising bit 0 and falling
    // bit 31 each fall inside those enabled ranges.
    c.chip0PortEnables = 0x000000FF;
    c.chip1PortEnables = 0xFF000000;
    c.chip0PortRising = 0x1;
    c.chip1PortFalling = 0x80000000;
    c.sampleSize = 2;
    c.finite = 1;
    c.sampleLimit = 2;
    supervisor = build<nQVMERLR100::tKivChangeDetectionSupervisor>(status);
    if (status.isFatal()) return;
    // The supervisor climbs initialize, connect, reserve and commit, runs control actions 1 to 4,
    // and then comes back down through uncommit, unreserve and disconnect, all with one status.
    supervisor->initialize(settings.get(), &owner, status);
    supervisor->connect(&lookup, status);
    supervisor->reserve(status);
    supervisor->commit(status);
    supervisor->control(1, nullptr, status);
    supervisor->control(2, nullptr, status);
    supervisor->control(3, nullptr, status);
    supervisor->control(4, nullptr, status);
    supervisor->uncommit(status);
    supervisor->unreserve(status);
    supervisor->disconnect(status);
}

void tModuleLife::tParts::changeDetectionDown()
{
    if (supervisor != nullptr) {
        // As the framework leaves a supervisor that stopped on its way:
        // each level it stands on, highest first.
        tStatus2 local;
        // Highest level first, each call with a cleared status, so a failure at one level does not
        // skip the levels below.
        if (supervisor->getState() >= nQVNUBR100::kSupStateLevel3) supervisor->control(3, nullptr, local);
        local.clear();
        if (supervisor->getState() >= nQVNUBR100::kSupStateLevel1) supervisor->control(4, nullptr, local);
        local.clear();
        if (supervisor->getState() >= nQVNUBR100::kSupStateSetup4) supervisor->uncommit(local);
        local.clear();
        if (supervisor->getState() >= nQVNUBR100::kSupStateSetup3) supervisor->unreserve(local);
        local.clear();
        if (supervisor->getState() >= nQVNUBR100::kSupStateSetup2) supervisor->disconnect(local);
    }
    // Teardown runs in the reverse of construction. The pool is unregistered by the device GUID
    // before the pool, primitive and sources it refers to are destroyed.
    supervisor.reset();
    settings.reset();
    tStatus2 local;
    if (identifier != nullptr) nQVPLM100::getResourceManager(local)->unregisterAll(nQVPLM100::tGUIDIdentifier(kDeviceGUID), local, 0);
    identifier.reset();
    pool.reset();
    primitive.reset();
    for (auto& source : sources) source.reset();
}

// Routing: the board's routables registered with the routing library and
// taken out again at teardown.

void tModuleLife::tParts::routingUp(tStatus2& status)
{
    // The registrar is made by class name through the object system. registrarObject is kept for
    // destruction, and registrar is its interface view.
    nQVVNT100::tClass registrarClass("nQVMERLR100::tMerlowJORVRoutableRegistrar", status.code);
    if (status.isFatal()) return;
    registrarObject = registrarClass.newInstance(status.code);
    if (registrarObject == nullptr || status.isFatal()) return;
    registrar = nQVVNT100::identityCast<nQVMERLR100::iMerlowRoutableRegistrar>(registrarObject);
    nQVMERLR100::iMerlowRoutableRegistrar::tRoutableList boardServices, triggers;
    for (unsigned c = 0; c < kChips && status.isNotFatal(); ++c) {
        const auto chip = static_cast<uint8_t>(c);
        boardServicesRoutables[c] =
            build<nQVMERLR100::tBrdServicesRoutable>(status, bus->getBrdServices(chip, status), nullptr);
        triggersRoutables[c] =
            build<nQVMERLR100::tTriggersRoutable>(status, bus->getTriggers(chip, status), kDeviceGUID, status);
        if (status.isFatal()) return;
        // Both lists are filled per controller, and a failed append is reported in status.
        if (!boardServices.push_back(boardServicesRoutables[c].get()) || !triggers.push_back(triggersRoutables[c].get())) {
            status.code = -50352;
        }
    }
    if (status.isFatal()) return;
    registrar->registerDevice(kDeviceGUID, &board.deviceNode(), boardServices, triggers, kOnTheTriggerBus, status);
    // The flag gates unregisterDevice, so teardown unregisters only a device that was registered.
    deviceRegistered = status.isNotFatal();
}

void tModuleLife::tParts::routingDown()
{
    // The device is unregistered and the registrar destroyed before the routables it was given are
    // freed.
    if (registrar != nullptr && deviceRegistered) {
        tStatus2 local;
        registrar->unregisterDevice(kDeviceGUID, local);
    }
    deviceRegistered = false;
    registrar = nullptr;
    if (registrarObject != nullptr) {
        int32_t code = 0;
        nQVVNT100::destroyObject(registrarObject, code);
    }
    registrarObject = nullptr;
    for (auto& routable : boardServicesRoutables) routable.reset();
    for (auto& routable : triggersRoutables) routable.reset();
}
