#include "codegen/qvmerlr/staticInitializers.h"

#include "qvnubr/exitList.h"
#include "qvnubr/globalDriverParameters.h"
#include "qvnubr/tMultiTerminalReserver.h"
#include "qvrufp/vor3/dio/tMerlowChangeDetectionPrimitive.h"
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"
#include "qvrufr/eeprom/tEEPROMSettings.h"
#include "qvrufr/vor3/dio/tKivChangeDetectionSupervisor.h"
#include "qvrufr/vor3/dio/tPCIe8823ChangeDetectionSettings.h"
#include "qvrufr/vor3/iMerlowRoutableRegistrar.h"
#include "qvrufr/vor3/tMerlowJORVRoutableRegistrar.h"
#include "qvrufr/vor3/tTopography.h"
#include "qvrufr/vor3/topographyTableRecords.h"
#include "qvrufr/vor3/primitiveTypeNames.h"
#include "qvrufr/vor3/tKivDriver.h"
#include "qvrufr/vor3/tVOR3CDIOImmedDigSettings.h"
#include "qvrufr/vor3/tVOR3PCIe8823KOLImmedDigSettings.h"
#include "qvtraw/statusCodes.h"

namespace nQVMERLR100 {

namespace {
uint32_t gReferenceCount = 0;

int32_t pushModuleExitHandler(void (*function)(void*), void* argument)
{
    return nQVNUBR100::registerExitHandler(function, argument, &nQVNUBR100::gModuleExitList);
}

void initializeGlobalDriverParametersUnit() { nQVNUBR100::initializeGlobalDriverParameters(pushModuleExitHandler); }
} // namespace

// Slot by slot, first entry first; the entries run from the last one down. A
// null slot keeps the place of a unit with nothing to do at load: what it
// holds is fixed when the module is built, or another entry builds it (the
// device object takes the driver's shared list of delegators).
const tStaticInitializer kStaticInitializers[kStaticInitializerCount] = {
    &nQVMERLP100::tMerlowChangeDetectionPrimitive::initializeUnit,   // abstract change-detection primitive class
    &nQVMERLP100::tPCIe8823ChangeDetectionPrimitive::initializeUnit,   // change-detection primitive class
    nullptr,   // constant values of the DIO subsystem
    nullptr,   // constant values of the tristate and power-up primitives
    nullptr,   // constant values of the EEPROM layout
    nullptr,   // the device object's shared empty delegator list
    &tEEPROMSettings::initializeUnit,   // EEPROM settings class
    &tKivChangeDetectionSupervisor::initializeUnit,   // change-detection supervisor class
    &iMerlowRoutableRegistrar::initializeUnit,
    &tMerlowJORVRoutableRegistrar::initializeUnit,
    &tKivDriver::initializeUnit,
    &initializePrimitiveTypeNamesUnit,
    &tVOR3CDIOImmedDigSettings::initializeUnit,
    &tVOR3PCIe8823KOLImmedDigSettings::initializeUnit,
    nullptr,   // configuration-port unit state
    nullptr,   // chip-bus unit state
    nullptr,   // foundation-library unit state
    initializeGlobalDriverParametersUnit,   // global driver parameters and their provider
    &nQVNUBR100::tMultiTerminalReserver::initializeUnit,   // terminal reserver's static words
    &tPCIe8823ChangeDetectionSettings::initializeUnit,   // change-detection settings class
    &nJORVMerl::tTopography::initializeUnit,
    &initializeTopographyTable2Unit,
};

int32_t runStaticInitializers()
{
    if (gReferenceCount++ != 0) return 0;
    nQVNUBR100::takeLoadFailure();
    for (std::size_t entry = kStaticInitializerCount; entry-- > 0;) {
        if (kStaticInitializers[entry] != nullptr) kStaticInitializers[entry]();
    }
    // A unit that could not build fails the load; the caller runs the undos.
    return nQVNUBR100::takeLoadFailure();
}

int32_t runExitHandlers()
{
    // An unload without a load must not drive the count below 0: the next
    // load would then never find 0 and never initialise.
    if (gReferenceCount == 0) return nQVTRAW100::kNotApplicable;
    if (--gReferenceCount == 0) nQVNUBR100::runExitList(&nQVNUBR100::gModuleExitList);
    return 0;
}

uint32_t staticInitializerReferenceCount() { return gReferenceCount; }

} // namespace nQVMERLR100
