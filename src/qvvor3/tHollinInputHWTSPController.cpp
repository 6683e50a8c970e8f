/*
 * Drives hardware-timed single-point input through a stream circuit and one DMA channel. On each
 * sample clock the hardware pushes a status word holding a 24-bit sample counter into push memory,
 * and the channel writes one record (the sample followed by its own counter word) into a ring with
 * a power-of-two number of records. The methods check for the state that earlier steps leave
 * behind. Construction opens the data event and caches the FIFO size. reserveDMAChannel attaches
 * and sizes the ring, setBuffer maps it, configure picks the waits and sets the stream, and start
 * seeds the counters and runs the channel. readSample then waits for the pushed counter, locates
 * the newest record, waits for it to land, copies it and returns its space as transfer credit. All
 * waits share one armed timer and end early when abortWait sets the atomic abort flag.
 */
#include "qvvor3/tHollinInputHWTSPController.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/deviceWord.h"
#include "qvvor3/greatestCommonDivisor.h"
#include "qvvor3/loadSGLFromDMAMap.h"
#include "qvvor3/tHardwarePollingTimer.h"
#include "qvvor3/tStatusWrangler.h"

#include <atomic>
#include <cstring>

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvvor3/tHollinInputHWTSPController";
constexpr struct {
    nQVTRAW100::tReportSite lateWarning{kSource, 135};
    nQVTRAW100::tReportSite lateError{kSource, 139};
    nQVTRAW100::tReportSite badElementWidth{kSource, 484};
    nQVTRAW100::tReportSite noNewSample{kSource, 507};
    nQVTRAW100::tReportSite badSampleWaitMode{kSource, 637};
    nQVTRAW100::tReportSite badDataWaitMode{kSource, 655};
    nQVTRAW100::tReportSite ringMismatch{kSource, 668};
    nQVTRAW100::tReportSite channelStillLinked{kSource, 835};
    nQVTRAW100::tReportSite sampleBusyTimeout{kSource, 1034};
    nQVTRAW100::tReportSite sampleYieldTimeout{kSource, 1087};
    nQVTRAW100::tReportSite sampleEventTimeout{kSource, 1145};
    nQVTRAW100::tReportSite dataBusyTimeout{kSource, 1216};
    nQVTRAW100::tReportSite dataYieldTimeout{kSource, 1252};
    nQVTRAW100::tReportSite dataEventTimeout{kSource, 1298};
    // Refusals of states the operations cannot work in.
    nQVTRAW100::tReportSite sampleBytesNotSet{kSource, 0};
    nQVTRAW100::tReportSite sampleBytesNotWords{kSource, 0};
    nQVTRAW100::tReportSite ringTooLarge{kSource, 0};
    nQVTRAW100::tReportSite ringNotSet{kSource, 0};
    nQVTRAW100::tReportSite bufferTooShort{kSource, 0};
    nQVTRAW100::tReportSite noChannel{kSource, 0};
    nQVTRAW100::tReportSite notStarted{kSource, 0};
    nQVTRAW100::tReportSite elementsBeyondSample{kSource, 0};
    nQVTRAW100::tReportSite creditTooLarge{kSource, 0};
    nQVTRAW100::tReportSite eventNotCreated{kSource, 0};
} kSites;

// Counters occupy the low 24 bits of the pushed word and of each record's counter word, and every
// difference is masked back into that range, so 0 minus 1 becomes 0xFFFFFF.
constexpr uint32_t kCounterMask = 0xFFFFFF;
// Starting counter when preset counting is on; otherwise start uses 0.
constexpr uint32_t kPresetStart = 0xFFFFFF;
constexpr uint32_t kChannelRunning = 0x4000;   // channel status bit 14
constexpr uint32_t kStreamStopped = 0x400;     // control and status bit 10
constexpr iSync::tParam kDataEventParameters{1, 2, 12, 0, 0};

using tMap = tStreamCircuitRegMap;

// A null status, or one holding an error: the operation does nothing.
bool cannotAct(const nQVTRAW100::tStatus2* status) { return status == nullptr || status->isFatal(); }

} // namespace

// Takes a reserver, so no channel is held until reserveDMAChannel asks for one, and
// releaseDMAChannel or the destructor gives it back.
tHollinInputHWTSPController::tHollinInputHWTSPController(
    tStatusPushMemoryManager* pushMemory, uint32_t pushGroup, iInputHWTSPErrorResolver* resolver,
    iVOR3_DMAChannelReserver* reserver, tStreamCircuitRegMap* streamMap, uint32_t linkSize, uint32_t transferSetting,
    iSync* sampleEvent, nQVMERLR100::nQVMIRL000::tDMAConfiguration* dmaConfiguration, nQVTRAW100::tStatus2* status)
    : resolver_(resolver), streamMap_(streamMap), pushGroup_(pushGroup), pushMemory_(pushMemory), channel_(nullptr),
      reserver_(reserver), sampleEvent_(sampleEvent), linkSize_(linkSize), transferSetting_(transferSetting),
      mapConstructionStatus_(nQVMIRLS100::makeShortStatus()), dmaMap_(dmaConfiguration, mapConstructionStatus_)
{
    // With a null status, neither is the map's construction status reported nor is initialize run,
    // so the data event stays unopened.
    if (status == nullptr) return;
    // The DMA map was built into mapConstructionStatus_ during member initialization; folding that
    // status in first lets a failed map stop initialize.
    tStatusWrangler::fold(mapConstructionStatus_, *status);
    if (status->isNotFatal()) initialize(status);
}

