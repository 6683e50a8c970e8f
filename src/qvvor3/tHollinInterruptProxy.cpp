/*
 * Routes bridge interrupts to resolvers registered by other objects. attach registers a primary
 * handler, which only asks the interrupt manager to claim the interrupt, and a secondary handler,
 * which has the manager service it and then writes a service-done value to the bridge's interrupt
 * control register; attach also hooks the proxy into the manager for status-push interrupts. On a
 * status-push interrupt each registered resolver gets the pushed status area at its own byte
 * offset; on an I/O interrupt only the resolvers of the line that fired are called. A line's I/O
 * handler is attached when its first resolver is added and is detached only by the destructor.
 * Methods given a status return at once when it is already fatal.
 */
#include "qvvor3/tHollinInterruptProxy.h"

#include "nQVRSK/nQVRSK.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvvor3/tHollinInterruptProxy";
constexpr struct {
    nQVTRAW100::tReportSite missingPart{kSource, 38};
    nQVTRAW100::tReportSite notBuiltWhole{kSource, 68};
    nQVTRAW100::tReportSite alreadyAttached{kSource, 72};
    nQVTRAW100::tReportSite resolverPresent{kSource, 125};
    nQVTRAW100::tReportSite slotBeyondArea{kSource, 131};
    nQVTRAW100::tReportSite ioResolverPresent{kSource, 153};
    nQVTRAW100::tReportSite lineOutOfRange{kSource, 158};
} kSites;

constexpr uint64_t kInterruptControl = 0x5C;
constexpr uint32_t kUnmask = 0x80000000;
constexpr uint32_t kServiceDone = 2;
constexpr uint32_t kAnyPriority = 0x7FFFFFFF;
// Number of I/O lines: addIOResolver accepts only lines below this, and the destructor walks the
// same range.
constexpr uint32_t kIOLines = 2;
} // namespace

tHollinInterruptProxy::tHollinInterruptProxy(iVOR3InterruptManager* manager, uint32_t registrationValue,
                                             iBusDevice* busDevice,
                                             nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters,
                                             uint32_t simulated, nQVTRAW100::tStatus2& status)
    : manager_(manager), registrationValue_(registrationValue), busDevice_(busDevice),
      bridgeRegisters_(bridgeRegisters), simulated_(simulated), secondary_(manager, this, bridgeRegisters),
      primary_(manager, this)
{
    // Missing pointers are reported but the object is still built; attach checks them again and
    // refuses to register.
    if (status.isFatal()) return;
    if (manager == nullptr || busDevice == nullptr || bridgeRegisters == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.missingPart);
    }
}

tHollinInterruptProxy::~tHollinInterruptProxy()
{
    if (bridgeRegisters_ != nullptr) {
        // The unmask value is written only in simulated mode; the posting read follows either way.
        if (simulated_ != 0) {
            nQVRSK100_memoryWrite32(reinterpret_cast<volatile void*>(bridgeRegisters_->base + kInterruptControl),
                                    kUnmask);
        }
        postingRead(bridgeRegisters_);
    }
    for (uint32_t line = 0; line < kIOLines; ++line) {
        if (ioLineAttached_[line] == 0) continue;
        // Each line gets its own status, so a failed detach on one line does not stop the next.
        nQVTRAW100::tStatus2 local;
        manager_->detachIOHandler(line, local);
        ioLineAttached_[line] = 0;
    }
}

void tHollinInterruptProxy::postingRead(nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters)
{
    nQVRSK100_memoryRead32(reinterpret_cast<volatile void*>(bridgeRegisters->base + kInterruptControl));
}

void tHollinInterruptProxy::attach(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (manager_ == nullptr || busDevice_ == nullptr || bridgeRegisters_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.notBuiltWhole);
        return;
    }
    // A second attach is refused while a registration handle is held.
    if (registration_ != nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.alreadyAttached);
        return;
    }
    // The registration result goes straight into the caller's status code.
    registration_ = busDevice_->registerInterrupt(kAnyPriority, registrationValue_, &primary_, &secondary_,
                                                  &status.code);
    manager_->attachStatusPushHandler(this, status);
    if (status.isFatal()) {
        // A fresh status is needed because detach does nothing once its status is fatal.
        nQVTRAW100::tStatus2 local;
        detach(local);
        status.assign(local);
    }
}

