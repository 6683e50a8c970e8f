#pragma once
// One board's chip bus: the mapped register window (or, for a simulated
// board, a page-locked RAM image of it), the bridge's register object, its
// interrupt manager and DMA channel adapters, and for every controller one
// accessor, register map and (for five block types) programming helper per
// block instance its chip descriptor lists, one status-push memory manager
// per controller and the configuration-port helper. Everything is built by
// the constructor and fixed until the destructor; the getters take no lock.

#include "nQVVNT100/tGUID.h"
#include "platformLayer/devices.h"
#include "platformLayer/memoryBlocks.h"
#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvmirl/protons/dma/tDMAConfiguration.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvmirl/quarks/containers/containerSupport.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/iVOR3InterruptManager.h"
#include "qvvor3/iVOR3_DMAChannel.h"
#include "qvvor3/tAI.h"
#include "qvvor3/tAO.h"
#include "qvvor3/tBrdServices.h"
#include "qvvor3/tBusInterface.h"
#include "qvvor3/tCounter.h"
#include "qvvor3/tDI.h"
#include "qvvor3/tDO.h"
#include "qvvor3/tGenericTimer.h"
#include "qvvor3/tStatusPushMemoryManager.h"
#include "qvvor3/tStreamCircuitRegMap.h"
#include "qvvor3/tSubsystem.h"
#include "qvvor3/tSubsystemWithHelper.h"
#include "qvvor3/tTriggers.h"
#include "qvvor3/tVOR3AIHelper.h"
#include "qvvor3/tVOR3AOHelper.h"
#include "qvvor3/tVOR3ChipDescriptor.h"
#include "qvvor3/tVOR3DIHelper.h"
#include "qvvor3/tVOR3DOHelper.h"
#include "qvvor3/tVOR3GenericTimerHelper.h"
#include "qvvor3/tVorEndpointRegMap.h"

#include <cstdint>

namespace nQVVOR3100 {

class tConfigPortHelper;
class tVOR3InterruptManager;

class tHollinVOR3Bus {
public:
    using tBridgeRegisters = nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;
    template <typename T>
    using tList = nQVMIRLS100::tVector<T, nQVMIRLS100::tYAVAllocator<nQVMIRLS100::kAllocDefault>>;
    using tChipDescriptors = tList<const tVOR3ChipDescriptor*>;

    using tAISubsystem = tSubsystemWithHelper<tAI, tVOR3AIHelper>;
    using tAOSubsystem = tSubsystemWithHelper<tAO, tVOR3AOHelper>;
    using tBrdServicesSubsystem = tSubsystem<tBrdServices>;
    using tBusInterfaceSubsystem = tSubsystem<tBusInterface>;
    using tCounterSubsystem = tSubsystem<tCounter>;
    using tDISubsystem = tSubsystemWithHelper<tDI, tVOR3DIHelper>;
    using tDOSubsystem = tSubsystemWithHelper<tDO, tVOR3DOHelper>;
    using tEndpointSubsystem = tSubsystem<tVorEndpointRegMap>;
    using tGenericTimerSubsystem = tSubsystemWithHelper<tGenericTimer, tVOR3GenericTimerHelper>;
    using tStreamCircuitSubsystem = tSubsystem<tStreamCircuitRegMap>;
    using tTriggersSubsystem = tSubsystem<tTriggers>;

    // What the bridge must answer at offset 0x0.
    static constexpr uint32_t kBridgeSignature = 0xC0107AD0;
    // The start of the region the configuration-port helper opens its memory windows in.
    static constexpr uint32_t kConfigPortWindowRegionStart = 0x5000;
    // FIFO sizes of the stream circuits of a simulated board, in stream-circuit order.
    static constexpr uint32_t kSimulatedStreamFifoSizes[] = {8190, 1020, 1020, 1020, 1020, 1023, 16382, 8191};

    // The descriptor list and its records must outlive the bus. The caller
    // tests the status and deletes the bus on an error.
    tHollinVOR3Bus(uint32_t simulated, iPlatformDevice* platformDevice, const tChipDescriptors* descriptors,
                   const nQVVNT100::tGUID& deviceGUID, nQVTRAW100::tStatus2& status);
    ~tHollinVOR3Bus();
    tHollinVOR3Bus(const tHollinVOR3Bus&) = delete;
    tHollinVOR3Bus& operator=(const tHollinVOR3Bus&) = delete;

