// The board driver on the simulated board: start (action 8) builds the device
// and every resource and files them with the framework, stop and the
// destructor take everything back, in orders the call log shows; the
// self-test; failures injected at every allocation and platform call of the
// start.

#include "support/loadedModule.h"
#include "nQVPLM100/driverHost.h"
#include "nQVPLM100/iResourceManager.h"
#include "nQVVNT100/classRegistry.h"
#include "platformLayer/deviceTree.h"
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"
#include "qvrufp/vor3/dio/tPCIe8823DIOSubsystem.h"
#include "qvrufp/vor3/tKivDevice.h"
#include "qvrufr/vor3/tKivDriver.h"
#include "qvrufr/vor3/tTriggersRoutable.h"
#include "qvvor3/tHollinInterruptProxy.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "nQVTSK210/routingStandIn.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"
#include "support/tEEPROMImageBuilder.h"
#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tSPIEEPROMModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using nQVTRAW100::tStatus2;
using nSim::tSimulatedBoard;

// kDevice and kSecondDevice are the device numbers under which each unit files its tree node. Two
// units side by side need two numbers, so that each driver finds its own node.
constexpr int32_t kDevice = 5;
constexpr int32_t kSecondDevice = 6;
// kStart and kSelfTest are codes passed to control(). Elsewhere this file passes bare codes: 2
// suspends and 3 resumes, as the cycle test's comment says, and 1 resets.
constexpr int32_t kStart = 8;
constexpr int32_t kSelfTest = 16;

// tBoardUnderTest holds one simulated board with an EEPROM chip, filed under a device number, plus
// the driver the framework hosts for it. The members are declared in the order the constructor
// needs them: board exists before chip, which takes board as an argument.
class tBoardUnderTest {
public:
    // The GUID's first half is the device number added to a fixed value, so device 5 gets
    // 0x8823000000000005 and device 6 gets 0x8823000000000006. The two boards' resources are
    // looked up by GUID, so this keeps them apart.
    tBoardUnderTest(int32_t deviceNumber, tSimulatedBoard::tVariant variant)
        : deviceNumber_(deviceNumber), board(variant), chip(board, 0, nTestSupport::tEEPROMImageBuilder().build()),
          guid(0x8823000000000000ull + deviceNumber, 0x42)
    {
        // The chip is plugged into config port 0 and the node is filed before any driver is
        // created. This way the start finds a complete board.
        board.bridge().configPorts().plugDevice(0, &chip);
        nStandIn::addDeviceNode(deviceNumber_, &board.deviceNode());
    }
    // The driver is destroyed before its device node is withdrawn, the reverse of the order in
    // which they were set up.
    ~tBoardUnderTest()
    {
        destroy();
        nStandIn::removeDeviceNode(deviceNumber_);
    }

    // The driver is created by class name through the framework. identityCast gives the typed
    // pointer, and callers assert that it is not null before using driver.
    nQVMERLR100::tKivDriver* create(tStatus2& status)
    {
        hosted = nQVPLM100::createDriver("nQVMERLR100::tKivDriver", guid, deviceNumber_, status);
        driver = nQVVNT100::identityCast<nQVMERLR100::tKivDriver>(hosted.object);
        return driver;
    }
    // destroy returns at once when creation produced no object. Otherwise it destroys the driver
    // through the framework and expects a clean status, so a failed teardown shows up as a failed
    // test.
    void destroy()
    {
        if (hosted.object == nullptr) return;
        tStatus2 status;
        nQVPLM100::destroyDriver(hosted, status);
        EXPECT_EQ(status.code, 0);
        driver = nullptr;
    }

    int32_t deviceNumber_;
    tSimulatedBoard board;
    nSim::tSPIEEPROMModel chip;
    nQVVNT100::tGUID guid;
    nQVPLM100::tHostedDriver hosted;
    // driver is only a typed view of hosted.object. It is cleared after destroy so that it is not
    // used again.
    nQVMERLR100::tKivDriver* driver = nullptr;
};