void tHollinInterruptProxy::detach(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (manager_ == nullptr || bridgeRegisters_ == nullptr) return;
    nQVTRAW100::tStatus2 local;
    manager_->detachStatusPushHandler(local);
    status.assign(local);
    postingRead(bridgeRegisters_);
    // A failed registration left no handle to give back.
    if (registration_ != nullptr) busDevice_->unregisterInterrupt(&registration_, 0);
    registration_ = nullptr;
}

int tHollinInterruptProxy::handleStatusPushInterrupt(unsigned char* pushedStatusArea)
{
    int result = 0;
    // When several resolvers serve, the last nonzero result wins: results 0, 3, 0 give 3, and 1
    // then 2 give 2. Each resolver's own status is dropped.
    for (const tStatusPushEntry& entry : statusPushResolvers_) {
        nQVTRAW100::tStatus2 local;
        const int32_t served =
            entry.resolver->resolve(reinterpret_cast<const uint16_t*>(pushedStatusArea + entry.byteOffset), local);
        if (served != 0) result = served;
    }
    return result;
}

void tHollinInterruptProxy::handleIOInterrupt(uint32_t line)
{
    for (const tIOEntry& entry : ioResolvers_) {
        if (entry.line != line) continue;
        nQVTRAW100::tStatus2 local;
        // I/O resolvers get no data pointer.
        entry.resolver->resolve(nullptr, local);
    }
}

void tHollinInterruptProxy::addStatusPushResolver(iInterruptResolver* resolver, uint32_t byteOffset, uint32_t,
                                                  nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // A resolver already present is refused even when it asks for another offset.
    for (const tStatusPushEntry& entry : statusPushResolvers_) {
        if (entry.resolver == resolver) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.resolverPresent);
            return;
        }
    }
    // Every service reads the whole record at this offset.
    if (uint64_t{byteOffset} + kStatusRecordBytes > kPushedStatusAreaBytes) {
        // An offset of exactly the area size minus the record size is accepted, since the record
        // then ends at the area's end; one byte more is refused.
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.slotBeyondArea);
        return;
    }
    statusPushResolvers_.append({resolver, byteOffset}, status);
}

void tHollinInterruptProxy::removeStatusPushResolver(iInterruptResolver* resolver, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // An earlier failed append is reported here as out of memory, yet the removal below still
    // runs.
    if (statusPushResolvers_.failed()) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
    for (std::size_t i = 0; i < statusPushResolvers_.size(); ++i) {
        if (statusPushResolvers_[i].resolver != resolver) continue;
        // Only the first match is removed; a resolver not in the list leaves the status untouched.
        statusPushResolvers_.erase(i);
        return;
    }
}

void tHollinInterruptProxy::addIOResolver(iInterruptResolver* resolver, uint32_t line, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    for (const tIOEntry& entry : ioResolvers_) {
        if (entry.resolver == resolver) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.ioResolverPresent);
            return;
        }
    }
    if (line >= kIOLines) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.lineOutOfRange);
        return;
    }
    // If attaching the handler fails, the line stays unmarked and the resolver is not added, so
    // the next add tries the attach again.
    if (ioLineAttached_[line] == 0) {
        manager_->attachIOHandler(this, line, status);
        if (status.isFatal()) return;
        ioLineAttached_[line] = 1;
    }
    // A line marked attached stays so even when this append fails.
    ioResolvers_.append({resolver, line}, status);
}

void tHollinInterruptProxy::removeIOResolver(iInterruptResolver* resolver, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (ioResolvers_.failed()) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
    for (std::size_t i = 0; i < ioResolvers_.size(); ++i) {
        if (ioResolvers_[i].resolver != resolver) continue;
        // Removing a line's last resolver leaves that line's handler attached.
        ioResolvers_.erase(i);
        return;
    }
}

bool tHollinInterruptProxy::tPrimaryInterruptHandler::handleBusInterrupt(void*)
{
    // The manager's claim result is returned unchanged.
    return manager_->claimInterrupt();
}

bool tHollinInterruptProxy::tSecondaryInterruptHandler::handleBusInterrupt(void*)
{
    manager_->serviceInterrupt();
    // After the manager released its service lock.
    nQVRSK100_memoryWrite32(reinterpret_cast<volatile void*>(bridgeRegisters_->base + kInterruptControl),
                            kServiceDone);
    // The secondary handler always reports the interrupt as handled.
    return true;
}

} // namespace nQVVOR3100
