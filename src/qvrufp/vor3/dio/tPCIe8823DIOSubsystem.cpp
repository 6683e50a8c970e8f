/*
 * Builds the board's three 32-line static digital groups and its digital watchdog over a bus's
 * per-chip blocks. Both constructors lead into build, which checks the bus, the chip count and the
 * dispatcher, then gathers each chip's board-services, output, trigger and input blocks. It then
 * creates one accessor and one delegator per group, followed by the watchdog strategy, primitive
 * and handler. The strategy and handler receive the member vectors by address, so they see the
 * same vectors this object holds; the destructor deletes whatever build managed to create.
 */
#include "qvrufp/vor3/dio/tPCIe8823DIOSubsystem.h"

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvrufp/vor3/dio/tPCIe8823ImmedDigAccessor.h"
#include "qvrufp/vor3/dio/tPCIe8823KOLImmedDigAccessor.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include <new>
#include <utility>

namespace nQVMERLP100 {

namespace {
constexpr const char* kSource = "qvrufp/vor3/dio/tPCIe8823DIOSubsystem";
constexpr struct {
    nQVTRAW100::tReportSite busMissing{kSource, 56};
    nQVTRAW100::tReportSite notAllocated{kSource, 97};
    nQVTRAW100::tReportSite watchdogSourceMissing{kSource, 131};
} kSites;

// Allocated with the module's default flags; a refusal is reported here.
template <class T, class... tArgs>
T* create(nQVTRAW100::tStatus2& status, tArgs&&... args)
{
    // Once status is fatal, no allocation happens and null comes back, so a chain of create calls
    // after a failure yields nulls and keeps the first error.
    if (status.isFatal()) return nullptr;
    // Nothrow storage turns an allocation refusal into kOutOfMemory in status instead of an
    // exception.
    void* memory = ::operator new(sizeof(T), std::nothrow);
    if (memory == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.notAllocated);
        return nullptr;
    }
    // Constructors that take status can still make it fatal after construction, so callers check
    // status once after the whole chain.
    return new (memory) T(std::forward<tArgs>(args)...);
}
} // namespace

tPCIe8823DIOSubsystem::tPCIe8823DIOSubsystem(nQVVOR3100::tVOR3GeneralInterruptDispatcher* generalDispatcher,
                                             iVOR3DIOBlockSource* bus,
                                             const nQVMERLR100::tDeviceIdentity& identity,
                                             nQVTRAW100::tStatus2& status)
{
    build(generalDispatcher, bus, identity, status);
}

tPCIe8823DIOSubsystem::tPCIe8823DIOSubsystem(nQVVOR3100::tVOR3GeneralInterruptDispatcher* generalDispatcher,
                                             nQVVOR3100::tHollinVOR3Bus* bus,
                                             const nQVMERLR100::tDeviceIdentity& identity,
                                             nQVTRAW100::tStatus2& status)
{
    // A null bus leaves busBlocks_ empty, so build receives null and reports busMissing.
    if (status.isFatal()) return;
    // busBlocks_ owns the adapter for the subsystem's lifetime, because bus_ and every gathered
    // block pointer come through it.
    if (bus != nullptr) busBlocks_ = std::make_unique<tHollinVOR3BusDIOBlocks>(bus);
    build(generalDispatcher, busBlocks_.get(), identity, status);
}

