/*
 * Turns the controller's paired group 6 copies into samples of the enabled ports, either pushed
 * from the interrupt path or pulled by read. start arms both helpers and the controller, takes the
 * headers of the copies made while arming as already seen, and picks interrupt-driven or polled
 * operation from the stream, the callback and the wait mode. In interrupt-driven operation either
 * controller's handler calls processInterrupt, which under the spin lock reads both copies, drops
 * a pair it has handled, writes the packed sample, calls the callback, counts it and finishes the
 * stream when the acquisition ends. In polled operation read asks the controller for each record,
 * packs it into the caller's buffer and counts it itself. Whichever of finishAcquisition and
 * finishStreamOnce first takes lock_ and finds streamFinished_ clear finishes the stream; later
 * calls do nothing.
 */
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"

#include "platformLayer/timeServices.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvnubr/tClassRegistration.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include <algorithm>
#include <optional>

namespace nQVMERLP100 {

using nQVTRAW100::tStatus2;

namespace {
constexpr const char* kSource = "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive";
constexpr struct {
    nQVTRAW100::tReportSite refused1{kSource, 161};
    nQVTRAW100::tReportSite sampleSizeMismatch{kSource, 230};
    nQVTRAW100::tReportSite refused2{kSource, 258};
    nQVTRAW100::tReportSite noBuffer{kSource, 300};
    nQVTRAW100::tReportSite limitReached{kSource, 306};
    nQVTRAW100::tReportSite readTimedOut{kSource, 326};
    nQVTRAW100::tReportSite streamShort{kSource, 405};
    nQVTRAW100::tReportSite secondOperation{kSource, 456};
} kSites;

constexpr iSync::tParam kEventParameters{1, 2, 12, 0, 0};
constexpr iSync::tParam kLockParameters{1, 4, 0, 0, 0};
constexpr uint32_t kNoTimeout = 0xFFFFFFFF;

nQVNUBR100::tClassRegistration gPrimitiveClass;

} // namespace

int32_t tPCIe8823ChangeDetectionPrimitive::tHollinVOR3ChangeDetectHandler::handleSecondaryInterrupt()
{
    // Attached before the first start names an owner: nothing to serve yet.
    if (tPCIe8823ChangeDetectionPrimitive* primitive = owner.load(std::memory_order_acquire)) primitive->processInterrupt();
    return 0;
}

// The release store pairs with the handler's acquire load, so a handler that sees this owner also
// sees a constructed primitive; clearing streamFinished_ lets a new run finish its stream again.
void tPCIe8823ChangeDetectionPrimitive::tHollinVOR3ChangeDetectHandler::setHandlerOwner(
    tPCIe8823ChangeDetectionPrimitive* primitive)
{
    owner.store(primitive, std::memory_order_release);
    if (primitive != nullptr) primitive->streamFinished_.store(0, std::memory_order_release);
}

// Registers the name with the create and destroy functions below, so the broker can build and free
// instances by name.
void tPCIe8823ChangeDetectionPrimitive::initializeUnit()
{
    gPrimitiveClass.registerClass(kClassName, &createInstance, &destroyInstance, &___classID);
}

nQVVNT100::tObject* tPCIe8823ChangeDetectionPrimitive::createInstance(int32_t& status)
{
    return nQVNUBR100::createInstance<tPCIe8823ChangeDetectionPrimitive>(status);
}

void tPCIe8823ChangeDetectionPrimitive::destroyInstance(nQVVNT100::tObject* object, int32_t& status)
{
    nQVNUBR100::deleteInstance(object, status);
}

// Does nothing on a status that is already fatal. The lock is opened only after the event opens,
// and the controller is built only once both have opened; the controller gets the same event that
// processInterrupt and stop release.
tPCIe8823ChangeDetectionPrimitive::tPCIe8823ChangeDetectionPrimitive(
    nQVVOR3100::tVOR3DIHelper* helper0, nQVVOR3100::tVOR3DIHelper* helper1, nQVVOR3100::tTriggers* triggers0,
    nQVVOR3100::tTriggers* triggers1, iChangeDetectionInterruptSource* source0, iChangeDetectionInterruptSource* source1,
    nQVVOR3100::tStatusPushMemoryManager* manager0, nQVVOR3100::tStatusPushMemoryManager* manager1, tStatus2& status)
    : helpers_{helper0, helper1}, sources_{source0, source1}
{
    if (status.isFatal()) return;
    event_ = syncOpen(kEventParameters, &status.code);
    if (status.isNotFatal()) lock_ = syncOpen(kLockParameters, &status.code);
    if (status.isFatal()) return;
    controller_ = new (nQVMIRLS100::kAllocDefault)
        tPCIe8823ChangeDetectionController(manager0, manager1, helper0, helper1, triggers0, triggers1, event_);
    if (controller_ == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
}

// Detaching first stops processInterrupt being entered while the controller is deleted, and a
// local status keeps a caller's error from skipping the detach. The controller goes before the
// event it holds is closed.
tPCIe8823ChangeDetectionPrimitive::~tPCIe8823ChangeDetectionPrimitive()
{
    // A handler still in a dispatcher slot would be called after it is gone.
    if (attached_) {
        tStatus2 local;
        detachInterruptHandlers(local);
    }
    delete controller_;
    if (lock_ != nullptr) syncClose(lock_, nullptr);
    if (event_ != nullptr) syncClose(event_, nullptr);
}

// Class IDs are compared by address, so only this exact ___classID object matches; anything else
// goes to the base.
void* tPCIe8823ChangeDetectionPrimitive::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    if (&id == &___classID) return this;
    return castToBase(id);
}

const void* tPCIe8823ChangeDetectionPrimitive::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    return const_cast<tPCIe8823ChangeDetectionPrimitive*>(this)->___OBRLIXDynamicCast(id);
}

