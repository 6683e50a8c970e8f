/*
 * Builds the module's primitive-type name strings in fixed static slots at load and serves them by
 * enum value. Each slot is constructed in place from its literal, marked built and given an exit
 * handler that destroys it at unload. Lookups return the shared empty kNoName for any slot that is
 * not built. The literal table holds one more entry than the enum, so lookups at or past the
 * private name shift by one.
 */
#include "qvrufr/vor3/primitiveTypeNames.h"
#include "qvtraw/statusCodes.h"

#include "qvnubr/exitList.h"

#include <array>
#include <cstddef>
#include <new>

namespace nQVMERLR100 {

namespace {

// One more than kModuleWidePrimitiveTypeCount, because of the private name at index 10.
constexpr std::size_t kNameCount = 60;
// The one name that is not module-wide, built eleventh.
constexpr std::size_t kPrivateName = 10;

constexpr const char* kLiterals[kNameCount] = {
    "AnalogTrigger",
    "CalibrationPWM",
    "TemperatureSensor",
    "AIScanningFrontEnd",
    "AITimingController",
    "AI_ADC",
    "AIDeviceFIFO",
    "AIImmediateTransfer",
    "AISubsystem",
    "AI_DMATransfer",
    "AI_WFNSCPrimitive",   // this unit's own
    "InputHWTSPControllerPrimitive",
    "AO_DAC",
    "AOGroundRef",
    "AOTiming",
    "AOScanlist",
    "OutputHWTSPControllerPrimitive",
    "AOMappedIO",
    "OrvaneTCPManager",
    "cVEBCartridgeActionBit",
    "cVEBCartridgeDataMemory",
    "cVEBCartridgeDetection",
    "cVEBCartridgeDIODirection",
    "cVEBCartridgeHSI",
    "cVEBCartridgeMiscellaneous",
    "cVEBCartridgeProcessor",
    "cVEBCartridgeSerialDIOPrim",
    "cVEBCartridgeSPI",
    "cVEBCartridgeSyncPulse",
    "cVEBCartridgeTerminal",
    "cVEBCartridgeTimer",
    "cVEBChassisSyncPulseGenerator",
    "cVEBDMAAdaptor",
    "cVEBMultiChangeDetection",
    "CDI_DMATransfer",
    "CDI_FIFO",
    "CDIImmediateTransfer",
    "CDITiming",
    "CDO_DMATransfer",
    "CDO_FIFO",
    "CDOImmediateTransfer",
    "ImmedDigWriteRedirector",
    "CDOTiming",
    "ImmedDigLatchingPrim",
    "ImmedDigLatchedPrim",
    "DOMappedIO",
    "DOPriming",
    "VOR3ImmedDigPrim",
    "KivDIMappedIO",
    "TriggerMappedIO",
    "ChangeDetectionPrim",
    "FREQ OUT",
    "tDravetLineFilterPrimitive",
    "cVEBCartridgeLineFilterPrimitive",
    "tDMM",
    "tFGen",
    "tVPS",
    "tEEPROM",
    "OrvaneEndpointManager",
    "TEDSCommunicator",
};

struct tNameSlot {
    // Raw storage lets each string be constructed at load and destroyed by its exit handler rather
    // than by static destruction.
    alignas(tPrimitiveTypeName) unsigned char storage[sizeof(tPrimitiveTypeName)];
    // Guards lookup and release: only a slot whose string is constructed is read or destroyed.
    bool built = false;

    tPrimitiveTypeName* name() { return std::launder(reinterpret_cast<tPrimitiveTypeName*>(storage)); }
};

std::array<tNameSlot, kNameCount> gNames;
const tPrimitiveTypeName kNoName;

void releaseName(void* argument)
{
    auto* slot = static_cast<tNameSlot*>(argument);
    if (!slot->built) return;
    // built is cleared first, so a second release, or a lookup after it, does not touch the
    // destroyed string.
    slot->built = false;
    slot->name()->~tPrimitiveTypeName();
}

} // namespace

void initializePrimitiveTypeNamesUnit()
{
    for (tNameSlot& slot : gNames) {
        // The slot's position selects its literal, so gNames and kLiterals must stay in the same
        // order.
        const auto index = static_cast<std::size_t>(&slot - gNames.data());
        new (slot.storage) tPrimitiveTypeName(kLiterals[index]);
        slot.built = true;
        // A name that could not be copied would be looked up empty.
        if (slot.name()->failed()) nQVNUBR100::noteLoadFailure(nQVTRAW100::kOutOfMemory);
        // A name whose release cannot be queued is released at once: it would
        // be left allocated after unload.
        if (nQVNUBR100::registerExitHandler(&releaseName, &slot, &nQVNUBR100::gModuleExitList) != 0) releaseName(&slot);
    }
}

const tPrimitiveTypeName& primitiveTypeName(tPrimitiveType type)
{
    std::size_t index = static_cast<std::size_t>(type);
    // Values past the enum, cast from larger integers, fall back to the empty name.
    if (index >= kModuleWidePrimitiveTypeCount) return kNoName;
    // Skips the private slot: kInputHWTSPControllerPrimitive, value 10, reads slot 11, and
    // kTEDSCommunicator, value 58, reads slot 59.
    if (index >= kPrivateName) ++index;
    tNameSlot& slot = gNames[index];
    return slot.built ? *slot.name() : kNoName;
}

} // namespace nQVMERLR100
