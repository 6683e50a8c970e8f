// Loading and unloading the module through the platform layer: the module
// events, the static initialisers and exit handlers, class registration with
// the object broker, and the version functions.

#include "codegen/qvmerlr/moduleEntry.h"
#include "codegen/qvmerlr/staticInitializers.h"
#include "codegen/qvmerlr/version.h"
#include "support/loadedModule.h"
#include "nQVTRAW100/checkReports.h"
#include "nQVTRAW100/tTrace.h"
#include "nQVVNT100/classRegistry.h"
#include "qvnubr/tMultiTerminalReserver.h"
#include "platformLayer/memoryAllocator.h"
#include "platformLayer/moduleRegistry.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Names the classes are registered under with the object broker; kAllClasses lists all eleven.
constexpr const char* kDriverClass = "nQVMERLR100::tKivDriver";
constexpr const char* kRegistrarClass = "nQVMERLR100::iMerlowRoutableRegistrar";
constexpr const char* kJORVRegistrarClass = "nQVMERLR100::tMerlowJORVRoutableRegistrar";
constexpr const char* kTopographyClass = "nJORVMerl::tTopography";
constexpr const char* kEEPROMSettingsClass = "nQVMERLR100::tEEPROMSettings";
constexpr const char* kChangeDetectionSettingsClass = "nQVMERLR100::tPCIe8823ChangeDetectionSettings";
constexpr const char* kAbstractPrimitiveClass = "nQVMERLP100::tMerlowChangeDetectionPrimitive";
constexpr const char* kPrimitiveClass = "nQVMERLP100::tPCIe8823ChangeDetectionPrimitive";
constexpr const char* kSupervisorClass = "nQVMERLR100::tKivChangeDetectionSupervisor";
constexpr const char* kPortSettingsClass = "nQVMERLR100::tVOR3CDIOImmedDigSettings";
constexpr const char* kFunctionLineSettingsClass = "nQVMERLR100::tVOR3PCIe8823KOLImmedDigSettings";
// What the broker holds while the module is loaded, in the broker's name order.
const std::vector<std::string> kAllClasses = {
    kTopographyClass,    kAbstractPrimitiveClass, kPrimitiveClass,     kRegistrarClass,
    kEEPROMSettingsClass, kSupervisorClass,       kDriverClass,        kJORVRegistrarClass,
    kChangeDetectionSettingsClass, kPortSettingsClass, kFunctionLineSettingsClass};

class ModuleEntry : public ::testing::Test {
protected:
    // Checks that no earlier test left the module loaded: no initialiser reference and no
    // registered class.
    void SetUp() override
    {
        nStandIn::resetAll();
        nStandIn::clearModuleEvents();
        ASSERT_EQ(nQVMERLR100::staticInitializerReferenceCount(), 0u);
        ASSERT_TRUE(nStandIn::registeredClassNames().empty());
    }
    void TearDown() override
    {
        nStandIn::resetAll();
        // Puts the registration failure code back to -50352, since
        // RegistrationFailureGivesTheLoadCode leaves it at -1.
        nStandIn::setModuleRegistrationFailureCode(-50352);
        EXPECT_EQ(nQVMERLR100::staticInitializerReferenceCount(), 0u);
        EXPECT_TRUE(nStandIn::registeredClassNames().empty());
    }
};

TEST_F(ModuleEntry, LoadRegistersTheClassesAndUnloadTakesThemBack)
{
    const nStandIn::tHeldCounts live = nStandIn::heldCounts();
    // A full load: the module is registered, its main ran with result 0, every class is registered
    // and the initialisers hold one reference.
    ASSERT_EQ(nQVYAV100_crskcbInitModule(nullptr, nullptr), 0);
    EXPECT_TRUE(nStandIn::moduleRegistered());
    EXPECT_EQ(nStandIn::lastModuleMainResult(), 0);
    EXPECT_EQ(nStandIn::registeredClassNames(), kAllClasses);
    EXPECT_EQ(nQVMERLR100::staticInitializerReferenceCount(), 1u);

    EXPECT_EQ(nQVYAV100_crskcbCleanupModule(), 0);
    EXPECT_FALSE(nStandIn::moduleRegistered());
    EXPECT_TRUE(nStandIn::registeredClassNames().empty());
    // Unchanged held counts mean the unload released everything the load took.
    EXPECT_EQ(nStandIn::heldCounts(), live);

    // One package event at load and one at unload, with the same four values.
    const auto events = nStandIn::moduleEvents();
    ASSERT_EQ(events.size(), 2u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Event 0 is the load and event 1 the unload, so each index equals its event.
        EXPECT_EQ(events[i].event, static_cast<int32_t>(i));
        EXPECT_EQ(events[i].mainName, "ssMain");
        EXPECT_EQ(events[i].main, &nQVMERLR100::ssMain);
        EXPECT_FALSE(events[i].moduleFile.empty());
        EXPECT_FALSE(events[i].buildString.empty());
    }
    EXPECT_EQ(events[0].moduleFile, events[1].moduleFile);
    EXPECT_EQ(events[0].buildString, events[1].buildString);
}

