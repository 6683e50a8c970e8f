#pragma once
// The board object: what the driver builds when it starts and deletes when it
// stops. Construction finds the board's row; initialize builds, in a fixed
// order, everything that talks to the hardware: the chip bus with its register
// maps, the interrupt proxy with one status-push resolver and two interrupt
// dispatchers per controller, the EEPROM stack, the DIO subsystem and the
// change-detection primitive. Interrupts reach the board's handlers only
// between enableInterrupts and disableInterrupts.

#include "nQVVNT100/tGUID.h"
#include "platformLayer/devices.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvrufp/vor3/dio/tChangeDetectionDispatcherSource.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvrufr/vor3/tDeviceIdentity.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"
#include "qvvor3/tVOR3ChipDescriptor.h"

#include <cstdint>
#include <optional>

namespace nQVVOR3100 {
class tHollinInterruptProxy;
class tStatusPushingInterruptResolver;
} // namespace nQVVOR3100

namespace nQVMERLP100 {

class tPCIe8823DIOSubsystem;
class tMerlowChangeDetectionPrimitive;
class tHollinVOR3EEPROM;
class tKivEEPROMContentMap;
class tEEPROM;

class tKivDevice {
public:
    template <typename T>
    using tList = nQVMIRLS100::tVector<T>;

    // The size of the EEPROM image the board's serial EEPROM holds.
    static constexpr uint32_t kEEPROMSize = 0x800;
    // Each controller pushes its interrupt record into its own slot.
    static constexpr uint32_t kStatusRecordStride = 24;
    static constexpr uint32_t kStatusRecordLength = 22;
    // Status words of a controller's pushed record that the device serves.
    static constexpr int kDigitalInputStatusWord = 6;
    static constexpr int kGeneralStatusWord = 10;
    static constexpr uint32_t kServedStatusWords = 0x440;
    static constexpr uint32_t kNoStatusWords = 0x07FF0000;

    tKivDevice(int32_t deviceNumber, const nQVVNT100::tGUID& deviceGUID, const nQVMERLR100::tDeviceIdentity* identity,
               nQVTRAW100::tStatus2& status);
    virtual ~tKivDevice();
    tKivDevice(const tKivDevice&) = delete;
    tKivDevice& operator=(const tKivDevice&) = delete;

    void initialize(nQVTRAW100::tStatus2& status);
    void enableInterrupts(nQVTRAW100::tStatus2& status);
    void disableInterrupts(nQVTRAW100::tStatus2& status);
    // Walking ones, then walking zeros, over both controllers' scratch registers.
    void selfTest(nQVTRAW100::tStatus2& status);

    nQVVOR3100::tHollinVOR3Bus* getBus() const { return bus_; }
    tPCIe8823DIOSubsystem* getDIOSubsystem() const { return dioSubsystem_; }
    tMerlowChangeDetectionPrimitive* getChangeDetectionPrimitive() const { return changeDetection_; }
    tEEPROM* getEEPROM() const { return eeprom_; }
    const nQVMERLR100::tBoardDescriptor* getDescriptor() const { return descriptor_; }
    iDeviceTreeNode* getNode() const { return node_; }
    const nQVVOR3100::tHollinVOR3Bus::tChipDescriptors& getChipDescriptors() const { return chipDescriptors_; }
    const tList<nQVVOR3100::tVOR3DIInterruptDispatcher*>& getDIDispatchers() const { return diDispatchers_; }
    const tList<nQVVOR3100::tVOR3GeneralInterruptDispatcher*>& getGeneralDispatchers() const
    {
        return generalDispatchers_;
    }
    nQVVOR3100::tHollinInterruptProxy* getInterruptProxy() const { return proxy_; }

private:
    void createComponents(nQVTRAW100::tStatus2& status);
    void createInterruptDispatchers(nQVTRAW100::tStatus2& status);
    void createEEPROM(nQVTRAW100::tStatus2& status);
    void createChangeDetection(nQVTRAW100::tStatus2& status);
    void destroyInterruptDispatchers();
    bool walk(nQVVOR3100::tBrdServices* first, nQVVOR3100::tBrdServices* second, uint32_t value,
              nQVTRAW100::tStatus2& status);

    const nQVMERLR100::tBoardDescriptor* descriptor_ = nullptr;
    iDeviceTreeNode* node_ = nullptr;
    nQVVNT100::tGUID deviceGUID_;
    const nQVMERLR100::tDeviceIdentity* identity_;
    tPCIe8823DIOSubsystem* dioSubsystem_ = nullptr;
    tMerlowChangeDetectionPrimitive* changeDetection_ = nullptr;
    tHollinVOR3EEPROM* spiEEPROM_ = nullptr;
    tKivEEPROMContentMap* contentMap_ = nullptr;
    tEEPROM* eeprom_ = nullptr;
    nQVVOR3100::tHollinVOR3Bus::tChipDescriptors chipDescriptors_;
    nQVVOR3100::tHollinVOR3Bus* bus_ = nullptr;
    nQVVOR3100::tHollinInterruptProxy* proxy_ = nullptr;
    tList<nQVVOR3100::tStatusPushingInterruptResolver*> resolvers_;
    tList<nQVVOR3100::tVOR3DIInterruptDispatcher*> diDispatchers_;
    tList<nQVVOR3100::tVOR3GeneralInterruptDispatcher*> generalDispatchers_;

    // How the change-detection primitive reaches its interrupt sources:
    // source 0 of each controller's digital-input dispatcher.
    std::optional<tChangeDetectionDispatcherSource> changeDetectionSources_[2];
};

} // namespace nQVMERLP100