// The first bring-up in a process builds a few things once for good (the
// platform's own caches); counts are compared after it.
void warmUp()
{
    // This unit is built, started and dropped at the end of the function. Caches that the first
    // bring-up builds once are therefore already held when the fixtures take their counts.
    tBoardUnderTest unit(kDevice, tSimulatedBoard::tVariant::pcie8823);
    tStatus2 status;
    // The start runs only when creation gave a driver. Its status is ignored here, because warm-up
    // only has to happen, not succeed.
    if (unit.create(status) != nullptr) unit.driver->control(kStart, nullptr, nullptr, &status);
}

class KivDriverBringUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything is reset before the warm-up. Counts a test takes afterwards then include the
        // one-time caches but nothing from earlier tests.
        nStandIn::resetAll();
        ASSERT_EQ(module_.loadResult, 0);
        warmUp();
    }
    void TearDown() override { nStandIn::resetAll(); }

    tLoadedModule module_;
};

// indexOf finds the first occurrence of name, or the final one when last is true. Example: in
// {a,b,a}, looking for a with last true, the reverse search hits the element at index 2; base()
// points at 3, and minus 1 gives 2. When last is false and name is absent, the result is
// names.size(), so callers assert index < size before comparing.
std::size_t indexOf(const std::vector<std::string>& names, const std::string& name, bool last = false)
{
    auto found = last ? std::find(names.rbegin(), names.rend(), name).base() - 1 : std::find(names.begin(), names.end(), name);
    return static_cast<std::size_t>(found - names.begin());
}

TEST_F(KivDriverBringUp, StartFilesEveryResourceAndTheDestructorTakesEverythingBack)
{
    // Both board variants go through the same start and teardown. Counts are taken before the
    // unit's scope and compared after it.
    for (auto variant : {tSimulatedBoard::tVariant::pcie8823, tSimulatedBoard::tVariant::pxie8823}) {
        const auto held = nStandIn::heldCounts();
        const std::size_t filed = nStandIn::registeredResourceCount();
        {
            tBoardUnderTest unit(kDevice, variant);
            tStatus2 status;
            ASSERT_NE(unit.create(status), nullptr);
            ASSERT_EQ(status.code, 0);
            unit.driver->control(kStart, nullptr, nullptr, &status);
            ASSERT_EQ(status.code, 0);
            EXPECT_TRUE(unit.driver->isStarted());
            nQVMERLP100::tKivDevice* device = unit.driver->getDevice();
            ASSERT_NE(device, nullptr);
            EXPECT_TRUE(device->getInterruptProxy()->attached());

            struct tFiled {
                const char* name;
                uint32_t index;
            };
            // These fifteen name and index pairs are every resource this test expects the start to
            // file under the unit's GUID.
            for (tFiled f : {tFiled{"DigitalInputFilterLine", 0}, {"DigitalInputFilterLine", 1}, {"TriggerFilterLine", 0},
                             {"TriggerFilterLine", 1}, {"ChangeDetectionPrim", 0}, {"ImmedDigPrim", 0},
                             {"ImmedDigPrim", 1}, {"ImmedDigPrim", 2}, {"WatchdogInterruptHandler", 0},
                             {"WatchdogPrim", 0}, {"KivDIMappedIO", 0}, {"KivDIMappedIO", 1}, {"TriggerMappedIO", 0},
                             {"TriggerMappedIO", 1}, {"tEEPROM", 0}}) {
                EXPECT_NE(nStandIn::registeredResource(unit.guid, f.name, f.index), nullptr) << f.name << " " << f.index;
            }

            // The windows of controller 1 lie 0x20000 above those of controller 0.
            auto* di0 = nQVVNT100::identityCast<nQVVOR3R100::tMappedIO>(nStandIn::registeredResource(unit.guid, "KivDIMappedIO", 0));
            auto* di1 = nQVVNT100::identityCast<nQVVOR3R100::tMappedIO>(nStandIn::registeredResource(unit.guid, "KivDIMappedIO", 1));
            auto* tr0 = nQVVNT100::identityCast<nQVVOR3R100::tMappedIO>(nStandIn::registeredResource(unit.guid, "TriggerMappedIO", 0));
            ASSERT_TRUE(di0 != nullptr && di1 != nullptr && tr0 != nullptr);
            // Window addresses are compared relative to the bus window base. Controller 1's
            // digital-input window, 0x4F000, is controller 0's 0x2F000 plus 0x20000.
            const uint64_t base = device->getBus()->getWindowBase();
            EXPECT_EQ(di0->address() - base, 0x2F000u);
            EXPECT_EQ(di1->address() - base, 0x4F000u);
            EXPECT_EQ(tr0->address() - base, 0x36000u);

            // Attached to the routing library with both controllers' routables.
            const nQVTSK210::tRoutingDeviceNode* node = nStandIn::registeredDeviceNode(unit.guid);
            ASSERT_NE(node, nullptr);
            // After the start, the routing node for this GUID must carry four attachments.
            EXPECT_EQ(nStandIn::deviceNodeState(node).attachments.size(), 4u);

            // User-mode access enabled on both controllers.
            EXPECT_EQ(unit.board.writeView(tSimulatedBoard::controllerBase(0) + 0x38, 16), 0x140u);
            EXPECT_EQ(unit.board.writeView(tSimulatedBoard::controllerBase(1) + 0x38, 16), 0x140u);
            // Each controller pushes its record into its own slot.
            EXPECT_EQ(unit.board.writeView(tSimulatedBoard::controllerBase(0) + 0x2208, 32) & 0xFF, 0u);
            // Only the low byte of the value written at 0x2208 is checked. It is 0 for controller
            // 0 and 24 for controller 1, so the two controllers target different slots.
            EXPECT_EQ(unit.board.writeView(tSimulatedBoard::controllerBase(1) + 0x2208, 32) & 0xFF, 24u);
        }
        // Once the unit's scope has closed, the filed count, held counts and live nodes must all
        // be back to where they were before it.
        EXPECT_EQ(nStandIn::registeredResourceCount(), filed);
        EXPECT_EQ(nStandIn::heldCounts(), held);
        EXPECT_EQ(nStandIn::liveDeviceNodes(), 0);
    }
}