// Takes a channel held elsewhere: reserver_ stays null, so neither releaseDMAChannel nor the
// destructor releases it, but reserveDMAChannel still attaches and sizes the ring.
tHollinInputHWTSPController::tHollinInputHWTSPController(
    tStatusPushMemoryManager* pushMemory, uint32_t pushGroup, iInputHWTSPErrorResolver* resolver,
    iVOR3_DMAChannel* channel, tStreamCircuitRegMap* streamMap, uint32_t linkSize, uint32_t transferSetting,
    iSync* sampleEvent, nQVMERLR100::nQVMIRL000::tDMAConfiguration* dmaConfiguration, nQVTRAW100::tStatus2* status)
    : resolver_(resolver), streamMap_(streamMap), pushGroup_(pushGroup), pushMemory_(pushMemory), channel_(channel),
      reserver_(nullptr), sampleEvent_(sampleEvent), linkSize_(linkSize), transferSetting_(transferSetting),
      mapConstructionStatus_(nQVMIRLS100::makeShortStatus()), dmaMap_(dmaConfiguration, mapConstructionStatus_)
{
    if (status == nullptr) return;
    tStatusWrangler::fold(mapConstructionStatus_, *status);
    if (status->isNotFatal()) initialize(status);
}

// Cleanup runs on local statuses, so it proceeds in any state. It detaches before releasing, so a
// released channel no longer holds this observer, and then closes the data event.
tHollinInputHWTSPController::~tHollinInputHWTSPController()
{
    nQVTRAW100::tStatus2 scratch;
    if (attached_) detachFromDMAChannel(&scratch);
    if (reserver_ != nullptr && channel_ != nullptr) {
        reserver_->releaseChannel(channel_);
        channel_ = nullptr;
    }
    if (dataEvent_ != nullptr) {
        int32_t closeStatus = 0;
        // The close result is discarded; the pointer is cleared either way.
        syncClose(dataEvent_, &closeStatus);
        dataEvent_ = nullptr;
    }
}

// Opens the data event and caches the FIFO size that every later computeRingSize measures the ring
// against. It then prepares the link list with the given link size.
void tHollinInputHWTSPController::initialize(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    dataEvent_ = syncOpen(kDataEventParameters, nullptr);
    if (dataEvent_ == nullptr) {
        // Without it abortWait and the event data wait would call through null.
        nQVTRAW100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.eventNotCreated);
        return;
    }
    auto& fifoSize = streamMap_->reg<tMap::tStreamFifoSizeReg>();
    fifoSize.refresh(status);
    fifoSize_ = fifoSize.getRegister();
    nQVMIRLS100::tStatus platform = nQVMIRLS100::makeShortStatus();
    linkList_.initialize(dmaMap_.configuration(), linkSize_, platform);
    // Platform-layer calls report into a short status of their own, which is folded into the
    // caller's status afterwards.
    tStatusWrangler::fold(platform, *status);
}

// A timeout of -1 makes waitForNextSampleClock wait without limit; any other value arms
// clockTimer_ in milliseconds.
void tHollinInputHWTSPController::setTimeout(int32_t timeout, nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    clockTimeout_ = timeout;
}

// The release store pairs with the acquire loads in the waits, and releasing both events wakes an
// event wait so that it sees the flag. The flag stays set until the next start clears it.
void tHollinInputHWTSPController::abortWait()
{
    abort_.store(1, std::memory_order_release);
    if (dataEvent_ != nullptr) dataEvent_->release(0);
    if (sampleEvent_ != nullptr) sampleEvent_->release(0);
}

// Sizes the ring as a power-of-two number of records, each the sample plus a 4-byte counter word,
// until the ring covers the FIFO. Example: sampleBytes 12 gives 16-byte records; with fifoSize_
// 100 the count doubles 2, 4, 8 until 8 × 16 = 128 ≥ 100, so recordCount_ is 8 and ringBytes_ is
// 128.
void tHollinInputHWTSPController::computeRingSize(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    // 0xFFFFFFFF marks a sample size that was never set.
    if (settings_.sampleBytes == 0xFFFFFFFF) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.sampleBytesNotSet);
        return;
    }
    // Samples are whole u32 elements, and the counter word after them must be
    // aligned to be read as one.
    if (settings_.sampleBytes % 4 != 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.sampleBytesNotWords);
        return;
    }
    // In 64 bits: a record size or a FIFO size near the top of the range
    // must neither wrap nor keep the doubling from ever reaching the FIFO.
    const uint64_t recordBytes = uint64_t{settings_.sampleBytes} + 4;
    // A record at least as large as the FIFO, or a FIFO size of 0, leaves a ring of one record.
    uint64_t count = 1;
    if (recordBytes < fifoSize_) {
        count = 2;
        while (count * recordBytes < fifoSize_) count *= 2;
    }
    const uint64_t ringBytes = count * recordBytes;
    if (ringBytes > 0xFFFFFFFF) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kCountTooLarge, kSites.ringTooLarge);
        return;
    }
    // Every refusal above returns before this point, so an earlier ring stays as it was.
    recordCount_ = static_cast<uint32_t>(count);
    ringBytes_ = static_cast<uint32_t>(ringBytes);
}

