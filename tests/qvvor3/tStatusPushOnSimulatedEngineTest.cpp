// The status-push memory manager driving the engine model through the kernel
// layer's register window: a group enabled, register values changed, and the
// snapshot read back equal; a torn copy refused until a whole one arrives; a
// group whose busy bit never clears.

#include "qvvor3/tStatusPushMemoryManager.h"

#include "nQVRSK/registerWindow.h"
#include "platform/tStandInFixture.h"
#include "platformLayer/timeServices.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "tStatusPushEngineModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;

namespace {

// One controller's register space: the engine's registers go to the engine
// model, every other register is a plain value the test sets.
class tControllerWindow final : public nStandIn::iRegisterWindowDevice {
public:
    // The space covers every offset these tests use, up to the access-table entries at 0x24C0 and
    // beyond.
    static constexpr uint64_t kSize = 0x3000;

    // memory_ provides a kSize-byte block whose address serves as the window base, and its
    // uint64_t elements keep that block 8-byte aligned. The first lambda lets the engine model
    // read the values it pushes from registers.
    tControllerWindow()
        : memory_(kSize / 8, 0),
          engine([this](uint32_t offset, unsigned) { return registers[offset]; },
                 [](uint64_t address, uint32_t value) {
                     // The stand-in's bus address of host memory is its kernel address.
                     std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
                 })
    {
        // Registration happens after engine is built, so any access routed to readRegister or
        // writeRegister finds the model ready. The destructor unregisters the same base.
        nStandIn::registerWindow(memory_.data(), kSize, this);
    }
    ~tControllerWindow() override { nStandIn::unregisterWindow(memory_.data()); }

    uint64_t base() const { return reinterpret_cast<uint64_t>(memory_.data()); }

    uint32_t readRegister(uint64_t offset, unsigned widthBits) override
    {
        const auto at = static_cast<uint32_t>(offset);
        // Offsets the engine model handles go to it. All others read from registers, where
        // operator[] makes an unset offset read 0.
        return nSim::tStatusPushEngineModel::handles(at) ? engine.readRegister(at, widthBits) : registers[at];
    }
    void writeRegister(uint64_t offset, unsigned widthBits, uint32_t value) override
    {
        const auto at = static_cast<uint32_t>(offset);
        // Writes to registers the engine does not handle are dropped, so registers changes only
        // when a test sets it.
        if (nSim::tStatusPushEngineModel::handles(at)) engine.writeRegister(at, widthBits, value);
    }

    std::map<uint32_t, uint32_t> registers;

private:
    std::vector<uint64_t> memory_;

public:
    // Declared after registers and memory_, matching the initializer list. The engine's reader
    // lambda captures this but touches registers only when called.
    nSim::tStatusPushEngineModel engine;
};

class StatusPushOnSimulatedEngine : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        // These are the three registers that group 6 lists below, and the first pushed copy
        // carries these values.
        window.registers = {{0x544, 0x00FF00FF}, {0x548, 0x0005}, {0x540, 0x0}};
        // The accessor addresses the window's base, so its register accesses reach readRegister
        // and writeRegister above.
        accessor = std::make_unique<tHollinVOR3BusAccessor>(window.base(), tControllerWindow::kSize, 0x2200, status);
        map = std::make_unique<tVorEndpointRegMap>(accessor.get(), &status);
        // Passing false makes the geometry come from the capabilities register, which the engine
        // model answers.
        manager = std::make_unique<tStatusPushMemoryManager>(false, map.get(), status);
        memory.allocate(manager->getSize(), false, status, 0);
        manager->setMemory(&memory, status);
        manager->addEntry(6, 3, 0x544, status);
        manager->addEntry(6, 2, 0x548, status);
        manager->addEntry(6, 3, 0x540, status);
        manager->addEntry(6, 0, 0, status);
        // Zeroing the frame before any enable means a whole copy in a snapshot can only have come
        // from the engine.
        manager->fillGroup(6, 0, status);
        ASSERT_EQ(status.code, 0);
    }
    void TearDown() override
    {
        // The manager goes first because its destructor may write the engine register through map
        // and accessor. Resetting all three here runs that while the window is still registered,
        // since the window is destroyed only after TearDown.
        manager.reset();
        map.reset();
        accessor.reset();
        nStandIn::useRealClock();
        tStandInFixture::TearDown();
    }

    // A three-entry frame is six words: header, one word, three register values, trailer. Words
    // past the sixth are not returned.
    std::vector<uint32_t> snapshot(bool expectConsistent = true)
    {
        uint32_t words[16] = {};
        EXPECT_EQ(manager->readSnapshot(6, words, status), expectConsistent);
        return std::vector<uint32_t>(words, words + 6);
    }

    tStatus2 status;
    tControllerWindow window;
    std::unique_ptr<tHollinVOR3BusAccessor> accessor;
    std::unique_ptr<tVorEndpointRegMap> map;
    std::unique_ptr<tStatusPushMemoryManager> manager;
    tVOR3PageList memory;
};

TEST_F(StatusPushOnSimulatedEngine, EnabledGroupPushesTheRegistersItLists)
{
    EXPECT_EQ(manager->getSize(), 704u);   // read from the engine
    EXPECT_EQ(window.engine.tableAddress(), memory.getPhysicalAddress(0).address);
    manager->enableGroup(6, status);
    ASSERT_EQ(status.code, 0);
    EXPECT_TRUE(window.engine.isOn());
    EXPECT_TRUE(window.engine.isStarted(6));
    // Enabling starts group 6, and the model pushes the first copy, numbered 1 in both header and
    // trailer.
    EXPECT_EQ(snapshot(), (std::vector<uint32_t>{1, 0, 0x00FF00FF, 0x0005, 0x0, 1}));

    window.registers[0x544] = 0x0F0F0F0F;
    window.registers[0x540] = 0x1;
    window.engine.push();
    // Register changes appear only after a push; the second copy carries number 2.
    EXPECT_EQ(snapshot(), (std::vector<uint32_t>{2, 0, 0x0F0F0F0F, 0x0005, 0x1, 2}));

    manager->disableGroup(6, status);
    EXPECT_FALSE(window.engine.isStarted(6));
    // Group 6 was the only running group, so disabling it also turns the engine off.
    EXPECT_FALSE(window.engine.isOn());
    EXPECT_EQ(status.code, 0);
}

TEST_F(StatusPushOnSimulatedEngine, ATornCopyIsRefusedUntilAWholeOneArrives)
{
    manager->enableGroup(6, status);
    window.registers[0x540] = 0x2;
    window.engine.tearNextCopy(6);
    window.engine.push();
    snapshot(false);
    window.engine.push();
    // The torn push still counted as copy 2. The next whole push is copy 3 and carries 0x540's new
    // value 2.
    EXPECT_EQ(snapshot(), (std::vector<uint32_t>{3, 0, 0x00FF00FF, 0x0005, 0x2, 3}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(StatusPushOnSimulatedEngine, ABusyBitThatNeverClearsTimesOutAndLeavesTheEngineOff)
{
    nStandIn::useTestClock(1000000);
    window.engine.holdBusy(6, true);
    manager->enableGroup(6, status);
    // holdBusy keeps group 6's busy bit set, so the poll times out; the group is never started and
    // the engine goes off again.
    EXPECT_EQ(status.code, -50152);
    EXPECT_FALSE(window.engine.isStarted(6));
    EXPECT_FALSE(window.engine.isOn());

    window.engine.holdBusy(6, false);
    tStatus2 again;
    manager->enableGroup(6, again);
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(window.engine.isStarted(6));
}

} // namespace
