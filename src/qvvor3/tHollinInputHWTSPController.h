#pragma once
// Hardware-timed single-point input over one DMA stream circuit. At every
// sample clock the stream circuit hands one record to a bridge DMA channel,
// which writes it into a ring of records in host memory, and the chip's
// status-push group copies a status word (a 24-bit sample counter counting
// down, and eight error bits) into host memory. The owner waits for the next
// sample clock, reads the newest sample once its record has arrived, and
// learns when it read late; error bits go to the owner's resolver.
//
// Ring: record r at ring base + r x (sample bytes + 4); a record is the
// sample bytes and then a u32 whose bits 0-23 hold the record's counter.
//
// Order of use: reserveDMAChannel (attaches, computes the ring), a buffer of
// at least ring bytes through setBuffer, configure, the push group's data
// entries, start; then stop before restoreStreamSettings, resetRing and
// releaseDMAChannel. The push group forgets its entries when it is disabled:
// they are added again before every start.

#include "platformLayer/iSync.h"
#include "platformLayer/timeServices.h"
#include "qvmirl/protons/Hollin/tHollinSGL.h"
#include "qvmirl/protons/dma/tDMAConfiguration.h"
#include "qvmirl/protons/dma/tDirectDMAMap.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvmirl/quarks/timers/tTimerTimeout.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/iInputHWTSPErrorResolver.h"
#include "qvvor3/iVOR3_DMAChannel.h"
#include "qvvor3/iVOR3_DMAChannelReserver.h"
#include "qvvor3/iVOR3_DMAEventObserver.h"
#include "qvvor3/tStatusPushMemoryManager.h"
#include "qvvor3/tStreamCircuitRegMap.h"
#include "qvvor3/tVOR3PageList.h"

#include <atomic>
#include <cstdint>

namespace nQVVOR3100 {

class tHollinInputHWTSPController : public iVOR3_DMAEventObserver {
public:
    // What the owner sets; the controller only reads these.
    struct tSettings {
        uint32_t sampleBytes = 0xFFFFFFFF;   // bytes of sample data in a record; must be set
        uint32_t elementCount = 1;           // values copied per sample
        uint32_t elementWidth = 2;           // bytes per copied value: 2 or 4
        uint32_t sampleWaitMode = 0;         // 0 busy spin, 1 spin and yield, 2 the sample event
        uint32_t dataWaitMode = 0;           // the same three, for the record's arrival
        uint32_t lateCheck = 0;              // report missed samples
        uint32_t lateAsWarning = 0;          // missed samples give a warning, not an error
        uint32_t lateThreshold = 0xFFFFFFFF; // reads counted before missed samples are reported
        uint32_t presetCounting = 0;         // counters start at 0xFFFFFF
        uint32_t errorMask = 0xFF000000;     // bits of the pushed word that call the resolver
        uint32_t presetErrorMask = 0;        // tested only in preset counting
    };

    tHollinInputHWTSPController(tStatusPushMemoryManager* pushMemory, uint32_t pushGroup,
                                iInputHWTSPErrorResolver* resolver, iVOR3_DMAChannelReserver* reserver,
                                tStreamCircuitRegMap* streamMap, uint32_t linkSize, uint32_t transferSetting,
                                iSync* sampleEvent, nQVMERLR100::nQVMIRL000::tDMAConfiguration* dmaConfiguration,
                                nQVTRAW100::tStatus2* status);
    // With a channel reserved elsewhere: nothing is reserved or given back.
    tHollinInputHWTSPController(tStatusPushMemoryManager* pushMemory, uint32_t pushGroup,
                                iInputHWTSPErrorResolver* resolver, iVOR3_DMAChannel* channel,
                                tStreamCircuitRegMap* streamMap, uint32_t linkSize, uint32_t transferSetting,
                                iSync* sampleEvent, nQVMERLR100::nQVMIRL000::tDMAConfiguration* dmaConfiguration,
                                nQVTRAW100::tStatus2* status);
    // Detaches from the channel it is still attached to and gives a reserved
    // channel back: the channel's interrupt handling must never call into a
    // controller that is gone. It does not stop the stream or restore the
    // stream settings.
    ~tHollinInputHWTSPController() override;
    tHollinInputHWTSPController(const tHollinInputHWTSPController&) = delete;
    tHollinInputHWTSPController& operator=(const tHollinInputHWTSPController&) = delete;

    tSettings& settings() { return settings_; }

    void initialize(nQVTRAW100::tStatus2* status);
    void setTimeout(int32_t timeout, nQVTRAW100::tStatus2* status);
    // From another thread: ends every wait until the next start.
    void abortWait();
    void computeRingSize(nQVTRAW100::tStatus2* status);

    void reserveDMAChannel(nQVTRAW100::tStatus2* status);
    // An undo path: runs even when the status already holds an error.
    void releaseDMAChannel(nQVTRAW100::tStatus2* status);
    void attachToDMAChannel(nQVTRAW100::tStatus2* status);
    void detachFromDMAChannel(nQVTRAW100::tStatus2* status);

    void setBuffer(tVOR3PageList& ringBuffer, nQVTRAW100::tStatus2* status);
    // An undo path: runs even when the status already holds an error.
    void resetRing(nQVTRAW100::tStatus2* status);
    void configure(nQVTRAW100::tStatus2* status);
    // An undo path: runs even when the status already holds an error.
    void restoreStreamSettings(nQVTRAW100::tStatus2* status);
    void start(nQVTRAW100::tStatus2* status);
    void stop(nQVTRAW100::tStatus2* status);