TEST_F(KivDriverBringUp, InterruptsAreAttachedLastAndDetachedFirst)
{
    tBoardUnderTest unit(kDevice, tSimulatedBoard::tVariant::pcie8823);
    tStatus2 status;
    ASSERT_NE(unit.create(status), nullptr);
    // Only calls made during the start are recorded, not those made while creating the driver.
    nStandIn::startRecording();
    unit.driver->control(kStart, nullptr, nullptr, &status);
    nStandIn::stopRecording();
    ASSERT_EQ(status.code, 0);
    std::vector<std::string> start = nStandIn::recordedNames();
    const std::size_t attach = indexOf(start, "iBusDevice::registerInterrupt");
    ASSERT_LT(attach, start.size());
    // Nothing of the board is built after its interrupt is connected; the
    // framework hears of the resources only then.
    for (const char* built : {"nQVVOR3R100::createMappedIO", "tDigitalInputFilterLineTemplate::createResource",
                              "tTriggerFilterLineTemplate::createResource", "nQVQEN100::constructImmedDigResource",
                              "iPlatformDevice::acquireBusDevice"}) {
        // The final occurrence of each building call is checked, so every call of that kind came
        // before the interrupt was registered.
        EXPECT_LT(indexOf(start, built, true), attach) << built;
    }
    // Here the first occurrence is checked, so no resource reached the framework before the
    // interrupt was attached.
    EXPECT_GT(indexOf(start, "iResourceManager::registerResource"), attach);
    EXPECT_LT(indexOf(start, "tDigitalInputFilterLineTemplate::createResource"),
              indexOf(start, "nQVQEN100::constructImmedDigResource"));
    // The last immediate-digital construction comes before the first mapped-IO creation.
    EXPECT_LT(indexOf(start, "nQVQEN100::constructImmedDigResource", true), indexOf(start, "nQVVOR3R100::createMappedIO"));

    nStandIn::startRecording();
    unit.destroy();
    nStandIn::stopRecording();
    std::vector<std::string> stop = nStandIn::recordedNames();
    const std::size_t detach = indexOf(stop, "iBusDevice::unregisterInterrupt");
    ASSERT_LT(detach, stop.size());
    // Resources are withdrawn from the framework before the interrupt is detached. The mapped
    // windows and filter lines are destroyed only after it.
    EXPECT_LT(indexOf(stop, "iResourceManager::unregisterAll"), detach);
    EXPECT_LT(detach, indexOf(stop, "nQVVOR3R100::destroyMappedIO"));
    EXPECT_LT(detach, indexOf(stop, "tDigitalInputFilterLineTemplate::destroyResource"));
    // The status-push memory (the last page lists taken back) is freed only
    // after the device, whose controllers push into it, is gone with its window.
    const std::size_t lastPageList = indexOf(stop, "nQVRSK220_tPageList_destroy", true);
    ASSERT_LT(lastPageList, stop.size());
    // The unmapping must come before the final page-list destroy.
    EXPECT_LT(indexOf(stop, "iBusDevice::unmapRegisterWindow"), lastPageList);
    // Mapped windows go before the filter lines, the digital-input lines before the trigger lines.
    EXPECT_LT(indexOf(stop, "nQVVOR3R100::destroyMappedIO", true), indexOf(stop, "tDigitalInputFilterLineTemplate::destroyResource"));
    EXPECT_LT(indexOf(stop, "tDigitalInputFilterLineTemplate::destroyResource", true),
              indexOf(stop, "tTriggerFilterLineTemplate::destroyResource"));
}

