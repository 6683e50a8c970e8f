/*
 * Declares the supervisor as an input-stream primitive supervisor that is also a tObject, made
 * through a registered factory and narrowed through ___OBRLIXDynamicCast by its class ID. Its
 * state lives in members filled step by step: settings and keys from setSettings, supervisor
 * pointers from connect, the primitive and sink attachment from reserve, and the callback and
 * output stream from commit. disconnect, unreserve and uncommit clear what connect, reserve and
 * commit filled.
 */
#pragma once
// Runs change detection as an input stream for the measurement framework:
// binds the settings, connects the scheduler-action and stream supervisors,
// reserves the board's change-detection primitive and hands it its
// configuration, callback and stream, then attaches, starts, stops and
// detaches it. Every action runs inside a state-tracker guard.

#include "nQVPLM100/iPrimitiveSupervisor.h"
#include "nQVPLM100/tGeneralIdentifier.h"
#include "nQVTULV100/iStreamSink.h"
#include "nQVVNT100/tClass.h"
#include "qvnubr/tSingularReserver.h"
#include "qvnubr/tSupStateTracker.h"
#include "qvrufp/vor3/dio/tMerlowChangeDetectionPrimitive.h"
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"
#include "qvrufr/vor3/dio/tPCIe8823ChangeDetectionSettings.h"
#include "qvrufr/vor3/tSingularResourcePool.h"

namespace nQVMERLR100 {

class tKivChangeDetectionSupervisor : public nQVTULV100::iInputStreamPrimitiveSupervisor,
                                      public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tKivChangeDetectionSupervisor"};
    static constexpr const char* kClassName = "nQVMERLR100::tKivChangeDetectionSupervisor";
    using tPool = tSingularResourcePool<nQVMERLP100::tMerlowChangeDetectionPrimitive*>;
    using tReserver = nQVNUBR100::tSingularReserver<nQVMERLP100::tMerlowChangeDetectionPrimitive, tPool>;

    static void initializeUnit();
    static nQVVNT100::tObject* createInstance(int32_t& status);
    static void destroyInstance(nQVVNT100::tObject* object, int32_t& status);

    tKivChangeDetectionSupervisor() = default;
    ~tKivChangeDetectionSupervisor() override = default;

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override;
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override;

    void initialize(nQVPLM100::iPrimitiveSettings* settings, nQVPLM100::iSupervisorOwner* owner,
                    nQVTRAW100::tStatus2& status) override;
    void setSettings(nQVPLM100::iPrimitiveSettings* settings, nQVTRAW100::tStatus2& status) override;
    void connect(nQVPLM100::iSupervisorLookup* lookup, nQVTRAW100::tStatus2& status) override;
    void reserve(nQVTRAW100::tStatus2& status) override;
    void commit(nQVTRAW100::tStatus2& status) override;
    void uncommit(nQVTRAW100::tStatus2& status) override;
    void unreserve(nQVTRAW100::tStatus2& status) override;
    void disconnect(nQVTRAW100::tStatus2& status) override;
    void control(uint32_t action, nQVPLM100::iOverflowReport* argument, nQVTRAW100::tStatus2& status) override;
    void abort(nQVTRAW100::tStatus2& status) override;
    void reset(nQVTRAW100::tStatus2& status) override;
    nQVTULV100::iInputStream* getInputStream(nQVTRAW100::tStatus2& status) override;
    nQVMERLP100::tPCIe8823ChangeDetectionPrimitive* getPrimitive(nQVTRAW100::tStatus2& status);

    // Exposes the tracker's state, the same value that reset branches on.
    nQVNUBR100::tSupState getState() { return tracker_.getState(); }
    const tPCIe8823ChangeDetectionSettings& settings() const { return settings_; }

private:
    bool signalsDone() const;

    // Carries the lifecycle state that every guarded step moves through, and the participation set
    // by initialize.
    nQVNUBR100::tSupStateTracker tracker_;
    nQVPLM100::iSupervisorOwner* owner_ = nullptr;
    tPCIe8823ChangeDetectionSettings settings_;
    // Holds the reserved primitive, keyed by identifier_ and the owner object; its getPrimitive is
    // null until reserve succeeds.
    tReserver reserver_;
    // Taken from the scheduler supervisor at commit; control tells it of start and stop.
    nQVKRB100::iSchedulerAction* eventCallback_ = nullptr;
    nQVKRB100::iSchedulerActionSupervisor* schedulerSupervisor_ = nullptr;
    // The reservation's first key; as a member, its address handed to the reserver stays fixed for
    // the object's life.
    nQVPLM100::tGeneralIdentifier identifier_;
    nQVTULV100::iStreamSink* streamSink_ = nullptr;
    // Copied from the settings in setSettings and read by signalsDone.
    uint32_t doneNotificationDisabled_ = 0;
    nQVTULV100::iStreamSupervisor* streamSupervisor_ = nullptr;
    // Set by commit from the stream supervisor and cleared by uncommit; stop finishes the stream
    // only while it is set.
    nQVTULV100::iOutputStream* outputStream_ = nullptr;
    // Holds 1 only between a successful attachSink and the matching detachSink.
    uint32_t sinkAttached_ = 0;
};

} // namespace nQVMERLR100