// Entry 19 (the nineteenth slot) clears the terminal reserver's two words at
// every load.
TEST_F(ModuleEntry, LoadClearsTheTerminalReserversWords)
{
    using nQVNUBR100::tMultiTerminalReserver;
    EXPECT_EQ(nQVMERLR100::kStaticInitializers[18], &tMultiTerminalReserver::initializeUnit);
    // Nonzero words beforehand, so zeros afterwards show the load's initialisers cleared them.
    tMultiTerminalReserver::unitWords[0] = 0xDEADBEEF;
    tMultiTerminalReserver::unitWords[1] = 0xFFFFFFFF;
    // ssMain(0) is the load event, as in the module events above.
    ASSERT_EQ(nQVMERLR100::ssMain(0), 0);
    EXPECT_EQ(tMultiTerminalReserver::unitWords[0], 0u);
    EXPECT_EQ(tMultiTerminalReserver::unitWords[1], 0u);
    // Unloads again so TearDown finds no reference left.
    EXPECT_EQ(nQVMERLR100::ssMain(1), 0);
}

TEST_F(ModuleEntry, RegistrationFailureGivesTheLoadCode)
{
    struct tCase {
        int32_t registrationCode;
        int loadResult;
    };
    // -50352 gives -12; here -52000 and -1 both give -19.
    for (tCase c : {tCase{-50352, -12}, tCase{-52000, -19}, tCase{-1, -19}}) {
        SCOPED_TRACE(c.registrationCode);
        // Events are cleared each round so the size check counts only this round's load.
        nStandIn::clearModuleEvents();
        const nStandIn::tHeldCounts live = nStandIn::heldCounts();
        nStandIn::setModuleRegistrationFailureCode(c.registrationCode);
        // Fails only the first module registration attempt of the round.
        nStandIn::failNth(nStandIn::tFailKind::moduleRegistration, 1);

        EXPECT_EQ(nQVYAV100_crskcbInitModule(nullptr, nullptr), c.loadResult);
        EXPECT_FALSE(nStandIn::moduleRegistered());
        EXPECT_TRUE(nStandIn::registeredClassNames().empty());
        EXPECT_EQ(nStandIn::heldCounts(), live);
        // The load event was written before the registration was tried.
        ASSERT_EQ(nStandIn::moduleEvents().size(), 1u);
        EXPECT_EQ(nStandIn::moduleEvents()[0].event, 0);
    }
}

TEST_F(ModuleEntry, FurtherEventsOnlyCallTheHook)
{
    // Before any load, these events neither run initialisers nor register classes, and all return
    // 0.
    for (int32_t event : {2, 3, 4, 5, 99}) {
        EXPECT_EQ(nQVMERLR100::ssMain(event), 0) << event;
        EXPECT_EQ(nQVMERLR100::staticInitializerReferenceCount(), 0u);
        EXPECT_TRUE(nStandIn::registeredClassNames().empty());
    }
    ASSERT_EQ(nQVMERLR100::ssMain(0), 0);
    // After a load, event 3 leaves the classes in place; event 1 then unloads for TearDown.
    EXPECT_EQ(nQVMERLR100::ssMain(3), 0);
    EXPECT_EQ(nStandIn::registeredClassNames(), kAllClasses);
    EXPECT_EQ(nQVMERLR100::ssMain(1), 0);
}