// Ignored on a fatal status; start reads the callback to choose interrupt-driven operation, so a
// change takes effect at the next start.
void tPCIe8823ChangeDetectionPrimitive::setEventCallback(nQVKRB100::iSchedulerAction* callback, tStatus2& status)
{
    if (status.isNotFatal()) eventCallback_ = callback;
}

void tPCIe8823ChangeDetectionPrimitive::setOutputStream(nQVTULV100::iOutputStream* stream, tStatus2& status)
{
    if (status.isNotFatal()) outputStream_ = stream;
}

void tPCIe8823ChangeDetectionPrimitive::setConfiguration(const nQVMERLR100::tChangeDetectionConfiguration& configuration,
                                                         tStatus2& status)
{
    if (status.isFatal()) return;
    // The stream is handed sample-size bytes of a sample packed from the
    // enabled ports, and read strides by it: anything else reads or writes
    // past one of them.
    const uint32_t ports = configuration.enabledPortCount();
    // Example: enables on ports 0, 4 and 11 give ports 3, so only a sample size of 3 passes; with
    // no port enabled every size fails.
    if (ports == 0 || configuration.sampleSize != ports) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.sampleSizeMismatch);
        return;
    }
    configuration_ = configuration;
    waitMode_ = static_cast<uint32_t>(configuration.waitMode);
    // The broker's object has no controller, so only the primitive's copy of the wait mode is set
    // there.
    if (controller_ != nullptr) controller_->setWaitMode(waitMode_);
    sampleSize_ = configuration.sampleSize;
    configuration.portEnables(portEnables_);
}

// Both sources are needed; each handler object serves both the primary and the secondary role.
// attached_ tells the destructor to detach.
void tPCIe8823ChangeDetectionPrimitive::attachInterruptHandlers(tStatus2& status)
{
    if (status.isFatal() || sources_[0] == nullptr || sources_[1] == nullptr) return;
    sources_[0]->exchangeHandlers(&handlers_[0], &handlers_[0]);
    if (status.isNotFatal()) sources_[1]->exchangeHandlers(&handlers_[1], &handlers_[1]);
    attached_ = true;
}

void tPCIe8823ChangeDetectionPrimitive::detachInterruptHandlers(tStatus2& status)
{
    if (status.isFatal() || sources_[0] == nullptr || sources_[1] == nullptr) return;
    sources_[0]->exchangeHandlers(nullptr, nullptr);
    sources_[1]->exchangeHandlers(nullptr, nullptr);
    attached_ = false;
}

void tPCIe8823ChangeDetectionPrimitive::refusedOperation1(tStatus2& status)
{
    if (status.isNotFatal()) nQVTRAW100::reportAt(status, nQVTRAW100::kUnsupportedAction, kSites.refused1);
}

void tPCIe8823ChangeDetectionPrimitive::refusedOperation2(tStatus2& status)
{
    if (status.isNotFatal()) nQVTRAW100::reportAt(status, nQVTRAW100::kUnsupportedAction, kSites.refused2);
}

