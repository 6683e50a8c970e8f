#pragma once
// The board-independent half of the driver: it identifies the board for the
// framework's initialize and turns control requests into the board driver's
// steps in fixed orders, guarded by the suspended flag.

#include "nQVPLM100/iDriver.h"
#include "nQVPLM100/iResourceManager.h"
#include "nQVVNT100/tGUID.h"
#include "platformLayer/devices.h"
#include "platformLayer/tSyncAtomicU32.h"
#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvrufr/vor3/tDeviceIdentity.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLR100 {

class tMerlowDriver : public nQVPLM100::iDriver, public virtual nQVVNT100::tObject {
public:
    // Control actions.
    static constexpr int32_t kActionReset = 1;
    static constexpr int32_t kActionSuspend = 2;
    static constexpr int32_t kActionResume = 3;
    static constexpr int32_t kActionStartedCheck = 5;
    static constexpr int32_t kActionNotSuspendedCheck = 6;
    static constexpr int32_t kActionStart = 8;
    static constexpr int32_t kActionBoardKey = 11;
    static constexpr int32_t kActionNotSuspendedCheck2 = 12;
    static constexpr int32_t kActionNotSuspendedCheck3 = 13;
    static constexpr int32_t kActionSelfTest = 16;
    static constexpr int32_t kActionSimulatedFlag = 19;

    ~tMerlowDriver() override;

    void initialize(const nQVVNT100::tGUID& objectGUID, int32_t deviceNumber, nQVTRAW100::tStatus2& status) override;
    void control(int32_t action, void* argument, nQVPLM100::iControlReply* reply,
                 nQVTRAW100::tStatus2* status) override;

    const nQVVNT100::tGUID& getDeviceGUID() const { return deviceGUID_; }
    int32_t getDeviceNumber() const { return deviceNumber_; }
    uint32_t getBoardKey() const { return boardKey_; }
    const tBoardDescriptor* getBoardDescriptor() const { return descriptor_; }
    const tDeviceIdentity& getDeviceIdentity() const { return identity_; }
    bool isSuspended() const { return suspended_ != 0; }
    bool isStarted() const { return started_ != 0; }

protected:
    tMerlowDriver() = default;

    // The board driver's steps. Each does nothing when the status holds an
    // error; unregisterResources and stop also accept null.
    virtual void start(nQVTRAW100::tStatus2* status) = 0;
    virtual void registerResources(nQVTRAW100::tStatus2* status) = 0;
    virtual void unregisterResources(nQVTRAW100::tStatus2* status) = 0;
    virtual void stop(nQVTRAW100::tStatus2* status) = 0;
    virtual void registerRoutes(nQVTRAW100::tStatus2* status) = 0;
    virtual void suspendHook(nQVTRAW100::tStatus2* status) {}
    virtual void resumeHook(nQVTRAW100::tStatus2* status) {}
    virtual void selfTest(nQVTRAW100::tStatus2* status) {}
    // Whether any part of a board that start built is still there, also after
    // a start that failed half way. The started flag alone says only that a
    // start completed.
    virtual bool holdsBoard() const { return started_ != 0; }

    nQVVNT100::tGUID deviceGUID_;
    int32_t deviceNumber_ = -1;
    iDeviceTreeNode* node_ = nullptr;
    uint32_t boardKey_ = 0;
    const tBoardDescriptor* descriptor_ = nullptr;
    tDeviceIdentity identity_;
    uint32_t suspended_ = 0;
    uint32_t started_ = 0;
    tSyncAtomicU32 reservationCount_{0};
    nQVPLM100::iResourceManager* resourceManager_ = nullptr;

private:
};

} // namespace nQVMERLR100