// With a reserver, gets a channel and writes its number into the peer stream register. With or
// without a reserver, it then attaches and sizes the ring. On any failure a reserved channel is
// detached and given back.
void tHollinInputHWTSPController::reserveDMAChannel(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    if (reserver_ != nullptr) {
        channel_ = reserver_->reserveChannel(*status);
        if (status->isFatal()) {
            channel_ = nullptr;
            return;
        }
        if (channel_ == nullptr) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.noChannel);
            return;
        }
        // Only the low 10 bits of the channel number go into field 2 of the peer stream register.
        const uint32_t number = channel_->getChannelNumber();
        if (status->isNotFatal()) {
            auto& peer = streamMap_->element<tMap::tStreamPeerStreamNumber>(0);
            peer.setField(2, number & 0x3FF, status);
            peer.flush(status, false);
        }
    }
    attachToDMAChannel(status);
    // The ring is sized only after the attach succeeded.
    if (status->isNotFatal()) computeRingSize(status);
    if (status->isFatal() && reserver_ != nullptr && channel_ != nullptr) {
        // Never give a channel back that still calls this controller.
        nQVTRAW100::tStatus2 scratch;
        if (attached_) detachFromDMAChannel(&scratch);
        reserver_->releaseChannel(channel_);
        channel_ = nullptr;
    }
}

// Clears the ring sizes first, so setBuffer, configure and start refuse until the ring is computed
// again. The detach result is passed to the caller's status, and the channel is released whatever
// that result is.
void tHollinInputHWTSPController::releaseDMAChannel(nQVTRAW100::tStatus2* status)
{
    recordCount_ = 0;
    ringBytes_ = 0;
    nQVTRAW100::tStatus2 scratch;
    detachFromDMAChannel(&scratch);
    if (status != nullptr) status->assign(scratch);
    if (reserver_ != nullptr && channel_ != nullptr) {
        reserver_->releaseChannel(channel_);
        channel_ = nullptr;
    }
}

// Registers this controller as the channel's observer; attached_ records success so that detach
// and the destructor know whether to undo it.
void tHollinInputHWTSPController::attachToDMAChannel(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    if (channel_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noChannel);
        return;
    }
    channel_->attachObserver(this, *status);
    if (status->isNotFatal()) attached_ = true;
}

// Does nothing without a channel or when not attached, so a second call does nothing.
void tHollinInputHWTSPController::detachFromDMAChannel(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    if (channel_ == nullptr || !attached_) return;
    channel_->detachObserver(*status);
    // attached_ is cleared even when the detach reported an error.
    attached_ = false;
}

// Requires computeRingSize to have run and the buffer to hold the whole ring. The DMA map and link
// list cover ringBytes_ only, while the kernel mapping covers the whole buffer, whose size goes
// into bufferBytes_.
void tHollinInputHWTSPController::setBuffer(tVOR3PageList& ringBuffer, nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    if (recordCount_ == 0 || ringBytes_ == 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.ringNotSet);
        return;
    }
    if (ringBuffer.getSize() < ringBytes_) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfRange, kSites.bufferTooShort);
        return;
    }
    // The channel runs round the ring the links describe: over exactly the
    // ring, so that its wrap and the reader's slots agree in a larger buffer.
    nQVMIRLS100::tStatus platform = nQVMIRLS100::makeShortStatus();
    // The DMA map is loaded for device-to-host transfers from buffer offset 0.
    dmaMap_.load(*ringBuffer.getPageList(), 0, ringBytes_, nQVMERLR100::nQVMIRL000::tDMAMapCore::kDeviceToHost,
                 platform);
    tStatusWrangler::fold(platform, *status);
    loadSGLFromDMAMap(linkList_, dmaMap_, status);
    if (status->isNotFatal()) {
        ringBase_ = static_cast<unsigned char*>(ringBuffer.mapToKernel(*status));
        // A failed or null mapping leaves bufferBytes_ at 0 and ringBase_ null, which ringIsUsable
        // then refuses.
        bufferBytes_ = status->isNotFatal() && ringBase_ != nullptr ? ringBuffer.getSize() : 0;
        if (bufferBytes_ == 0) ringBase_ = nullptr;
    }
}

// Drops the kernel view, the links and the DMA map, but keeps the ring sizes, so setBuffer can run
// again without recomputing them.
void tHollinInputHWTSPController::resetRing(nQVTRAW100::tStatus2*)
{
    ringBase_ = nullptr;
    bufferBytes_ = 0;
    linkList_.reset();
    dmaMap_.unload();
}

// True only when a buffer is mapped, a ring has been computed and fits the buffer, and the ring
// still matches the current sample size. Example: 8 records of 16 bytes give 128, so changing
// sampleBytes from 12 to 16 gives 8 × 20 = 160 and fails the test.
bool tHollinInputHWTSPController::ringIsUsable() const
{
    const uint64_t recordBytes = uint64_t{settings_.sampleBytes} + 4;
    return ringBase_ != nullptr && recordCount_ != 0 && ringBytes_ != 0 && ringBytes_ <= bufferBytes_ &&
           recordBytes * recordCount_ == ringBytes_;
}