TEST_F(ModuleEntry, LoadEventsPairWithUnloadEvents)
{
    const nStandIn::tHeldCounts live = nStandIn::heldCounts();
    ASSERT_EQ(nQVMERLR100::ssMain(0), 0);
    const nStandIn::tHeldCounts afterFirst = nStandIn::heldCounts();
    ASSERT_EQ(nQVMERLR100::ssMain(0), 0);
    // The second load ran no initialiser.
    EXPECT_EQ(nStandIn::heldCounts(), afterFirst);
    // Loads are counted: two loads hold two references.
    EXPECT_EQ(nQVMERLR100::staticInitializerReferenceCount(), 2u);

    EXPECT_EQ(nQVMERLR100::ssMain(1), 0);
    // The first unload only drops a reference; the classes go with the second.
    EXPECT_TRUE(nStandIn::isClassRegistered(kDriverClass));
    EXPECT_EQ(nQVMERLR100::ssMain(1), 0);
    EXPECT_FALSE(nStandIn::isClassRegistered(kDriverClass));
    // After both unloads nothing the loads took is still held.
    EXPECT_EQ(nStandIn::heldCounts(), live);
}

TEST_F(ModuleEntry, UnloadBeforeLoadIsReportedAndChangesNothing)
{
    // Unloading with nothing loaded returns -50150 and leaves the count at 0.
    EXPECT_EQ(nQVMERLR100::ssMain(1), -50150);
    EXPECT_EQ(nQVMERLR100::staticInitializerReferenceCount(), 0u);
    // The next load still initialises, and one unload undoes it.
    ASSERT_EQ(nQVMERLR100::ssMain(0), 0);
    EXPECT_TRUE(nStandIn::isClassRegistered(kDriverClass));
    EXPECT_EQ(nQVMERLR100::ssMain(1), 0);
    EXPECT_FALSE(nStandIn::isClassRegistered(kDriverClass));
}

TEST_F(ModuleEntry, AThousandLoadsAndUnloadsLeaveNothingBehind)
{
    const nStandIn::tHeldCounts live = nStandIn::heldCounts();
    // Each cycle must end with no class and no module registered.
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_EQ(nQVYAV100_crskcbInitModule(nullptr, nullptr), 0) << cycle;
        ASSERT_TRUE(nStandIn::isClassRegistered(kDriverClass)) << cycle;
        ASSERT_EQ(nQVYAV100_crskcbCleanupModule(), 0) << cycle;
        ASSERT_TRUE(nStandIn::registeredClassNames().empty()) << cycle;
        ASSERT_FALSE(nStandIn::moduleRegistered()) << cycle;
    }
    nStandIn::clearModuleEvents();
    EXPECT_EQ(nStandIn::heldCounts(), live);
}

// Every allocation the load makes, failed in turn: a class whose name could
// not be copied or whose unregistration could not be queued (or any other
// unit that could not build) fails the load with -12; what the other units
// built is undone, and the next load gets through.
TEST_F(ModuleEntry, EveryLoadAllocationFailedInTurn)
{
    nStandIn::clearCallCounts();
    // A clean load first counts how many platform allocations a load makes.
    ASSERT_EQ(nQVYAV100_crskcbInitModule(nullptr, nullptr), 0);
    const unsigned allocations = nStandIn::callCount(nStandIn::tFailKind::platformAllocation);
    ASSERT_EQ(nQVYAV100_crskcbCleanupModule(), 0);
    ASSERT_GE(allocations, 4u);   // per class: the name's copy and the exit node

    // Fails the nth allocation in each round, then checks that a normal load and unload still work
    // and hold nothing afterwards.
    for (unsigned nth = 1; nth <= allocations; ++nth) {
        SCOPED_TRACE(nth);
        const nStandIn::tHeldCounts live = nStandIn::heldCounts();
        nStandIn::failNth(nStandIn::tFailKind::platformAllocation, nth);
        const int loaded = nQVYAV100_crskcbInitModule(nullptr, nullptr);
        nStandIn::clearFailures();
        EXPECT_EQ(loaded, -12);
        EXPECT_TRUE(nStandIn::registeredClassNames().empty());
        EXPECT_FALSE(nStandIn::moduleRegistered());
        EXPECT_EQ(nStandIn::heldCounts(), live);
        // The next load must succeed with every class, so the failure left nothing partly
        // registered.
        ASSERT_EQ(nQVYAV100_crskcbInitModule(nullptr, nullptr), 0);
        EXPECT_EQ(nStandIn::registeredClassNames().size(), kAllClasses.size());
        EXPECT_EQ(nQVYAV100_crskcbCleanupModule(), 0);
        EXPECT_TRUE(nStandIn::registeredClassNames().empty());
        EXPECT_EQ(nStandIn::heldCounts(), live);
    }
}