TEST_F(KivDriverBringUp, SelfTestPassesOnASoundBoardAndFindsAStuckBitOnEitherController)
{
    // The stuck bit is placed on each controller in turn, each time on a freshly started board.
    for (unsigned controller : {0u, 1u}) {
        SCOPED_TRACE(controller);
        tBoardUnderTest unit(kDevice, tSimulatedBoard::tVariant::pcie8823);
        tStatus2 status;
        ASSERT_NE(unit.create(status), nullptr);
        unit.driver->control(kStart, nullptr, nullptr, &status);
        ASSERT_EQ(status.code, 0);
        unit.driver->control(kSelfTest, nullptr, nullptr, &status);
        EXPECT_EQ(status.code, 0);
        for (unsigned c : {0u, 1u}) {
            // After a sound self-test, offset 0x04 of both controllers reads 0x7FFFFFFF.
            EXPECT_EQ(unit.board.readView(tSimulatedBoard::controllerBase(c) + 0x04, 32), 0x7FFFFFFFu);
        }

        // Bit 7 stuck at 0 on one controller.
        unit.board.onRead(tSimulatedBoard::controllerBase(controller) + 0x04,
                          [](tSimulatedBoard& board, uint64_t offset, unsigned width) {
                              // Every read of offset 0x04 on this controller has bit 7 cleared.
                              // The sound value 0x7FFFFFFF would read as 0x7FFFFF7F.
                              return board.readView(offset, width) & ~0x80u;
                          });
        tStatus2 stuck;
        unit.driver->control(kSelfTest, nullptr, nullptr, &stuck);
        // The self-test reports -200020 whichever controller carries the fault.
        EXPECT_EQ(stuck.code, -200020);
    }
}

TEST_F(KivDriverBringUp, SelfTestBeforeStartIsRefused)
{
    tBoardUnderTest unit(kDevice, tSimulatedBoard::tVariant::pcie8823);
    tStatus2 status;
    ASSERT_NE(unit.create(status), nullptr);
    unit.driver->control(kSelfTest, nullptr, nullptr, &status);
    // A self-test on a driver that was created but never started is refused with -50150.
    EXPECT_EQ(status.code, -50150);
}

