/*
 * Serves one 32-line static digital group through its accessor and guards each access with two
 * platform locks opened by the constructor. read takes the read lock and write takes the write
 * lock. Direction, configuration and watchdog changes take the write lock then the read lock, and
 * tHeldLocks releases them in reverse. The output shadow lets a masked write keep the other lines'
 * values. inputMask_, lastDirection_ and barredLines_ carry what a watchdog clear changed into the
 * next write and setDirection. Every method returns at once when the status is already fatal.
 */
#include "qvrufp/dio/tStaticDigitalPrimitiveDelegator.h"

#include "nQVTRAW100/tGUIDReportable.h"
#include "qvglimet/tGenericStatusDescription.h"
#include "qvtraw/statusCodes.h"

namespace nQVMERLP100 {

namespace {
constexpr const char* kSource = "qvrufp/dio/tStaticDigitalPrimitiveDelegator";
constexpr struct {
    // Each refusal and failure is recorded with its own source and line.
    nQVTRAW100::tReportSite lockNotOpened{kSource, 96};
    nQVTRAW100::tReportSite lockNotTaken{kSource, 120};
    nQVTRAW100::tReportSite heldLineWritten{kSource, 159};
    nQVTRAW100::tReportSite barredLineWritten{kSource, 172};
    nQVTRAW100::tReportSite drivenLineMadeInput{kSource, 209};
    nQVTRAW100::tReportSite unknownMode{kSource, 253};
} kSites;

// Both locks open with these same parameters.
constexpr iSync::tParam kPlainLock{1, 0, 0, 0, 0};

// Releases what was taken, the read lock before the write lock.
class tHeldLocks {
public:
    tHeldLocks() = default;
    tHeldLocks(const tHeldLocks&) = delete;
    tHeldLocks& operator=(const tHeldLocks&) = delete;
    ~tHeldLocks()
    {
        if (read_ != nullptr) read_->release(0);
        if (write_ != nullptr) write_->release(0);
    }
    // Each field is set only after its take succeeded, so the destructor releases only the locks
    // actually held.
    iSync* write_ = nullptr;
    iSync* read_ = nullptr;
};
} // namespace

tStaticDigitalPrimitiveDelegator::tStaticDigitalPrimitiveDelegator(iStaticDigitalHardwareAccessor* accessor,
                                                                   const nQVMERLR100::tDeviceIdentity& identity,
                                                                   nQVTRAW100::tStatus2& status)
    : accessor_(accessor)
{
    // Without a device GUID, deviceGUID_ keeps its default value.
    if (identity.getDeviceGUID() != nullptr) deviceGUID_ = *identity.getDeviceGUID();
    // With a fatal status at entry, both locks stay null, so every later take reports a failure.
    if (status.isFatal()) return;
    int32_t code = 0;
    readLock_ = syncOpen(kPlainLock, &code);
    if (code < 0) status.setCode(code, QV_COMPONENT, kSites.lockNotOpened.source, kSites.lockNotOpened.line);
    if (status.isFatal() || readLock_ == nullptr) {
        // A lock that did not open is a failure, not a delegator without one.
        nQVTRAW100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.lockNotOpened);
        return;
    }
    writeLock_ = syncOpen(kPlainLock, &code);
    if (code < 0) status.setCode(code, QV_COMPONENT, kSites.lockNotOpened.source, kSites.lockNotOpened.line);
    // A missing write lock is reported, but the read lock stays open until the destructor.
    if (writeLock_ == nullptr) nQVTRAW100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.lockNotOpened);
}

tStaticDigitalPrimitiveDelegator::~tStaticDigitalPrimitiveDelegator()
{
    if (writeLock_ != nullptr) syncClose(writeLock_, nullptr);
    if (readLock_ != nullptr) syncClose(readLock_, nullptr);
}

// Fails without touching the lock when the status is already fatal.
bool tStaticDigitalPrimitiveDelegator::take(iSync* lock, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    // A null lock, or an acquire that returns 0, counts as not taken.
    if (lock == nullptr || lock->acquire(iSync::kWaitForever) == 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.lockNotTaken);
        return false;
    }
    return true;
}

void tStaticDigitalPrimitiveDelegator::refuse(int32_t code, const nQVTRAW100::tReportSite& site,
                                              nQVTRAW100::tStatus2& status) const
{
    nQVMERLR100::nQVGLIMET_1_0::tGenericStatusDescription description;
    {
        nQVTRAW100::tGUIDReportable identity(deviceGUID_, description.getStatus());
        description.addReportable(nQVMERLR100::nQVGLIMET_1_0::kDeviceIdentityKey, identity, description.getStatus());
    }
    // A status that is already fatal keeps its first error; the refusal is not recorded over it.
    if (!status.isFatal()) nQVTRAW100::tStatus2::recordCode(&status, code, QV_COMPONENT, site.source, site.line, &description);
}

// The two operations of the immediate path hold one lock each and cannot
// leave early once it is taken, so they release it by hand.
bool tStaticDigitalPrimitiveDelegator::read(uint32_t mask, uint32_t* value, nQVTRAW100::tStatus2& status)
{
    // A failed take leaves *value at 0.
    if (value != nullptr) *value = 0;
    if (!take(readLock_, status)) return false;
    const uint32_t lines = accessor_->read(status);
    // Returns true once the lock was taken, whatever the accessor put in status.
    if (value != nullptr) *value = mask & lines;
    readLock_->release(0);
    return true;
}

