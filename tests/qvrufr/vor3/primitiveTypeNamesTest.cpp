// The primitive-type names: built at load in their order, exactly as the
// framework spells them, and freed at unload.

#include "qvrufr/vor3/primitiveTypeNames.h"

#include "support/loadedModule.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nQVMERLR100::primitiveTypeName;
using nQVMERLR100::tPrimitiveType;

// The module-wide names in build order ("AI_WFNSCPrimitive", the eleventh
// built, is the table's own).
const char* const kModuleWideNames[] = {
    "AnalogTrigger", "CalibrationPWM", "TemperatureSensor", "AIScanningFrontEnd",
    "AITimingController", "AI_ADC", "AIDeviceFIFO", "AIImmediateTransfer",
    "AISubsystem", "AI_DMATransfer", "InputHWTSPControllerPrimitive", "AO_DAC",
    "AOGroundRef", "AOTiming", "AOScanlist", "OutputHWTSPControllerPrimitive",
    "AOMappedIO", "OrvaneTCPManager", "cVEBCartridgeActionBit", "cVEBCartridgeDataMemory",
    "cVEBCartridgeDetection", "cVEBCartridgeDIODirection", "cVEBCartridgeHSI", "cVEBCartridgeMiscellaneous",
    "cVEBCartridgeProcessor", "cVEBCartridgeSerialDIOPrim", "cVEBCartridgeSPI", "cVEBCartridgeSyncPulse",
    "cVEBCartridgeTerminal", "cVEBCartridgeTimer", "cVEBChassisSyncPulseGenerator", "cVEBDMAAdaptor",
    "cVEBMultiChangeDetection", "CDI_DMATransfer", "CDI_FIFO", "CDIImmediateTransfer",
    "CDITiming", "CDO_DMATransfer", "CDO_FIFO", "CDOImmediateTransfer",
    "ImmedDigWriteRedirector", "CDOTiming", "ImmedDigLatchingPrim", "ImmedDigLatchedPrim",
    "DOMappedIO", "DOPriming", "VOR3ImmedDigPrim", "KivDIMappedIO",
    "TriggerMappedIO", "ChangeDetectionPrim", "FREQ OUT", "tDravetLineFilterPrimitive",
    "cVEBCartridgeLineFilterPrimitive", "tDMM", "tFGen", "tVPS",
    "tEEPROM", "OrvaneEndpointManager", "TEDSCommunicator",
};

class PrimitiveTypeNames : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }
};

TEST_F(PrimitiveTypeNames, LoadBuildsEveryNameExactlyAndUnloadFreesThem)
{
    // Held counts are taken before loading, so the check after unloading shows every name was
    // freed.
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    {
        tLoadedModule module;
        ASSERT_EQ(module.loadResult, 0);
        // Ties the expected list's length to the module's count at compile time, so adding a type
        // without a name fails to build.
        static_assert(std::size(kModuleWideNames) == nQVMERLR100::kModuleWidePrimitiveTypeCount);
        for (uint32_t i = 0; i < std::size(kModuleWideNames); ++i) {
            // The index is cast to the enum, so the names must come out in exactly this build
            // order.
            EXPECT_STREQ(primitiveTypeName(static_cast<tPrimitiveType>(i)).c_str(), kModuleWideNames[i]) << i;
        }
        // The four the driver registers its resources under.
        EXPECT_STREQ(primitiveTypeName(tPrimitiveType::kKivDIMappedIO).c_str(), "KivDIMappedIO");
        // The named enumerators must map to the same spellings as their positions, including "FREQ
        // OUT" with its space.
        EXPECT_STREQ(primitiveTypeName(tPrimitiveType::kTriggerMappedIO).c_str(), "TriggerMappedIO");
        EXPECT_STREQ(primitiveTypeName(tPrimitiveType::kChangeDetectionPrim).c_str(), "ChangeDetectionPrim");
        EXPECT_STREQ(primitiveTypeName(tPrimitiveType::kTEEPROM).c_str(), "tEEPROM");
        EXPECT_STREQ(primitiveTypeName(tPrimitiveType::kFREQ_OUT).c_str(), "FREQ OUT");
        // There are 59 names at indices 0 through 58, so 59 is one past the end and gives an empty
        // string.
        EXPECT_STREQ(primitiveTypeName(static_cast<tPrimitiveType>(59)).c_str(), "");
    }
    // The module was unloaded at the end of the scope. Held counts match the start again, and
    // lookups now give empty strings.
    EXPECT_EQ(nStandIn::heldCounts(), before);
    EXPECT_STREQ(primitiveTypeName(tPrimitiveType::kTEEPROM).c_str(), "");
}

} // namespace