// Picks the wait strategies, then sets the stream for the ring and saves the originals for
// restoreStreamSettings. Mode 0 spins, 1 spins and yields, and 2 waits on an event. Any other mode
// is refused before any register is touched.
void tHollinInputHWTSPController::configure(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    switch (settings_.sampleWaitMode) {
    case 0: sampleWait_ = &tHollinInputHWTSPController::waitForSampleBusy; break;
    case 1: sampleWait_ = &tHollinInputHWTSPController::waitForSampleYield; break;
    case 2: sampleWait_ = &tHollinInputHWTSPController::waitForSampleUsingEvent; break;
    default: nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.badSampleWaitMode); return;
    }
    switch (settings_.dataWaitMode) {
    case 0: dataWait_ = &tHollinInputHWTSPController::waitForDataBusy; break;
    case 1: dataWait_ = &tHollinInputHWTSPController::waitForDataYield; break;
    case 2: dataWait_ = &tHollinInputHWTSPController::waitForDataUsingEvent; break;
    default: nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.badDataWaitMode); return;
    }
    // A ring never computed (record count 0) matches no record size either.
    const uint64_t recordBytes = uint64_t{settings_.sampleBytes} + 4;
    if (recordCount_ == 0 || ringBytes_ != recordBytes * recordCount_) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.ringMismatch);
        return;
    }
    // A second configure before the restore keeps the originals it saved.
    const bool save = !settingsSaved_;
    auto& limit = streamMap_->reg<tMap::tStreamTransferLimitReg>();
    limit.refresh(status);
    if (save) savedTransferLimit_ = limit.getRegister();
    // The transfer limit becomes the greatest common divisor of the record size and
    // transferSetting_, kept to 16 bits, so it divides each record evenly. Example: 20-byte
    // records with transferSetting_ 64 give 4.
    limit.setField(1, greatestCommonDivisor(static_cast<uint32_t>(recordBytes), transferSetting_) & 0xFFFF, status);
    limit.flush(status, false);

    auto& quantum = streamMap_->reg<tMap::tStreamQuantumReg>();
    quantum.refresh(status);
    // Only the low two bits are saved; restoreStreamSettings writes them back through field 1.
    if (save) savedQuantumBits_ = quantum.getRegister() & 0x3;
    quantum.setField(1, 0, status);
    quantum.flush(status, false);

    auto& eviction = streamMap_->reg<tMap::tStreamEvictionReg>();
    eviction.refresh(status);
    // The top bit is saved; restoreStreamSettings writes it back through field 4.
    if (save) savedEvictionBit_ = eviction.getRegister() >> 31;
    eviction.setField(4, 1, status);
    eviction.flush(status, false);

    // settingsSaved_ turns true only when every write succeeded, so a failed configure saves the
    // originals again next time.
    if (status->isNotFatal()) {
        streamMap_->reg<tMap::tStreamPacketAlignmentReg>().writeRegister(0, status);
        settingsSaved_ = true;
    }
    // The bus accessor is flushed even after an error, into a discarded status, so the caller
    // keeps its first error.
    nQVTRAW100::tStatus2 ignored;
    streamMap_->getBusAccessor()->flush(status->isFatal() ? &ignored : status);
}

// Writes back what configure saved. Every error goes into a local status, so one failing write
// does not stop the others, and that status is handed to the caller at the end.
void tHollinInputHWTSPController::restoreStreamSettings(nQVTRAW100::tStatus2* status)
{
    nQVTRAW100::tStatus2 scratch;
    auto& quantum = streamMap_->reg<tMap::tStreamQuantumReg>();
    quantum.setField(1, savedQuantumBits_, &scratch);
    quantum.flush(&scratch, false);
    auto& eviction = streamMap_->reg<tMap::tStreamEvictionReg>();
    eviction.setField(4, savedEvictionBit_, &scratch);
    eviction.flush(&scratch, false);
    // The transfer limit is restored as the whole register (field 0), unlike the single fields
    // above.
    streamMap_->reg<tMap::tStreamTransferLimitReg>().writeField(0, savedTransferLimit_, &scratch, false);
    streamMap_->getBusAccessor()->flush(&scratch);
    settingsSaved_ = false;
    if (status != nullptr) status->assign(scratch);
}