    // By chip index: meant for block types with one instance per chip.
    tAI* getAI(uint8_t chip, nQVTRAW100::tStatus2& status);
    tTriggers* getTriggers(uint8_t chip, nQVTRAW100::tStatus2& status);
    tDI* getDI(uint8_t chip, nQVTRAW100::tStatus2& status);
    tDO* getDO(uint8_t chip, nQVTRAW100::tStatus2& status);
    tBrdServices* getBrdServices(uint8_t chip, nQVTRAW100::tStatus2& status);
    tBusInterface* getBusInterface(uint8_t chip, nQVTRAW100::tStatus2& status);
    tVorEndpointRegMap* getVorEndpointRegMap(uint8_t chip, nQVTRAW100::tStatus2& status);
    tVOR3DIHelper* getDIHelper(uint8_t chip, nQVTRAW100::tStatus2& status);
    tStatusPushMemoryManager* getStatusPushMemoryManager(uint8_t chip, nQVTRAW100::tStatus2& status);

    iVOR3InterruptManager* getInterruptManager() const;
    tBridgeRegisters* getBridgeRegisters() const { return bridgeRegisters_; }
    iBusDevice* getBusDevice() const { return busDevice_; }
    uint8_t getNumberOfChips() const { return static_cast<uint8_t>(chipCount_); }
    iPlatformDevice* getPlatformDevice() const { return platformDevice_; }
    uint64_t getWindowBase() const { return windowBase_; }
    tConfigPortHelper* getConfigPortHelper() const { return configPortHelper_; }

    // Every instance of a block type, chip 0's first.
    const tList<tAISubsystem>& analogInputs() const { return analogInputs_; }
    const tList<tAOSubsystem>& analogOutputs() const { return analogOutputs_; }
    const tList<tBrdServicesSubsystem>& boardServices() const { return boardServices_; }
    const tList<tBusInterfaceSubsystem>& busInterfaces() const { return busInterfaces_; }
    const tList<tCounterSubsystem>& counters() const { return counters_; }
    const tList<tDISubsystem>& digitalInputs() const { return digitalInputs_; }
    const tList<tDOSubsystem>& digitalOutputs() const { return digitalOutputs_; }
    const tList<tEndpointSubsystem>& endpoints() const { return endpoints_; }
    const tList<tGenericTimerSubsystem>& genericTimers() const { return genericTimers_; }
    const tList<tStreamCircuitSubsystem>& streamCircuits() const { return streamCircuits_; }
    const tList<tTriggersSubsystem>& triggers() const { return triggers_; }
    const tList<iVOR3_DMAChannel*>& dmaChannels() const { return dmaChannels_; }

private:
    void mapRegisters(nQVTRAW100::tStatus2& status);
    void unmapRegisters();
    void initializeBridge(nQVTRAW100::tStatus2& status);
    void writeSimulatedBridgeImage();
    void createDMAChannels(nQVTRAW100::tStatus2& status);
    void destroyDMAChannels();
    void destroyInterruptManager();
    void buildChip(const tVOR3ChipDescriptor& chip, nQVTRAW100::tStatus2& status);
    void createStatusPushMemoryManager(uint32_t chip, nQVTRAW100::tStatus2& status);
    void createConfigPortHelper(nQVTRAW100::tStatus2& status);
    void destroyConfigPortHelper();
    void seedStreamFifoSizes(nQVTRAW100::tStatus2& status);
    uint32_t readBridge(uint32_t offset) const;
    void writeBridge(uint32_t offset, uint32_t value) const;

    uint32_t chipCount_ = 0;
    void* registerResource_ = nullptr;
    uint64_t windowBase_ = 0;
    uint64_t chipBase_ = 0;
    uint32_t mapSize_ = 0;
    const tChipDescriptors* descriptors_;
    uint32_t simulated_;
    tMemBlockReferenceBase ramImage_;
    iBusDevice* busDevice_ = nullptr;
    iPlatformDevice* platformDevice_;
    nQVVNT100::tGUID deviceGUID_;
    tRegisterWindowMapping* windowMapping_ = nullptr;
    tBridgeRegisters* bridgeRegisters_ = nullptr;
    tVOR3InterruptManager* interruptManager_ = nullptr;
    tList<iVOR3_DMAChannel*> dmaChannels_;
    tList<tAISubsystem> analogInputs_;
    tList<tAOSubsystem> analogOutputs_;
    tList<tBrdServicesSubsystem> boardServices_;
    tList<tBusInterfaceSubsystem> busInterfaces_;
    tList<tCounterSubsystem> counters_;
    tList<tDISubsystem> digitalInputs_;
    tList<tDOSubsystem> digitalOutputs_;
    tList<tEndpointSubsystem> endpoints_;
    tList<tGenericTimerSubsystem> genericTimers_;
    tList<tStreamCircuitSubsystem> streamCircuits_;
    tList<tTriggersSubsystem> triggers_;
    tConfigPortHelper* configPortHelper_ = nullptr;
    tList<tStatusPushMemoryManager*> statusPushMemoryManagers_;
    nQVMERLR100::nQVMIRL000::tDMAConfiguration dmaConfiguration_;
};

} // namespace nQVVOR3100