// Always refuses and returns 0, whatever the state of the acquisition.
uint32_t tPCIe8823ChangeDetectionPrimitive::readAvailable(tStatus2& status)
{
    if (status.isNotFatal()) nQVTRAW100::reportAt(status, nQVTRAW100::kStreamOperationRefused, kSites.secondOperation);
    return 0;
}

// Both controllers are switched together, as a change on either one carries a sample.
void tPCIe8823ChangeDetectionPrimitive::enableInterrupts(bool on, tStatus2* status)
{
    sources_[0]->enable(on, status);
    sources_[1]->enable(on, status);
}

void tPCIe8823ChangeDetectionPrimitive::start(tStatus2& status)
{
    if (status.isFatal() || controller_ == nullptr) return;
    // Owners are named before interrupts are enabled further down, so the first change interrupt
    // reaches this primitive.
    handlers_[0].setHandlerOwner(this);
    handlers_[1].setHandlerOwner(this);
    streamFinished_.store(0, std::memory_order_release);
    helpers_[0]->setChangeDetectSP(3, 3, status);
    helpers_[1]->setChangeDetectSP(3, 3, status);
    {
        // Counters and status are reset under the spin lock, so a handler already running never
        // sees them half cleared.
        interruptLock_.lock();
        abort_.store(0, std::memory_order_release);
        lastProcessed_[0] = lastProcessed_[1] = 0;
        sampleCount_.store(0, std::memory_order_release);
        limitReached_.store(0, std::memory_order_release);
        // An error of the last acquisition would end this one at its first sample.
        acquisitionStatus_.clear();
        interruptLock_.unlock();
    }
    stopped_.store(0, std::memory_order_release);
    // Clears releases left from the last run, so a waiter does not wake on an old event.
    event_->reset();
    sources_[0]->acknowledge(status);
    sources_[1]->acknowledge(status);
    controller_->reset(status);
    // The copies the engine made as it started are no events.
    interruptLock_.lock();
    // Read after the controller reset, so the copies made while arming match these headers and
    // processInterrupt drops them.
    lastProcessed_[0] = controller_->lastHeader(0);
    lastProcessed_[1] = controller_->lastHeader(1);
    interruptLock_.unlock();
    // Example: no stream, no callback and wait mode 2 give polled operation; interrupts stay
    // disabled and the controller acknowledges each copy itself.
    interruptDriven_ = outputStream_ != nullptr || eventCallback_ != nullptr || waitMode_ == 0;
    controller_->setInlineAcknowledge(!interruptDriven_);
    if (interruptDriven_) enableInterrupts(true, &status);
    const nQVMERLR100::tChangeDetectionConfiguration& c = configuration_;
    // Edges are set last, once the handlers, counters and controller are ready; stop writes zeros
    // here.
    helpers_[0]->setChangeIrqEdges(c.chip0PortRising, c.chip0PortFalling, c.chip0FunctionRising,
                                   c.chip0FunctionFalling, status);
    helpers_[1]->setChangeIrqEdges(c.chip1PortRising, c.chip1PortFalling, c.chip1FunctionRising,
                                   c.chip1FunctionFalling, status);
}

void tPCIe8823ChangeDetectionPrimitive::stop(tStatus2& status)
{
    if (status.isFatal() || controller_ == nullptr) return;
    // Only the first stop of a run goes on; a second stop returns at once.
    if (stopped_.exchange(1, std::memory_order_acq_rel) != 0) return;
    // An interrupt in flight that found the primitive running ends before
    // stop goes on: no sample is written after stop returns.
    interruptLock_.lock();
    interruptLock_.unlock();
    // Interrupts are disabled only after the lock has been taken and released, so a handler that
    // slipped in has finished.
    enableInterrupts(false, &status);
    controller_->stop(status);
    helpers_[0]->setChangeIrqEdges(0, 0, 0, 0, status);
    helpers_[1]->setChangeIrqEdges(0, 0, 0, 0, status);
    // A reader waiting on the event without a deadline would otherwise wait
    // until an abort.
    if (waitMode_ == 0) event_->release(0);
}

void tPCIe8823ChangeDetectionPrimitive::abort(tStatus2& status)
{
    (void)status;
    // read checks this flag after each sample attempt; start clears it.
    abort_.store(1, std::memory_order_release);
    if (controller_ != nullptr) controller_->abort();
    if (waitMode_ == 0 && event_ != nullptr) {
        event_->reset();
        // Wakes a reader waiting without a deadline; it finds the abort flag.
        event_->release(0);
    }
}

// False for the broker's object, which has no controller.
bool tPCIe8823ChangeDetectionPrimitive::clearOverflow() { return controller_ != nullptr && controller_->clearOverflow(); }