    void waitForNextSampleClock(nQVTRAW100::tStatus2* status);
    // Copies the newest sample; time-out in milliseconds, -1 for none. True
    // when a sample position was consumed.
    bool readSample(void* values, int32_t timeout, nQVTRAW100::tStatus2* status);
    void locateRecord(uint32_t index, unsigned char*& record, const volatile uint32_t*& counterWord, uint32_t& slot,
                      nQVTRAW100::tStatus2* status);
    tVOR3PageList* getPushedStatusWord(uint32_t& byteOffset, nQVTRAW100::tStatus2* status);
    void setWarningOrError(int32_t warningCode, int32_t errorCode, uint32_t warnOnly,
                           nQVTRAW100::tStatus2& status) const;

    void onDMAEventBit26() override {}
    void onDMAEventBit15() override {}
    void onDMAEventBit27(uint32_t) override {}
    void onDMAEventBit25() override;

    // The reader's position and the ring, for the owner's diagnostics.
    uint32_t getRecordCount() const { return recordCount_; }
    uint32_t getRingBytes() const { return ringBytes_; }
    uint32_t getFifoSize() const { return fifoSize_; }
    uint64_t getBytePosition() const { return bytePosition_; }
    uint32_t getReadCount() const { return readCount_; }
    uint32_t getNewestCounter() const { return newestCounter_; }
    uint32_t getConsumedCounter() const { return consumedCounter_; }
    iVOR3_DMAChannel* getChannel() const { return channel_; }

private:
    using tSpinTimeout = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;
    using tSampleWait = bool (tHollinInputHWTSPController::*)(uint32_t previous, uint32_t expected, iSync* event,
                                                                uint32_t& word, nQVTRAW100::tStatus2* status);
    using tDataWait = void (tHollinInputHWTSPController::*)(const volatile uint32_t* counterWord, iSync* event,
                                                           uint64_t position, nQVTRAW100::tStatus2* status);

    bool waitForSampleBusy(uint32_t previous, uint32_t expected, iSync* event, uint32_t& word,
                           nQVTRAW100::tStatus2* status);
    bool waitForSampleYield(uint32_t previous, uint32_t expected, iSync* event, uint32_t& word,
                            nQVTRAW100::tStatus2* status);
    bool waitForSampleUsingEvent(uint32_t previous, uint32_t expected, iSync* event, uint32_t& word,
                                 nQVTRAW100::tStatus2* status);
    bool spinForSample(bool yield, uint32_t previous, uint32_t expected, uint32_t& word, uint32_t timeoutLine,
                       nQVTRAW100::tStatus2* status);
    bool sampleArrived(uint32_t word, uint32_t expected, nQVTRAW100::tStatus2* status);
    void waitForDataBusy(const volatile uint32_t* counterWord, iSync* event, uint64_t position,
                         nQVTRAW100::tStatus2* status);
    void waitForDataYield(const volatile uint32_t* counterWord, iSync* event, uint64_t position,
                          nQVTRAW100::tStatus2* status);
    void waitForDataUsingEvent(const volatile uint32_t* counterWord, iSync* event, uint64_t position,
                               nQVTRAW100::tStatus2* status);
    void spinForData(bool yield, const volatile uint32_t* counterWord, uint32_t timeoutLine,
                     nQVTRAW100::tStatus2* status);

    void armTimer(tSpinTimeout& timer, int32_t timeout);
    bool hasTimeLeft();
    uint32_t remainingForAcquire();
    bool ringIsUsable() const;
    bool refuseUnlessRunnable(nQVTRAW100::tStatus2& status);
    void copySample(const unsigned char* record, void* values, nQVTRAW100::tStatus2& status);

    iInputHWTSPErrorResolver* resolver_;
    const volatile uint32_t* pushedWord_ = nullptr;
    tStreamCircuitRegMap* streamMap_;
    tSpinTimeout clockTimer_{0, kTimeUnitMillisecond, 0, nullptr};
    int32_t clockTimeout_ = -1;
    tSpinTimeout readTimer_{0, kTimeUnitMillisecond, 0, nullptr};
    tSpinTimeout* activeTimer_ = nullptr;
    std::atomic<uint32_t> abort_{0};
    uint32_t newestCounter_ = 0xFFFFFFFF;
    uint32_t consumedCounter_ = 0xFFFFFFFF;
    uint32_t headSlot_ = 0xFFFFFFFF;
    tSettings settings_{};
    uint32_t recordCount_ = 1;
    uint32_t ringBytes_ = 0;
    uint32_t fifoSize_ = 0;
    unsigned char* ringBase_ = nullptr;
    uint64_t bufferBytes_ = 0;   // bytes of the ring buffer given to setBuffer
    tSampleWait sampleWait_ = nullptr;
    tDataWait dataWait_ = nullptr;
    uint32_t readCount_ = 0;
    uint32_t pushGroup_;
    tStatusPushMemoryManager* pushMemory_;
    iVOR3_DMAChannel* channel_;
    iVOR3_DMAChannelReserver* reserver_;
    bool attached_ = false;
    iSync* sampleEvent_;
    iSync* dataEvent_ = nullptr;
    uint64_t bytePosition_ = 0;
    uint32_t linkSize_;
    uint32_t transferSetting_;
    uint32_t savedTransferLimit_ = 0;
    uint32_t savedQuantumBits_ = 0;
    uint32_t savedEvictionBit_ = 0;
    bool settingsSaved_ = false;   // the originals are saved once per configure and restore
    nQVMERLR100::nQVMIRL000::tHollinSGL linkList_;
    nQVMIRLS100::tStatus mapConstructionStatus_;
    nQVMERLR100::nQVMIRL000::tDirectDMAMap dmaMap_;
};

} // namespace nQVVOR3100
