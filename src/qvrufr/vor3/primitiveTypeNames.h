#pragma once
// The primitive-type names by which the framework finds primitives: string
// objects built at load, in a fixed order, and freed at unload, last built
// first. The driver registers its digital-input and trigger windows, its
// change-detection pool and its EEPROM pool under four of them; the others
// are carried for the framework unchanged.

#include "qvmirl/quarks/containers/tBasicString.h"

#include <cstdint>

namespace nQVMERLR100 {

using tPrimitiveTypeName = nQVMIRLS100::tBasicString<char>;

// The module-wide names, in the order they are built.
enum class tPrimitiveType : uint32_t {
    kAnalogTrigger,
    kCalibrationPWM,
    kTemperatureSensor,
    kAIScanningFrontEnd,
    kAITimingController,
    kAI_ADC,
    kAIDeviceFIFO,
    kAIImmediateTransfer,
    kAISubsystem,
    kAI_DMATransfer,
    kInputHWTSPControllerPrimitive,
    kAO_DAC,
    kAOGroundRef,
    kAOTiming,
    kAOScanlist,
    kOutputHWTSPControllerPrimitive,
    kAOMappedIO,
    kOrvaneTCPManager,
    kCVEBCartridgeActionBit,
    kCVEBCartridgeDataMemory,
    kCVEBCartridgeDetection,
    kCVEBCartridgeDIODirection,
    kCVEBCartridgeHSI,
    kCVEBCartridgeMiscellaneous,
    kCVEBCartridgeProcessor,
    kCVEBCartridgeSerialDIOPrim,
    kCVEBCartridgeSPI,
    kCVEBCartridgeSyncPulse,
    kCVEBCartridgeTerminal,
    kCVEBCartridgeTimer,
    kCVEBChassisSyncPulseGenerator,
    kCVEBDMAAdaptor,
    kCVEBMultiChangeDetection,
    kCDI_DMATransfer,
    kCDI_FIFO,
    kCDIImmediateTransfer,
    kCDITiming,
    kCDO_DMATransfer,
    kCDO_FIFO,
    kCDOImmediateTransfer,
    kImmedDigWriteRedirector,
    kCDOTiming,
    kImmedDigLatchingPrim,
    kImmedDigLatchedPrim,
    kDOMappedIO,
    kDOPriming,
    kVOR3ImmedDigPrim,
    kKivDIMappedIO,
    kTriggerMappedIO,
    kChangeDetectionPrim,
    kFREQ_OUT,
    kTDravetLineFilterPrimitive,
    kCVEBCartridgeLineFilterPrimitive,
    kTDMM,
    kTFGen,
    kTVPS,
    kTEEPROM,
    kOrvaneEndpointManager,
    kTEDSCommunicator,
};

inline constexpr uint32_t kModuleWidePrimitiveTypeCount = 59;

// The name of a type; valid while the module is loaded. A name that could
// not be built (or before load and after unload) is empty.
const tPrimitiveTypeName& primitiveTypeName(tPrimitiveType type);

// Builds the names at load (a static initialiser) and queues their release.
void initializePrimitiveTypeNamesUnit();

} // namespace nQVMERLR100