void tPCIe8823DIOSubsystem::build(nQVVOR3100::tVOR3GeneralInterruptDispatcher* generalDispatcher,
                                  iVOR3DIOBlockSource* bus, const nQVMERLR100::tDeviceIdentity& identity,
                                  nQVTRAW100::tStatus2& status)
{
    // bus_ is recorded even when status is already fatal or the bus is null.
    bus_ = bus;
    if (status.isFatal()) return;
    if (bus == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.busMissing);
        return;
    }
    const uint8_t n = bus->getNumberOfChips();
    // Zero chips returns with status untouched and every vector empty, so getDelegators yields an
    // empty vector and both watchdog getters yield null.
    if (n == 0) return;
    // The function-line group and the watchdog take both controllers.
    if (n < 2) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.busMissing);
        return;
    }
    // The watchdog handler attaches to its source; without it attach would go through null.
    if (generalDispatcher == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.watchdogSourceMissing);
        return;
    }
    // One slot per group; delegators_ and observers_ hold the same pointer for each group, and
    // lineCounts_ gives each group kGroupLines.
    delegators_.assign(3, nullptr);
    observers_.assign(3, nullptr);
    lineCounts_.assign(3, 0);
    // Per-chip vectors are sized to the chip count. With four chips, all four are gathered for the
    // strategy, but only chips 0 and 1 feed the groups.
    boardServices_.assign(n, nullptr);
    digitalOutputs_.assign(n, nullptr);
    triggers_.assign(n, nullptr);
    std::vector<nQVVOR3100::tDI*> digitalInputs(n, nullptr);
    for (uint8_t i = 0; i < n && !status.isFatal(); ++i) {
        boardServices_[i] = bus->getBrdServices(i, status);
        digitalOutputs_[i] = bus->getDO(i, status);
        triggers_[i] = bus->getTriggers(i, status);
        digitalInputs[i] = bus->getDI(i, status);
    }
    if (status.isFatal()) return;

    // Each delegator doubles as its group's watchdog observer, so an expiry reaches the object
    // that serves those lines.
    const auto addGroup = [&](uint32_t g, iStaticDigitalHardwareAccessor* accessor) {
        auto* delegator = create<tStaticDigitalPrimitiveDelegator>(status, accessor, identity, status);
        delegators_[g] = delegator;
        observers_[g] = delegator;
        lineCounts_[g] = kGroupLines;
    };
    accessor0_ = create<tPCIe8823ImmedDigAccessor>(status, digitalInputs[0], digitalOutputs_[0]);
    addGroup(0, accessor0_);
    // This constructor already writes the trigger blocks' output-select registers.
    accessor1_ = create<tPCIe8823KOLImmedDigAccessor>(status, triggers_[0], triggers_[1], status);
    addGroup(1, accessor1_);
    accessor2_ = create<tPCIe8823ImmedDigAccessor>(status, digitalInputs[1], digitalOutputs_[1]);
    addGroup(2, accessor2_);

    watchdogStrategy_ = create<tPCIe8823WatchdogProgrammingStrategy>(status, &boardServices_, &digitalOutputs_,
                                                                     &triggers_, status);
    watchdogPrimitive_ = create<tVOR3WatchdogPrimitive>(status, watchdogStrategy_, status);
    watchdogHandler_ = create<tVOR3WatchdogInterruptHandler>(status, generalDispatcher, watchdogPrimitive_, &observers_,
                                                             &lineCounts_, watchdogStrategy_, status);
    // Any failed create stops the build before wiring; objects created so far stay in their
    // members for the destructor.
    if (status.isFatal()) return;
    // The handler is attached before initialize runs.
    watchdogPrimitive_->setHandler(watchdogHandler_);
    watchdogPrimitive_->initialize(status);
}

tPCIe8823DIOSubsystem::~tPCIe8823DIOSubsystem()
{
    // The handler goes first, then the primitive, then the strategy, the reverse of creation;
    // deleting a null member does nothing, so partial builds unwind the same way.
    delete watchdogHandler_;
    delete watchdogPrimitive_;
    delete watchdogStrategy_;
    delete accessor0_;
    delete accessor1_;
    delete accessor2_;
    // Delegators go in reverse group order, 2 then 1 then 0; observers_ holds the same pointers
    // and is not deleted separately.
    for (auto d = delegators_.rbegin(); d != delegators_.rend(); ++d) delete *d;
}

void tPCIe8823DIOSubsystem::setExtraWatchdogObservers(const tWatchdogObserverList& observers,
                                                      nQVTRAW100::tStatus2& status)
{
    // With no handler, which happens with zero chips or a failed build, the call returns without
    // reporting anything.
    if (status.isFatal() || watchdogHandler_ == nullptr) return;
    watchdogHandler_->setExtraObservers(observers, status);
}

} // namespace nQVMERLP100