// Checks the ring and channel, clears the ring, seeds the push group and the counters, and enables
// the stream. It then starts the channel from the first link, waits up to the polling limit for it
// to run, and gives the stream credit for the whole ring.
void tHollinInputHWTSPController::start(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    // Nothing is zero-filled, and no channel started, through a ring that
    // was never set or does not fit its buffer.
    if (!ringIsUsable()) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.ringNotSet);
        return;
    }
    if (channel_ == nullptr || pushMemory_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noChannel);
        return;
    }
    // Zeroing clears every record's counter word before the channel writes any record.
    std::memset(ringBase_, 0, ringBytes_);
    abort_.store(0, std::memory_order_release);

    // The consumed and newest counters start at the value the push group is filled with, so the
    // first wait sees no change until the hardware pushes.
    const uint32_t startCounter = settings_.presetCounting != 0 ? kPresetStart : 0;
    newestCounter_ = startCounter;
    consumedCounter_ = startCounter;
    // headSlot_ sits one before slot 0, so a read that finds one new sample lands in slot 0: (1 +
    // recordCount_ - 1) % recordCount_.
    headSlot_ = recordCount_ - 1;

    pushMemory_->fillGroup(pushGroup_, startCounter, *status);
    pushMemory_->addEntry(pushGroup_, 0, 0, *status);
    // pushedWord_ points at the word the hardware rewrites on each push; refuseUnlessRunnable
    // takes its being set as proof that start ran.
    pushedWord_ = pushMemory_->getFirstDataWord(pushGroup_, *status);
    pushMemory_->enableGroup(pushGroup_, *status);
    if (status->isFatal()) return;

    auto& control = streamMap_->reg<tMap::tStreamControlStatusReg>();
    // Field 3 is written before field 1, and field 1 only when field 3 succeeded.
    control.writeField(3, 1, status, false);
    if (status->isNotFatal()) control.writeField(1, 1, status, false);

    dmaMap_.prepareForDMA();
    // bytePosition_ counts the ring bytes consumed since start; it sets the limit that the event
    // data wait gives the channel.
    bytePosition_ = 0;

    // The channel starts from the first link of the list that setBuffer loaded.
    channel_->startWithLink({linkList_.getFirstLinkAddress(), linkList_.getFirstLinkSize()}, true, *status);
    if (status->isFatal()) return;
    {
        // The timer merges a hardware time-out into status as it leaves scope, so the check after
        // the block sees it.
        tHardwarePollingTimer timer(status);
        while ((channel_->readStatus() & kChannelRunning) == 0 && !timer.isTimeout()) {}
    }
    if (status->isFatal()) return;

    control.writeField(6, 1, status, false);
    // Credit for the whole ring lets the stream fill every record, and readSample returns credit
    // record by record. readCount_ restarts, so late reports wait for lateThreshold reads again.
    if (status->isNotFatal()) streamMap_->reg<tMap::tStreamAdditiveTransferCountReg>().writeRegister(ringBytes_, status);
    readCount_ = 0;
}

// Requests the stop, waits for the stopped bit, and then waits for the channel to unlink. Only
// after that does it complete the DMA map and disable the push group.
void tHollinInputHWTSPController::stop(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    auto& control = streamMap_->reg<tMap::tStreamControlStatusReg>();
    // Field 9 requests the stop; the poll also ends on a read error, so a failing bus does not
    // spin until the time-out.
    control.writeField(9, 1, status, false);
    {
        tHardwarePollingTimer timer(status);
        while (status->isNotFatal() && (control.readRegister(status) & kStreamStopped) == 0 && !timer.isTimeout()) {}
    }
    if (status->isFatal()) return;

    if (channel_ != nullptr) {
        // A separate one-second limit that sleeps between checks and has its own busy report
        // instead of the polling timer's.
        tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient> timer(1, kTimeUnitSecond, 1, nullptr);
        bool linked = channel_->isLinked(*status);
        while (linked && status->isNotFatal() &&
               timer.getElapsedTime(timer.getTimeoutUnit(), nullptr) < timer.getTimeout()) {
            tThreadUtility::yield(nullptr, nullptr);
            linked = channel_->isLinked(*status);
        }
        if (status->isFatal()) return;
        // Only a channel still linked is busy, even when the time ran out
        // just as it unlinked.
        if (linked) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kDeviceBusy, kSites.channelStillLinked);
            return;
        }
    }
    dmaMap_.completeDMA(0xFFFFFFFFFFFFFFFFULL);
    pushMemory_->disableGroup(pushGroup_, *status);
}

// ---- waiting ----

void tHollinInputHWTSPController::armTimer(tSpinTimeout& timer, int32_t timeout)
{
    // The timer's fields are cleared before arming, so a timer left by an earlier wait starts
    // fresh. The timeout is in milliseconds, and activeTimer_ becomes the timer every wait below
    // consults.
    timer.startTime = 0;
    timer.accumulated = 0;
    timer.started = 0;
    timer.setTimeout(static_cast<uint64_t>(static_cast<uint32_t>(timeout)), kTimeUnitMillisecond, nullptr);
    timer.start(nullptr);
    activeTimer_ = &timer;
}

bool tHollinInputHWTSPController::hasTimeLeft()
{
    // No armed timer means wait without limit.
    return activeTimer_ == nullptr || activeTimer_->getRemainingTime(kTimeUnitMillisecond, nullptr) != 0;
}

uint32_t tHollinInputHWTSPController::remainingForAcquire()
{
    if (activeTimer_ == nullptr) return iSync::kWaitForever;
    const uint64_t remaining = activeTimer_->getRemainingTime(kTimeUnitMillisecond, nullptr);
    // A finite timer is capped one below kWaitForever, so a long remaining time never turns into
    // an endless acquire.
    return remaining >= iSync::kWaitForever ? iSync::kWaitForever - 1 : static_cast<uint32_t>(remaining);
}