TEST_F(KivDriverBringUp, TwoBoardsSideBySideWorkIndependently)
{
    const auto held = nStandIn::heldCounts();
    {
        tBoardUnderTest pcie(kDevice, tSimulatedBoard::tVariant::pcie8823);
        tBoardUnderTest pxie(kSecondDevice, tSimulatedBoard::tVariant::pxie8823);
        tStatus2 status;
        ASSERT_NE(pcie.create(status), nullptr);
        ASSERT_NE(pxie.create(status), nullptr);
        pcie.driver->control(kStart, nullptr, nullptr, &status);
        pxie.driver->control(kStart, nullptr, nullptr, &status);
        ASSERT_EQ(status.code, 0);
        // The two units have different GUIDs (device 5 and device 6), so each one's primitive is
        // filed separately.
        EXPECT_NE(nStandIn::registeredResource(pcie.guid, "ImmedDigPrim", 0),
                  nStandIn::registeredResource(pxie.guid, "ImmedDigPrim", 0));

        // A stuck bit on one board leaves the other's self-test sound.
        pxie.board.onRead(tSimulatedBoard::controllerBase(1) + 0x04,
                          [](tSimulatedBoard& board, uint64_t offset, unsigned width) {
                              // On the second board's controller 1, bit 0 is forced to 1 on every
                              // read of offset 0x04. The first board's reads are untouched.
                              return board.readView(offset, width) | 0x1u;
                          });
        tStatus2 sound;
        pcie.driver->control(kSelfTest, nullptr, nullptr, &sound);
        EXPECT_EQ(sound.code, 0);
        tStatus2 broken;
        pxie.driver->control(kSelfTest, nullptr, nullptr, &broken);
        EXPECT_EQ(broken.code, -200020);

        // One board stopped; the other still up.
        pcie.destroy();
        // After one board is destroyed, only its resources are gone. The other board's filed
        // primitive remains.
        EXPECT_EQ(nStandIn::registeredResource(pcie.guid, "ImmedDigPrim", 0), nullptr);
        EXPECT_NE(nStandIn::registeredResource(pxie.guid, "ImmedDigPrim", 0), nullptr);
        tStatus2 still;
        // Action 5 succeeds only on a started driver, as the control tests show, so this confirms
        // that the remaining board is still started.
        pxie.driver->control(5, nullptr, nullptr, &still);
        EXPECT_EQ(still.code, 0);
    }
    EXPECT_EQ(nStandIn::heldCounts(), held);
}

TEST_F(KivDriverBringUp, ManyStartStopCyclesHoldNothingMore)
{
    tBoardUnderTest unit(kDevice, tSimulatedBoard::tVariant::pcie8823);
    tStatus2 status;
    ASSERT_NE(unit.create(status), nullptr);
    // Counted from a stopped driver that has run once.
    unit.driver->control(kStart, nullptr, nullptr, &status);
    // The snapshot is taken while the driver is suspended. The checks at 99, 199 and so on also
    // run right after a suspend, so they compare like with like.
    unit.driver->control(2, nullptr, nullptr, &status);
    const auto held = nStandIn::heldCounts();
    const std::size_t filed = nStandIn::registeredResourceCount();
    // Each start reads the EEPROM some 2,300 times: the chip's memory stays put.
    const std::size_t chipBytes = unit.chip.heldBytes();
    unit.driver->control(3, nullptr, nullptr, &status);
    // Suspend unregisters and stops; resume starts and registers again;
    // every hundredth cycle a reset (stop, then start) as well.
    for (int cycle = 0; cycle < 1000 && status.isNotFatal(); ++cycle) {
        // A reset is added at cycles 50, 150, 250 and so on. This is away from the check cycles
        // 99, 199 and so on, and suspend and resume still follow it.
        if (cycle % 100 == 50) unit.driver->control(1, nullptr, nullptr, &status);
        unit.driver->control(2, nullptr, nullptr, &status);
        if (cycle % 100 == 99) {
            EXPECT_EQ(nStandIn::heldCounts(), held) << cycle;
            EXPECT_EQ(nStandIn::registeredResourceCount(), filed) << cycle;
            EXPECT_EQ(unit.chip.heldBytes(), chipBytes) << cycle;
        }
        unit.driver->control(3, nullptr, nullptr, &status);
    }
    EXPECT_EQ(status.code, 0);
}