bool tStaticDigitalPrimitiveDelegator::write(uint32_t mask, uint32_t value, nQVTRAW100::tStatus2& status)
{
    if (!take(writeLock_, status)) return false;
    bool written = false;
    // Held lines are refused only while the watchdog is expired. Barred lines are refused until
    // the next setDirection or configure.
    if (expired_.load(std::memory_order_acquire) != 0 && (mask & watchdogHeld_) != 0) {
        refuse(nQVTRAW100::kWriteToWatchdogHeldLine, kSites.heldLineWritten, status);
    } else if ((mask & barredLines_) != 0) {
        refuse(nQVTRAW100::kWriteToBarredLine, kSites.barredLineWritten, status);
    } else {
        // Masked bits take value and the rest keep the shadow. Example: mask 0x0F, value 0x05,
        // shadow 0xF0 gives 0xF5. The whole shadow is written.
        outputShadow_ = (mask & value) | (~mask & outputShadow_);
        accessor_->write(outputShadow_, status);
        written = !status.isFatal();
    }
    writeLock_->release(0);
    return written;
}

void tStaticDigitalPrimitiveDelegator::setDirection(uint32_t mask, int32_t mode, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tHeldLocks held;
    if (!take(writeLock_, status)) return;
    held.write_ = writeLock_;
    if (!take(readLock_, status)) return;
    held.read_ = readLock_;
    // Mode 0 makes lines inputs and mode 1 makes them outputs.
    if (expired_.load(std::memory_order_acquire) != 0 && mode == 0 && (mask & watchdogDriven_) != 0) {
        refuse(nQVTRAW100::kWatchdogDrivenLineMadeInput, kSites.drivenLineMadeInput, status);
        return;
    }
    // An unknown mode is refused before anything changes: it must not lift
    // the bar a clear left.
    if (mode != 0 && mode != 1) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kWrongContext, kSites.unknownMode);
        return;
    }
    // Any accepted mode lifts every bar, even when nothing is written.
    barredLines_ = 0;
    // With no write pending, a request that changes nothing is skipped. Example: mask 0x3 as
    // inputs with inputMask_ 0xFF returns here. A pending write set by watchdogCleared forces the
    // write.
    if (!accessor_->isDirectionWritePending(status)) {
        const bool alreadyInputs = (mask & inputMask_) == mask;
        const bool alreadyOutputs = (mask & inputMask_) == 0;
        if ((mode == 0 && alreadyInputs) || (mode == 1 && alreadyOutputs)) return;
    }
    applyDirection(mask, mode, status);
    // The direction watchdogCleared compares against to find the lines it barred.
    lastDirection_ = inputMask_;
}

void tStaticDigitalPrimitiveDelegator::applyDirection(uint32_t mask, int32_t mode, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (mode == 0) {
        inputMask_ |= mask;
    } else if (mode == 1) {
        inputMask_ &= ~mask;
    } else {
        nQVTRAW100::reportAt(status, nQVTRAW100::kWrongContext, kSites.unknownMode);
        return;
    }
    // Callers hold both locks. The whole mask is written, not only the masked lines.
    accessor_->writeDirection(inputMask_, status);
}

void tStaticDigitalPrimitiveDelegator::configure(const tDigitalPortRecord* records, uint32_t portCount,
                                                 nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tHeldLocks held;
    if (!take(writeLock_, status)) return;
    held.write_ = writeLock_;
    if (!take(readLock_, status)) return;
    held.read_ = readLock_;
    // Defaults if the accessor leaves them alone: every line an input, every value 0.
    uint32_t directions = 0xFFFFFFFF;
    uint32_t values = 0;
    accessor_->getLineCapabilities(records, portCount, &directions, &values, status);
    if (status.isFatal()) return;
    const uint32_t current = accessor_->read(status);
    barredLines_ = 0;
    inputMask_ = directions;
    lastDirection_ = directions;
    // Inputs keep their current levels and outputs take the power-up values. Example: directions
    // 0xFFFFFF00, values 0x5A, current 0x12345678 give 0x1234565A.
    outputShadow_ = (current & directions) | (~directions & values);
    // The values reach the accessor before the directions.
    accessor_->write(outputShadow_, status);
    accessor_->writeDirection(inputMask_, status);
}

void tStaticDigitalPrimitiveDelegator::watchdogExpired(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Takes no lock. The release store pairs with the acquire loads in write and setDirection.
    expired_.store(1, std::memory_order_release);
}

void tStaticDigitalPrimitiveDelegator::watchdogCleared(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tHeldLocks held;
    if (!take(writeLock_, status)) return;
    held.write_ = writeLock_;
    if (!take(readLock_, status)) return;
    held.read_ = readLock_;
    // Held lines that are not driven become inputs, along with the present inputs. Example: held
    // 0x0F, driven 0x03, inputMask_ 0xF0 gives 0xFC.
    const uint32_t inputs = (~watchdogDriven_ & watchdogHeld_) | inputMask_;
    accessor_->markDirectionWritePending(status);
    const uint32_t current = accessor_->read(status);
    // Held lines take their current levels into the shadow; the other lines keep theirs.
    outputShadow_ = (current & watchdogHeld_) | (~watchdogHeld_ & outputShadow_);
    accessor_->write(outputShadow_, status);
    applyDirection(inputs, 0, status);
    barredLines_ = inputs ^ lastDirection_;
    // Expiry ends only after the direction and bars are in place.
    expired_.store(0, std::memory_order_release);
}

void tStaticDigitalPrimitiveDelegator::setWatchdogLines(uint32_t held, uint32_t driven, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tHeldLocks locks;
    if (!take(writeLock_, status)) return;
    locks.write_ = writeLock_;
    if (!take(readLock_, status)) return;
    locks.read_ = readLock_;
    watchdogHeld_ = held;
    watchdogDriven_ = driven;
}

} // namespace nQVMERLP100
