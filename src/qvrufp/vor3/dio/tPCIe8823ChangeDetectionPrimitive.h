#pragma once
// Change detection on all 96 lines of the board as a stream of samples, each
// holding the current values of the enabled 8-line ports in line order.
// Interrupt-driven: the nested handlers receive either controller's change-
// detection interrupt at deferred level, write each sample to the output
// stream and call the event callback. Polled: read waits for new snapshots
// through the controller.

#include "platformLayer/iSync.h"
#include "qvrufp/vor3/dio/iChangeDetectionInterruptSource.h"
#include "qvrufp/vor3/dio/tMerlowChangeDetectionPrimitive.h"
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionController.h"
#include "qvvor3/iPrimaryInterruptHandler.h"
#include "qvvor3/iSecondaryInterruptHandler.h"

#include <atomic>
#include <cstdint>

namespace nQVMERLP100 {

// The input stream comes with the base, once: a second one beside it would
// make every conversion to the stream ambiguous.
class tPCIe8823ChangeDetectionPrimitive : public virtual tMerlowChangeDetectionPrimitive {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLP100::tPCIe8823ChangeDetectionPrimitive"};
    static constexpr const char* kClassName = "nQVMERLP100::tPCIe8823ChangeDetectionPrimitive";
    static constexpr uint32_t kPorts = 12;

    class tHollinVOR3ChangeDetectHandler : public nQVVOR3100::iPrimaryInterruptHandler,
                                           public nQVVOR3100::iSecondaryInterruptHandler {
    public:
        int32_t handlePrimaryInterrupt() override { return 2; }
        int32_t handleSecondaryInterrupt() override;
        void setHandlerOwner(tPCIe8823ChangeDetectionPrimitive* owner);

        std::atomic<tPCIe8823ChangeDetectionPrimitive*> owner{nullptr};
    };

    static void initializeUnit();
    static nQVVNT100::tObject* createInstance(int32_t& status);
    static void destroyInstance(nQVVNT100::tObject* object, int32_t& status);

    // The broker's object: tables and handlers only, no lock, no controller.
    tPCIe8823ChangeDetectionPrimitive() = default;
    tPCIe8823ChangeDetectionPrimitive(nQVVOR3100::tVOR3DIHelper* helper0, nQVVOR3100::tVOR3DIHelper* helper1,
                                      nQVVOR3100::tTriggers* triggers0, nQVVOR3100::tTriggers* triggers1,
                                      iChangeDetectionInterruptSource* source0, iChangeDetectionInterruptSource* source1,
                                      nQVVOR3100::tStatusPushMemoryManager* manager0,
                                      nQVVOR3100::tStatusPushMemoryManager* manager1, nQVTRAW100::tStatus2& status);
    ~tPCIe8823ChangeDetectionPrimitive() override;
    tPCIe8823ChangeDetectionPrimitive(const tPCIe8823ChangeDetectionPrimitive&) = delete;
    tPCIe8823ChangeDetectionPrimitive& operator=(const tPCIe8823ChangeDetectionPrimitive&) = delete;

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override;
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override;

    uint32_t read(uint32_t count, uint32_t timeout, uint8_t* buffer, const uint8_t* enables,
                  nQVTULV100::iTimestamp* timestamp, nQVTRAW100::tStatus2& status) override;
    uint32_t readAvailable(nQVTRAW100::tStatus2& status) override;
    void setEventCallback(nQVKRB100::iSchedulerAction* callback, nQVTRAW100::tStatus2& status) override;
    void setOutputStream(nQVTULV100::iOutputStream* stream, nQVTRAW100::tStatus2& status) override;
    // Refuses (-50003) a sample size other than the number of enabled ports.
    void setConfiguration(const nQVMERLR100::tChangeDetectionConfiguration& configuration,
                          nQVTRAW100::tStatus2& status) override;
    void attachInterruptHandlers(nQVTRAW100::tStatus2& status) override;
    void refusedOperation1(nQVTRAW100::tStatus2& status) override;
    void start(nQVTRAW100::tStatus2& status) override;
    void stop(nQVTRAW100::tStatus2& status) override;
    void refusedOperation2(nQVTRAW100::tStatus2& status) override;
    void detachInterruptHandlers(nQVTRAW100::tStatus2& status) override;
    bool clearOverflow() override;
    void abort(nQVTRAW100::tStatus2& status) override;
    bool finishStreamOnce(const nQVTRAW100::tStatus2& acquisitionStatus, nQVTRAW100::tStatus2& status) override;

    // Deferred level, from either controller's handler.
    void processInterrupt();
    void packEnabledPorts(uint8_t* dst, const uint8_t* src, const uint8_t* enables, nQVTRAW100::tStatus2& status) const;
    bool isAcquisitionDone() const;

    bool streamFinished() const { return streamFinished_.load(std::memory_order_acquire) != 0; }
    uint64_t sampleCount() const { return sampleCount_.load(std::memory_order_acquire); }
    tPCIe8823ChangeDetectionController* controller() const { return controller_; }
    const nQVTRAW100::tStatus2& acquisitionStatus() const { return acquisitionStatus_; }

private:
    bool limitReachedAt(uint64_t count) const;
    bool acquisitionEnds(uint64_t count) const;
    // Finishes the stream once and disables the interrupts; for an
    // acquisition that ends.
    void finishAcquisition();
    void enableInterrupts(bool on, nQVTRAW100::tStatus2* status);

    // Serialises the interrupt path with start and stop; a spin lock, as the
    // interrupt path must not sleep.
    class tSpin {
    public:
        void lock()
        {
            while (flag_.test_and_set(std::memory_order_acquire)) {}
        }
        void unlock() { flag_.clear(std::memory_order_release); }

    private:
        std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
    };

    // The last copies read by processInterrupt, written by the copy itself.
    tPCIe8823ChangeDetectionController::tSnapshot snapshots_[2] = {};
    uint32_t lastProcessed_[2] = {0, 0};
    nQVVOR3100::tVOR3DIHelper* helpers_[2] = {nullptr, nullptr};
    iChangeDetectionInterruptSource* sources_[2] = {nullptr, nullptr};
    uint32_t waitMode_ = 0;
    std::atomic<uint32_t> abort_{0};
    std::atomic<uint32_t> stopped_{1};
    uint32_t sampleSize_ = 0;
    iSync* event_ = nullptr;
    std::atomic<uint64_t> sampleCount_{0};
    std::atomic<uint32_t> limitReached_{0};
    std::atomic<uint32_t> streamFinished_{0};
    uint8_t portEnables_[kPorts] = {};
    uint8_t portRecord_[kPorts] = {};
    tPCIe8823ChangeDetectionController* controller_ = nullptr;
    iSync* lock_ = nullptr;
    nQVTRAW100::tStatus2 acquisitionStatus_;
    tHollinVOR3ChangeDetectHandler handlers_[2];
    bool attached_ = false;
    bool interruptDriven_ = false;
    tSpin interruptLock_;
};

} // namespace nQVMERLP100