// A class the broker refuses could never be created: the load fails with -12
// and leaves no class registered, whichever class it was.
TEST_F(ModuleEntry, ABrokerThatRefusesAClassFailsTheLoad)
{
    // Each round fails the nth class registration call, the first seven in turn.
    for (unsigned nth = 1; nth <= 7; ++nth) {
        SCOPED_TRACE(nth);
        nStandIn::failNth(nStandIn::tFailKind::classRegistration, nth);
        EXPECT_EQ(nQVYAV100_crskcbInitModule(nullptr, nullptr), -12);
        nStandIn::clearFailures();
        EXPECT_TRUE(nStandIn::registeredClassNames().empty());
        EXPECT_FALSE(nStandIn::moduleRegistered());
    }
    // After the failures a load registers every class again.
    ASSERT_EQ(nQVYAV100_crskcbInitModule(nullptr, nullptr), 0);
    EXPECT_EQ(nStandIn::registeredClassNames(), kAllClasses);
    EXPECT_EQ(nQVYAV100_crskcbCleanupModule(), 0);
}

TEST_F(ModuleEntry, TheAbstractRegistrarCannotBeCreated)
{
    // tLoadedModule loads the module for this test; its load result must be 0.
    tLoadedModule module;
    ASSERT_EQ(module.loadResult, 0);
    int32_t status = 0;
    // The abstract registrar's class is found by name even though it cannot be instantiated.
    nQVVNT100::tClass registrarClass(kRegistrarClass, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(registrarClass.newInstance(status), nullptr);
    EXPECT_EQ(status, -88306);

    int32_t deleteStatus = 0;
    registrarClass.deleteInstance(nullptr, deleteStatus);
    EXPECT_EQ(deleteStatus, -88306);
    // A status already negative is kept: deleteInstance does not overwrite -5.
    int32_t held = -5;
    registrarClass.deleteInstance(nullptr, held);
    EXPECT_EQ(held, -5);
}

TEST_F(ModuleEntry, VersionFunctionsAndStrings)
{
    int version = 0;
    nQVMERLR100::getCurrentVersion(version);
    // The same current and oldest compatible versions form the installed range in VersionCheck.
    EXPECT_EQ(static_cast<uint32_t>(version), 0x1530C0A3u);
    nQVMERLR100::getOldestCompatibleVersion(version);
    EXPECT_EQ(static_cast<uint32_t>(version), 0x02004000u);

    // Index 1 has no expected key; its string is still checked for an equals sign and a value.
    const char* const keys[] = {"nQVVersion_CompanyName", nullptr, "nQVVersion_ProductName",
                                "nQVVersion_OriginalFilename", "nQVVersion_FileDescription",
                                "nQVVersion_ProductVersion", "nQVVersion_FileVersion", "nQVVersion_InternalName",
                                "nQVVersion_Comments"};
    const char* const* strings = nQVMERLR100::getVersionStrings();
    for (std::size_t i = 0; i < 9; ++i) {
        ASSERT_NE(strings[i], nullptr) << i;
        // Each string has the form key=value with a value at least one character long.
        const char* equals = std::strchr(strings[i], '=');
        ASSERT_NE(equals, nullptr) << strings[i];
        EXPECT_NE(equals[1], '\0') << strings[i];
        if (keys[i] != nullptr) {
            EXPECT_EQ(std::string(strings[i], equals), keys[i]);
        }
    }
    // A null pointer ends the list after nine strings.
    EXPECT_EQ(strings[9], nullptr);
}

class VersionCheck : public ::testing::Test {
protected:
    // Each test starts with an empty trace and check list, with checks reported.
    void SetUp() override
    {
        nStandIn::clearTrace();
        nStandIn::clearReportedChecks();
        nStandIn::setChecksReported(true);
    }
    // Restored because the last test turns reporting off.
    void TearDown() override { nStandIn::setChecksReported(true); }
};

TEST_F(VersionCheck, RangesGiveTheirCodes)
{
    struct tCase {
        uint32_t newest;
        uint32_t oldest;
        int32_t code;
    };
    // The installed range is 0x02004000 to 0x1530C0A3. Example: newest 0x02003FFF is below
    // 0x02004000, so -50253; oldest 0x1530C0A4 is above 0x1530C0A3, so -50252.
    const tCase cases[] = {
        {0x1530C0A3, 0x02004000, 0},        // exactly the installed range
        {0x02003FFF, 0x02000000, -50253},   // older than the oldest compatible version
        {0x15400000, 0x1530C0A4, -50252},   // newer than the current version
        {0x02004000, 0x02004001, -50000},   // a reversed range is found first
        {0x15400000, 0x02003FFF, 0},        // overlapping ranges are compatible
        {0x02004000, 0x02004000, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.newest << " " << c.oldest);
        nStandIn::clearTrace();
        int status = 0;
        // compareVersion takes the desired newest and then oldest version, the status to update
        // and an optional component name.
        nQVMERLR100::compareVersion(tSSVersion(c.newest), tSSVersion(c.oldest), status, nullptr);
        EXPECT_EQ(status, c.code);
        // Each failing case traces one line, a passing one none.
        EXPECT_EQ(nStandIn::tracedLines().size(), c.code == 0 ? 0u : 1u);
    }
}

TEST_F(VersionCheck, AMismatchIsTracedWithTheRanges)
{
    int status = 0;
    // A named component appears in the traced message; with null the message speaks of the calling
    // component instead.
    nQVMERLR100::compareVersion(tSSVersion(0x02003FFF), tSSVersion(0x02000000), status, "qvother");
    ASSERT_EQ(nStandIn::tracedLines().size(), 1u);
    char oldest[32], newest[32], compatible[32], current[32];
    tSSVersion(0x02000000).toString(oldest);
    tSSVersion(0x02003FFF).toString(newest);
    tSSVersion(0x02004000).toString(compatible);
    tSSVersion(0x1530C0A3).toString(current);
    EXPECT_EQ(nStandIn::tracedLines()[0],
              std::string("version check failed with status = -50253. Component 'qvother' desires the range ") +
                  oldest + " - " + newest + " however the installed range is " + compatible + " - " + current);
    // The failed check is reported as well, at a different place for the named and the unnamed
    // call.
    EXPECT_EQ(nStandIn::reportedChecks(), std::vector<std::string>{
                                              "CHECK(yavStatusIsNonfatal(status)) @ qvmerlrk codegen/qvmerlr/version:117"});

    nStandIn::clearTrace();
    nStandIn::clearReportedChecks();
    status = 0;
    nQVMERLR100::compareVersion(tSSVersion(0x02003FFF), tSSVersion(0x02000000), status, nullptr);
    ASSERT_EQ(nStandIn::tracedLines().size(), 1u);
    EXPECT_EQ(nStandIn::tracedLines()[0].rfind("version check failed with status = -50253. The calling component "
                                               "desires the range ",
                                               0),
              0u);
    EXPECT_EQ(nStandIn::reportedChecks(), std::vector<std::string>{
                                              "CHECK(yavStatusIsNonfatal(status)) @ qvmerlrk codegen/qvmerlr/version:105"});
}

TEST_F(VersionCheck, WarningsYieldErrorsStayAndTracingFollowsTheCheckLevel)
{
    int warning = 7;
    // A positive status 7 is replaced by the reversed range's -50000.
    nQVMERLR100::compareVersion(tSSVersion(0x02004000), tSSVersion(0x02004001), warning, nullptr);
    EXPECT_EQ(warning, -50000);

    nStandIn::clearTrace();
    nStandIn::clearReportedChecks();
    int error = -3;
    // An existing error -3 is kept, and no line is traced.
    nQVMERLR100::compareVersion(tSSVersion(0x02004000), tSSVersion(0x02004001), error, nullptr);
    EXPECT_EQ(error, -3);
    EXPECT_TRUE(nStandIn::tracedLines().empty());

    // A check level that is not reported leaves the trace alone but not the code.
    nStandIn::setChecksReported(false);
    int status = 0;
    nQVMERLR100::compareVersion(tSSVersion(0x02003FFF), tSSVersion(0x02000000), status, nullptr);
    EXPECT_EQ(status, -50253);
    EXPECT_TRUE(nStandIn::tracedLines().empty());
    EXPECT_TRUE(nStandIn::reportedChecks().empty());
}

} // namespace