// Continuous acquisitions never reach a limit. Example: a limit of 5 is reached at a count of 5,
// not at 4.
bool tPCIe8823ChangeDetectionPrimitive::limitReachedAt(uint64_t count) const
{
    return configuration_.finite != 0 && count >= configuration_.sampleLimit;
}

bool tPCIe8823ChangeDetectionPrimitive::isAcquisitionDone() const
{
    return limitReachedAt(sampleCount_.load(std::memory_order_acquire)) ||
           stopped_.load(std::memory_order_acquire) != 0;
}

// dst must hold one byte per enabled port. Example: enables set for ports 0 and 3 give dst[0] =
// src[0] and dst[1] = src[3]. A null enables uses the configured ones.
void tPCIe8823ChangeDetectionPrimitive::packEnabledPorts(uint8_t* dst, const uint8_t* src, const uint8_t* enables,
                                                         tStatus2& status) const
{
    if (status.isFatal()) return;
    const uint8_t* use = enables != nullptr ? enables : portEnables_;
    uint32_t written = 0;
    for (uint32_t port = 0; port < kPorts; ++port) {
        if (use[port] != 0) dst[written++] = src[port];
    }
}

void tPCIe8823ChangeDetectionPrimitive::processInterrupt()
{
    if (controller_ == nullptr) return;
    interruptLock_.lock();
    tStatus2 local;
    // These alias snapshots_, so they hold the new copies once readSnapshots has written them.
    const uint32_t* snap0 = snapshots_[0];
    const uint32_t* snap1 = snapshots_[1];
    // A torn or missing copy is no snapshot: nothing is built from it.
    if (!controller_->readSnapshots(snapshots_[0], snapshots_[1], kNoTimeout, local) ||
        (snap0[0] == lastProcessed_[0] && snap1[0] == lastProcessed_[1])) {
        interruptLock_.unlock();
        return;
    }
    // A waiter on the event is woken whether or not a stream takes the sample.
    if (waitMode_ == 0) event_->release(0);
    nQVTULV100::iOutputStream* const stream = outputStream_;
    const uint64_t count = sampleCount_.load(std::memory_order_relaxed);
    // Once the limit is reached or the run stopped, nothing more is written, but the headers and
    // count below still advance.
    if (stream != nullptr && !limitReachedAt(count) && stopped_.load(std::memory_order_acquire) == 0) {
        uint8_t record[kPorts];
        controller_->buildPortSample(snap0, snap1, record, local);
        if (local.isNotFatal()) {
            // With every port enabled the record is the sample.
            uint8_t packed[kPorts];
            const uint8_t* sample = record;
            if (sampleSize_ != kPorts) {
                packEnabledPorts(packed, record, nullptr, local);
                sample = packed;
            }
            const uint32_t taken = stream->writeSamples(sample, sampleSize_, acquisitionStatus_);
            // A short write is an overflow on acquisitionStatus_, which makes acquisitionEnds true
            // and finishes the stream.
            if (taken != sampleSize_ && acquisitionStatus_.isNotFatal())
                nQVTRAW100::reportAt(acquisitionStatus_, nQVTRAW100::kChangeDetectionOverflow, kSites.streamShort);
        }
    }
    if (eventCallback_ != nullptr) {
        // The callback gets the count before this sample is added, that is, the sample's
        // zero-based index.
        const uint64_t seen = count;
        eventCallback_->sampleAcquired(&seen, 0);
    }
    // Headers are recorded even when nothing was written, so this pair is never handled twice.
    lastProcessed_[0] = snap0[0];
    lastProcessed_[1] = snap1[0];
    sampleCount_.store(count + 1, std::memory_order_release);
    // Called with the spin lock held; only a stream has anything to finish.
    if (stream != nullptr && acquisitionEnds(count + 1)) finishAcquisition();
    interruptLock_.unlock();
}

// Takes the count after the new sample: with a limit of 5, the fifth sample makes the count 5 and
// ends the acquisition.
bool tPCIe8823ChangeDetectionPrimitive::acquisitionEnds(uint64_t count) const
{
    return acquisitionStatus_.isFatal() || limitReachedAt(count) || stopped_.load(std::memory_order_acquire) != 0;
}