bool tHollinInputHWTSPController::sampleArrived(uint32_t word, uint32_t expected, nQVTRAW100::tStatus2* status)
{
    // Records the new counter and hands flagged error bits to the resolver. It reports a miss when
    // the counter is not the expected one; for example, expected 0x000004 with a pushed 0x000003
    // means more than one step.
    newestCounter_ = word & kCounterMask;
    if ((word & settings_.errorMask) != 0) resolver_->resolveError(word, consumedCounter_, recordCount_, status);
    return newestCounter_ != expected;
}

bool tHollinInputHWTSPController::spinForSample(bool yield, uint32_t previous, uint32_t expected, uint32_t& word,
                                                uint32_t timeoutLine, nQVTRAW100::tStatus2* status)
{
    for (bool first = true;; first = false) {
        // Time left is sampled before the load, so the word is still loaded and passed out when
        // the wait ends in a time-out.
        const bool timeLeft = hasTimeLeft();
        if (yield && !first) tThreadUtility::yield(nullptr, nullptr);
        word = loadDeviceWord(pushedWord_);
        if (!timeLeft) {
            // The caller's mode decides which site line the time-out is reported at.
            nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, {kSource, timeoutLine});
            return true;
        }
        if ((word & kCounterMask) != previous) return sampleArrived(word, expected, status);
        if (abort_.load(std::memory_order_acquire) != 0) {
            // On abort the newest counter is put back to previous, so the return tells whether
            // previous was the expected value.
            newestCounter_ = previous;
            return newestCounter_ != expected;
        }
    }
}

bool tHollinInputHWTSPController::waitForSampleBusy(uint32_t previous, uint32_t expected, iSync*, uint32_t& word,
                                                    nQVTRAW100::tStatus2* status)
{
    return spinForSample(false, previous, expected, word, kSites.sampleBusyTimeout.line, status);
}

bool tHollinInputHWTSPController::waitForSampleYield(uint32_t previous, uint32_t expected, iSync*, uint32_t& word,
                                                     nQVTRAW100::tStatus2* status)
{
    return spinForSample(true, previous, expected, word, kSites.sampleYieldTimeout.line, status);
}

bool tHollinInputHWTSPController::waitForSampleUsingEvent(uint32_t previous, uint32_t expected, iSync* event,
                                                          uint32_t& word, nQVTRAW100::tStatus2* status)
{
    // Checks the word once before any acquire, so an already pushed sample costs no wait.
    word = loadDeviceWord(pushedWord_);
    if ((word & kCounterMask) != previous) return sampleArrived(word, expected, status);
    for (;;) {
        if (abort_.load(std::memory_order_acquire) != 0) {
            newestCounter_ = previous;
            return newestCounter_ != expected;
        }
        const uint32_t timeout = remainingForAcquire();
        const uint32_t acquired = event->acquire(timeout);
        word = loadDeviceWord(pushedWord_);
        // The owner's event stays set once released: an acquire with no time
        // left would succeed at once for ever, so it counts as the time-out.
        if (acquired == 0 || (timeout == 0 && (word & kCounterMask) == previous)) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, kSites.sampleEventTimeout);
            return true;
        }
        if ((word & kCounterMask) != previous) return sampleArrived(word, expected, status);
    }
}

// Returns when the record's counter word equals the newest pushed counter, on abort, or on
// time-out.
void tHollinInputHWTSPController::spinForData(bool yield, const volatile uint32_t* counterWord, uint32_t timeoutLine,
                                              nQVTRAW100::tStatus2* status)
{
    for (bool first = true;; first = false) {
        const bool timeLeft = hasTimeLeft();
        if (yield && !first) tThreadUtility::yield(nullptr, nullptr);
        const uint32_t counter = loadDeviceWord(counterWord) & kCounterMask;
        if (!timeLeft) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, {kSource, timeoutLine});
            return;
        }
        // Abort ends the wait without a report; callers test the flag themselves.
        if (counter == newestCounter_ || abort_.load(std::memory_order_acquire) != 0) return;
    }
}

void tHollinInputHWTSPController::waitForDataBusy(const volatile uint32_t* counterWord, iSync*, uint64_t,
                                                  nQVTRAW100::tStatus2* status)
{
    spinForData(false, counterWord, kSites.dataBusyTimeout.line, status);
}

void tHollinInputHWTSPController::waitForDataYield(const volatile uint32_t* counterWord, iSync*, uint64_t,
                                                   nQVTRAW100::tStatus2* status)
{
    spinForData(true, counterWord, kSites.dataYieldTimeout.line, status);
}

// Asks the channel to signal at the byte position of the wanted record and then sleeps on the data
// event, which onDMAEventBit25 releases. The event is reset before the limit is set and the word
// is checked, so a release caused by this limit is not cleared. A record already written returns
// without waiting.
void tHollinInputHWTSPController::waitForDataUsingEvent(const volatile uint32_t* counterWord, iSync* event,
                                                        uint64_t position, nQVTRAW100::tStatus2* status)
{
    if (channel_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noChannel);
        return;
    }
    event->reset();
    channel_->setLimit(position, *status);
    if ((loadDeviceWord(counterWord) & kCounterMask) == newestCounter_) return;
    if (event->acquire(remainingForAcquire()) == 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kTimedWaitTimeout, kSites.dataEventTimeout);
    }
}