// This test loads and unloads the module in every cycle, and its warm-up runs in its own module
// scope. The class-name count must therefore come back after each unload.
TEST(KivDriverLifetime, LoadCreateStartStopDeleteUnloadCyclesHoldNothing)
{
    nStandIn::resetAll();
    {
        tLoadedModule module;
        warmUp();
    }
    const auto held = nStandIn::heldCounts();
    const std::size_t classes = nStandIn::registeredClassNames().size();
    for (int cycle = 0; cycle < 100; ++cycle) {
        tLoadedModule module;
        ASSERT_EQ(module.loadResult, 0);
        tBoardUnderTest unit(kDevice, tSimulatedBoard::tVariant::pxie8823);
        tStatus2 status;
        ASSERT_NE(unit.create(status), nullptr);
        unit.driver->control(kStart, nullptr, nullptr, &status);
        ASSERT_EQ(status.code, 0) << cycle;
        unit.driver->control(2, nullptr, nullptr, &status);
        unit.driver->control(3, nullptr, nullptr, &status);
        ASSERT_EQ(status.code, 0) << cycle;
    }
    EXPECT_EQ(nStandIn::heldCounts(), held);
    EXPECT_EQ(nStandIn::registeredClassNames().size(), classes);
    // With every unit gone and every module unloaded, nothing may remain filed.
    EXPECT_EQ(nStandIn::registeredResourceCount(), 0u);
}

// Every allocation, lock creation and platform call of a start failed in
// turn: the start reports the failure, and the driver still stops and goes
// away leaving nothing held and nothing filed.
TEST_F(KivDriverBringUp, EveryFailureOfTheStartIsReportedAndLeavesNothingBehind)
{
    using nStandIn::tFailKind;
    const auto held = nStandIn::heldCounts();
    const std::size_t filed = nStandIn::registeredResourceCount();
    // absorbed counts, for each failure kind, how many injected failures left the start's status
    // non-fatal.
    unsigned absorbed[static_cast<unsigned>(tFailKind::count_)] = {};
    for (unsigned k = 0; k < static_cast<unsigned>(tFailKind::count_); ++k) {
        const auto kind = static_cast<tFailKind>(k);
        unsigned calls = 0;
        {
            tBoardUnderTest unit(kDevice, tSimulatedBoard::tVariant::pcie8823);
            tStatus2 status;
            ASSERT_NE(unit.create(status), nullptr);
            nStandIn::clearCallCounts();
            unit.driver->control(kStart, nullptr, nullptr, &status);
            // A clean start counts how many calls of this kind it makes. That count sets the range
            // of nth to fail below.
            calls = nStandIn::callCount(kind);
            ASSERT_EQ(status.code, 0);
        }
        for (unsigned nth = 1; nth <= calls; ++nth) {
            {
                tBoardUnderTest unit(kDevice, tSimulatedBoard::tVariant::pcie8823);
                tStatus2 status;
                ASSERT_NE(unit.create(status), nullptr);
                {
                    // The nth call of this kind fails only while this object is in scope. The
                    // suspend and resume that follow therefore run without injected failures.
                    nStandIn::tFailureSpan fail(kind, nth);
                    unit.driver->control(kStart, nullptr, nullptr, &status);
                }
                // A few creations are allowed to fail quietly (a register
                // map's group lock); every other failure ends the start.
                if (status.isNotFatal()) ++absorbed[k];
                // Stoppable: suspend runs unregister and stop.
                tStatus2 suspend;
                unit.driver->control(2, nullptr, nullptr, &suspend);
                // After any failed start, a suspend must leave no device behind.
                EXPECT_EQ(unit.driver->getDevice(), nullptr);
                tStatus2 resume;
                unit.driver->control(3, nullptr, nullptr, &resume);
            }
            // Held counts and the filed count must be back to the snapshot after every injected
            // failure, one by one.
            EXPECT_EQ(nStandIn::heldCounts(), held) << "kind " << k << " call " << nth;
            EXPECT_EQ(nStandIn::registeredResourceCount(), filed) << "kind " << k << " call " << nth;
        }
    }
    // Allocations, spin locks, mutexes, page lists and mappings always end the start.
    for (tFailKind kind : {tFailKind::kernelMalloc, tFailKind::platformAllocation, tFailKind::spinLock,
                           tFailKind::kernelMutex, tFailKind::pageList, tFailKind::busDevice,
                           tFailKind::registerMapping, tFailKind::interruptRegistration}) {
        // These kinds must never be absorbed: each of their failures has to end the start with a
        // fatal status.
        EXPECT_EQ(absorbed[static_cast<unsigned>(kind)], 0u) << static_cast<unsigned>(kind);
    }
}

} // namespace