void tPCIe8823ChangeDetectionPrimitive::finishAcquisition()
{
    tStatus2 local;
    // lock_ is shared with finishStreamOnce, so exactly one of them finishes the stream.
    lock_->acquire(iSync::kWaitForever);
    if (streamFinished_.load(std::memory_order_acquire) == 0) {
        outputStream_->finishStream(acquisitionStatus_, local);
        streamFinished_.store(1, std::memory_order_release);
    }
    lock_->release(0);
    // Interrupts are disabled only when finishing the stream did not fail.
    if (local.isNotFatal()) enableInterrupts(false, &local);
}

// Returns true only for the call that finished the stream; false without a stream or a lock, as on
// the broker's object.
bool tPCIe8823ChangeDetectionPrimitive::finishStreamOnce(const tStatus2& acquisitionStatus, tStatus2& status)
{
    if (outputStream_ == nullptr || lock_ == nullptr) return false;
    tStatus2 acquisition;
    // acquisitionStatus_ is written by the interrupt path, so it is copied under the spin lock.
    interruptLock_.lock();
    acquisition.assign(acquisitionStatus_);
    interruptLock_.unlock();
    acquisition.assign(acquisitionStatus);
    bool finished = false;
    lock_->acquire(iSync::kWaitForever);
    if (streamFinished_.load(std::memory_order_acquire) == 0) {
        outputStream_->finishStream(acquisition, status);
        streamFinished_.store(1, std::memory_order_release);
        finished = true;
    }
    lock_->release(0);
    return finished;
}

uint32_t tPCIe8823ChangeDetectionPrimitive::read(uint32_t count, uint32_t timeout, uint8_t* buffer,
                                                 const uint8_t* enables, nQVTULV100::iTimestamp* timestamp,
                                                 tStatus2& status)
{
    if (status.isFatal() || controller_ == nullptr) return 0;
    if (buffer == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noBuffer);
        return 0;
    }
    // Once an earlier read reached the limit, every read fails at once until start clears the
    // flag.
    if (limitReached_.load(std::memory_order_acquire) != 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kAcquisitionLimitReached, kSites.limitReached);
        return 0;
    }
    // One deadline covers all samples of this call, not each sample.
    std::optional<tPCIe8823ChangeDetectionController::tTimeout> deadline;
    if (timeout != kNoTimeout) {
        int32_t local = 0;
        deadline.emplace(timeout, 3, 1, &local);
    }
    const uint64_t startTime = timestamp != nullptr ? tYAVSysInfo::getTime() : 0;
    const uint8_t* use = enables != nullptr ? enables : portEnables_;
    uint32_t samplesRead = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t remaining = kNoTimeout;
        if (deadline) {
            int32_t local = 0;
            const uint64_t left = deadline->getRemainingTime(3, &local);
            // When time runs out between samples, the samples read so far are still returned along
            // with the timeout.
            if (left == 0) {
                nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, kSites.readTimedOut);
                break;
            }
            // Clamped so a finite wait is never passed as the no-timeout value; a very large
            // remainder becomes 0xFFFFFFFE.
            remaining = left >= kNoTimeout ? kNoTimeout - 1 : static_cast<uint32_t>(left);
        }
        // The controller writes the full record of all ports to portRecord_.
        const bool got = controller_->readSample(portRecord_, remaining, status);
        if (status.isFatal()) break;
        if (got) {
            // At most sample-size bytes per slot, whatever enables were given.
            uint8_t* slot = buffer + uint64_t{i} * sampleSize_;
            uint32_t written = 0;
            for (uint32_t port = 0; port < kPorts && written < sampleSize_; ++port) {
                if (use[port] != 0) slot[written++] = portRecord_[port];
            }
            ++samplesRead;
            // Polled, no interrupt counts the samples: the reader does.
            uint64_t seen = sampleCount_.load(std::memory_order_acquire);
            // Interrupt-driven runs are counted by processInterrupt; here the count is only read.
            if (!interruptDriven_) {
                seen += 1;
                sampleCount_.store(seen, std::memory_order_release);
            }
            if (limitReachedAt(seen)) {
                limitReached_.store(1, std::memory_order_release);
                break;
            }
        }
        // Checked also when no sample came, so an abort ends a wait that returned empty.
        if (abort_.load(std::memory_order_acquire) != 0) break;
    }
    // Timestamps are set only when something was read, and their status is passed to the caller.
    if (timestamp != nullptr && samplesRead > 0) {
        tStatus2 local;
        timestamp->setStartTime(startTime, local);
        const uint8_t zero[16] = {};
        timestamp->setSecondTimeValue(zero, local);
        status.assign(local);
    }
    return samplesRead;
}

} // namespace nQVMERLP100