bool tHollinInputHWTSPController::refuseUnlessRunnable(nQVTRAW100::tStatus2& status)
{
    // Reads need a usable ring, a started controller (pushedWord_ set) and a configured one (both
    // wait strategies chosen); the return is true when refused.
    if (!ringIsUsable()) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.ringNotSet);
        return true;
    }
    if (pushedWord_ == nullptr || sampleWait_ == nullptr || dataWait_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.notStarted);
        return true;
    }
    return false;
}

// Waits for the pushed counter to move from its present value. After lateThreshold reads, it
// reports when the move was not one step below the newest counter. It consumes nothing:
// consumedCounter_, headSlot_ and bytePosition_ stay as they were.
void tHollinInputHWTSPController::waitForNextSampleClock(nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status) || refuseUnlessRunnable(*status)) return;
    if (clockTimeout_ != -1) {
        armTimer(clockTimer_, clockTimeout_);
    } else {
        activeTimer_ = nullptr;
    }
    // The pushed word is checked for error bits before waiting, and a fatal diagnosis ends the
    // call.
    uint32_t word = loadDeviceWord(pushedWord_);
    if ((word & settings_.errorMask) != 0) {
        resolver_->resolveError(word, consumedCounter_, recordCount_, status);
        if (status->isFatal()) return;
    }
    // expected is newest minus one in 24 bits; for example, newest 0 expects 0xFFFFFF.
    const bool missed = (this->*sampleWait_)(word & kCounterMask, (newestCounter_ - 1) & kCounterMask, sampleEvent_,
                                             word, status);
    if (missed && status->isNotFatal() && readCount_ >= settings_.lateThreshold) {
        if (settings_.lateAsWarning != 0) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kSampleClockMissedWarning, kSites.lateWarning);
        } else {
            nQVTRAW100::reportAt(status, nQVTRAW100::kSampleClockMissed, kSites.lateError);
        }
    }
}

// Maps a count of new samples to the slot that many past headSlot_, and finds that slot's record
// and counter word. Example: 8 records, headSlot_ 6 and index 3 give slot (3 + 6) % 8 = 1.
void tHollinInputHWTSPController::locateRecord(uint32_t index, unsigned char*& record,
                                               const volatile uint32_t*& counterWord, uint32_t& slot,
                                               nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status)) return;
    if (ringBase_ == nullptr || recordCount_ == 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.ringNotSet);
        return;
    }
    slot = static_cast<uint32_t>((uint64_t{index} + headSlot_) % recordCount_);
    // Records lie back to back from ringBase_, each sampleBytes followed by the 4-byte counter
    // word.
    record = ringBase_ + uint64_t{slot} * (uint64_t{settings_.sampleBytes} + 4);
    counterWord = reinterpret_cast<const volatile uint32_t*>(record + settings_.sampleBytes);
}

// Copies elementCount 32-bit elements out of the record; width 2 keeps each element's low 16 bits,
// and width 4 keeps the whole word.
void tHollinInputHWTSPController::copySample(const unsigned char* record, void* values, nQVTRAW100::tStatus2& status)
{
    const uint32_t width = settings_.elementWidth;
    if (width != 2 && width != 4) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.badElementWidth);
        return;
    }
    // Element j is the u32 at 4 j: the elements must lie inside the record.
    if (uint64_t{settings_.elementCount} * 4 > settings_.sampleBytes) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.elementsBeyondSample);
        return;
    }
    const volatile uint32_t* elements = reinterpret_cast<const volatile uint32_t*>(record);
    for (uint32_t j = 0; j < settings_.elementCount; ++j) {
        const uint32_t element = loadDeviceWord(elements + j);
        if (width == 2) {
            static_cast<uint16_t*>(values)[j] = static_cast<uint16_t>(element);
        } else {
            static_cast<uint32_t*>(values)[j] = element;
        }
    }
}

// Reads the newest sample into values and returns true, or returns false on refusal, error or
// abort. It waits for the pushed counter, works out how many samples arrived and waits for that
// record to land in the ring. It then copies the record and returns its ring space as credit. Only
// after that does it commit the consumed counter, head slot and byte position.
bool tHollinInputHWTSPController::readSample(void* values, int32_t timeout, nQVTRAW100::tStatus2* status)
{
    if (cannotAct(status) || refuseUnlessRunnable(*status)) return false;
    uint32_t word = loadDeviceWord(pushedWord_);
    if ((word & settings_.errorMask) != 0) {
        resolver_->resolveError(word, consumedCounter_, recordCount_, status);
        if (status->isFatal()) return false;
    }
    // A timeout of -1 waits without limit; any other value arms readTimer_ in milliseconds.
    if (timeout != -1) {
        armTimer(readTimer_, timeout);
    } else {
        activeTimer_ = nullptr;
    }
    const bool preset = settings_.presetCounting != 0;
    // Without preset counting, the wait lasts while the counter equals consumedCounter_ and
    // expects one step down. With preset counting, it lasts while the counter is one above
    // consumedCounter_, and a counter equal to consumedCounter_ is the expected one.
    const uint32_t previous = preset ? (consumedCounter_ + 1) & kCounterMask : consumedCounter_;
    const uint32_t expected = preset ? consumedCounter_ : (consumedCounter_ - 1) & kCounterMask;
    (this->*sampleWait_)(previous, expected, sampleEvent_, word, status);
    // In preset mode the word that ended the wait is also checked against presetErrorMask, with
    // the newest counter given to the resolver.
    if (preset && (word & settings_.presetErrorMask) != 0) {
        resolver_->resolveError(word, newestCounter_, recordCount_, status);
    }
    if (status->isFatal() || abort_.load(std::memory_order_acquire) != 0) return false;

    // The counter difference is taken in 24 bits: consumed 0x000001 and newest 0xFFFFFE give
    // newSamples 3.
    const uint32_t newSamples = (consumedCounter_ - newestCounter_) & kCounterMask;
    const uint64_t recordBytes = uint64_t{settings_.sampleBytes} + 4;
    // The position is committed only once the record is consumed: a failed
    // wait leaves it where the reader stands, so that the next read counts
    // the same samples once and asks the channel for no position it has not
    // reached.
    const uint64_t position = bytePosition_ + newSamples * recordBytes;

    unsigned char* record = nullptr;
    const volatile uint32_t* counterWord = nullptr;
    uint32_t slot = 0;
    locateRecord(newSamples, record, counterWord, slot, status);
    if (status->isFatal()) return false;
    // The data wait runs only while the record's counter word does not yet hold the newest
    // counter.
    if ((loadDeviceWord(counterWord) & kCounterMask) != newestCounter_) {
        (this->*dataWait_)(counterWord, dataEvent_, position, status);
        if (status->isFatal() || abort_.load(std::memory_order_acquire) != 0) {
            // The resolver's diagnosis of the pushed word is the cause to
            // report: it replaces whatever the wait left.
            nQVTRAW100::tStatus2 scratch;
            resolver_->resolveError(loadDeviceWord(pushedWord_), consumedCounter_, recordCount_, &scratch);
            if (scratch.isFatal()) {
                status->clear();
                status->assign(scratch);
            }
            return false;
        }
    }

    copySample(record, values, *status);

    if (status->isNotFatal()) {
        // Credit covers every record passed, including skipped ones; for example, 3 new samples of
        // 16-byte records give 48.
        const uint64_t credit = newSamples * recordBytes;
        // A credit too large for the 32-bit register is refused rather than written truncated.
        if (credit > 0xFFFFFFFF) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kCountTooLarge, kSites.creditTooLarge);
        } else {
            streamMap_->reg<tMap::tStreamAdditiveTransferCountReg>().writeRegister(static_cast<uint32_t>(credit),
                                                                                    status);
        }
    }

    // In preset mode, a counter unchanged since the last read means newSamples was 0 and the
    // record at the current head slot was copied again; that case reports kNoNewSample, and
    // lateCheck covers only the other misses.
    if (preset) {
        if (newestCounter_ != ((consumedCounter_ - 1) & kCounterMask)) {
            if (settings_.lateCheck != 0 && newestCounter_ != consumedCounter_) {
                setWarningOrError(nQVTRAW100::kSamplesMissedWarning, nQVTRAW100::kSamplesMissed,
                                  settings_.lateAsWarning, *status);
            }
            if (newestCounter_ == consumedCounter_) {
                nQVTRAW100::reportAt(status, nQVTRAW100::kNoNewSample, kSites.noNewSample);
            }
        }
    } else if (newestCounter_ != ((consumedCounter_ - 1) & kCounterMask) && settings_.lateCheck != 0) {
        setWarningOrError(nQVTRAW100::kSamplesMissedWarning, nQVTRAW100::kSamplesMissed, settings_.lateAsWarning,
                          *status);
    }

    consumedCounter_ = newestCounter_;
    headSlot_ = slot;
    bytePosition_ = position;
    // readCount_ stops at lateThreshold, so late checks stay on once that many reads have passed.
    if (readCount_ < settings_.lateThreshold) ++readCount_;
    return true;
}

tVOR3PageList* tHollinInputHWTSPController::getPushedStatusWord(uint32_t& byteOffset, nQVTRAW100::tStatus2* status)
{
    // Hands out the push memory and the group's byte offset within it; errors from either call
    // reach the caller's status.
    if (cannotAct(status)) return nullptr;
    tVOR3PageList* memory = pushMemory_->getMemory(*status);
    byteOffset = pushMemory_->getGroupByteOffset(pushGroup_, *status);
    return memory;
}

void tHollinInputHWTSPController::setWarningOrError(int32_t warningCode, int32_t errorCode, uint32_t warnOnly,
                                                    nQVTRAW100::tStatus2& status) const
{
    // Reports only when no error is already held and lateThreshold reads have passed. warnOnly
    // picks the warning or the error site, and a code of 0 reports nothing.
    if (status.isFatal() || readCount_ < settings_.lateThreshold) return;
    if (warnOnly != 0) {
        if (warningCode != 0) nQVTRAW100::reportAt(status, warningCode, kSites.lateWarning);
    } else if (errorCode != 0) {
        nQVTRAW100::reportAt(status, errorCode, kSites.lateError);
    }
}

void tHollinInputHWTSPController::onDMAEventBit25()
{
    // Releases the data event so that waitForDataUsingEvent wakes.
    if (dataEvent_ != nullptr) dataEvent_->release(0);
}

} // namespace nQVVOR3100
