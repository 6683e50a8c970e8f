// The status-push memory manager of the bus object driving the endpoint's
// engine on the whole simulated board: a group of digital-input registers
// enabled, their values changed on the board, and the snapshot read back
// equal, for either controller; a torn copy refused until a whole one
// arrives.

#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "qvvor3/tVOR3PageList.h"
#include "standIn/callLog.h"
#include "tControllerModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using nQVTRAW100::tStatus2;
using nQVVOR3100::tHollinVOR3Bus;

// The parameter picks controller 0 or 1 on the board.
class StatusPushOnSimulatedBoard : public testing::TestWithParam<uint8_t> {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        // The chip descriptors are appended from the fixed table before the bus is built over
        // them.
        for (unsigned c = 0; c < nQVMERLR100::kKivChipCount; ++c) chips.append(nQVMERLR100::kKivChipDescriptors[c], status);
        bus.reset(new (nQVMIRLS100::kAllocDefault) tHollinVOR3Bus(0, &board.deviceNode(), &chips, guid, status));
        ASSERT_EQ(status.code, 0);
        manager = bus->getStatusPushMemoryManager(GetParam(), status);
        ASSERT_NE(manager, nullptr);
        // Memory is sized by the manager and handed to it before any entry is added.
        memory.allocate(manager->getSize(), false, status, 0);
        manager->setMemory(&memory, status);
        // Change-detection lines and status of the digital-input block.
        manager->addEntry(6, 3, 0x544, status);
        // 0x548 is the 16-bit entry, whose copy keeps only the low half.
        manager->addEntry(6, 2, 0x548, status);
        manager->addEntry(6, 3, 0x540, status);
        manager->addEntry(6, 0, 0, status);
        manager->fillGroup(6, 0, status);
        ASSERT_EQ(status.code, 0);
    }
    void TearDown() override
    {
        // A fresh status, so freeing does not depend on what the test left in status.
        tStatus2 scratch;
        memory.free(scratch);
        bus.reset();
        nStandIn::resetAll();
    }

    nSim::tControllerModel& controller() { return board.controller(GetParam()); }
    void setRegister(uint32_t offset, uint32_t value)
    {
        // Offsets are relative to the chosen controller's base.
        board.setReadView(controller().base() + offset, 32, value);
    }
    std::vector<uint32_t> snapshot(bool expectWhole = true)
    {
        uint32_t words[16] = {};
        // readSnapshot returns false for a torn copy. Words are read into a 16-word buffer, and
        // the first six are returned.
        EXPECT_EQ(manager->readSnapshot(6, words, status), expectWhole);
        // Words 2-4 hold 0x544, 0x548 and 0x540 in the order they were added. Words 0 and 5 both
        // carry the copy count: 1 after enabling and 2 after one push.
        return std::vector<uint32_t>(words, words + 6);
    }

    tStatus2 status;
    nSim::tSimulatedBoard board;
    tHollinVOR3Bus::tChipDescriptors chips;
    nQVVNT100::tGUID guid{0x88230000C4C40001ull, 1};
    std::unique_ptr<tHollinVOR3Bus> bus;
    nQVVOR3100::tStatusPushMemoryManager* manager = nullptr;
    nQVVOR3100::tVOR3PageList memory;
};

TEST_P(StatusPushOnSimulatedBoard, AnEnabledGroupCopiesTheBoardsRegistersIntoTheTable)
{
    setRegister(0x544, 0x00FF00FF);
    setRegister(0x548, 0x12345);
    setRegister(0x540, 0x0);
    manager->enableGroup(6, status);
    ASSERT_EQ(status.code, 0);
    EXPECT_TRUE(controller().endpoint().statusPushOn());
    // Group 6 is bit 6 of the started mask, and the other controller starts nothing.
    EXPECT_EQ(controller().endpoint().startedGroups(), 1u << 6);
    EXPECT_EQ(board.controller(1 - GetParam()).endpoint().startedGroups(), 0u);
    // The 16-bit entry copies the low half only.
    EXPECT_EQ(snapshot(), (std::vector<uint32_t>{1, 0, 0x00FF00FF, 0x2345, 0x0, 1}));

    setRegister(0x544, 0x0F0F0F0F);
    setRegister(0x540, 0x1);
    // Each push copies the current registers, so the count at both ends steps to 2.
    controller().endpoint().pushStatus();
    EXPECT_EQ(snapshot(), (std::vector<uint32_t>{2, 0, 0x0F0F0F0F, 0x2345, 0x1, 2}));

    manager->disableGroup(6, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(controller().endpoint().startedGroups(), 0u);
    EXPECT_FALSE(controller().endpoint().statusPushOn());
    controller().endpoint().pushStatus();   // stopped: nothing more is copied
    // The engine is read under the board's mutex. Two copies means the push after disabling copied
    // nothing.
    std::lock_guard<std::recursive_mutex> guard(board.mutex());
    EXPECT_EQ(controller().endpoint().statusPushEngine().copies(6), 2u);
}

TEST_P(StatusPushOnSimulatedBoard, ATornCopyIsRefusedUntilAWholeOneArrives)
{
    manager->enableGroup(6, status);
    setRegister(0x540, 0x2);
    {
        std::lock_guard<std::recursive_mutex> guard(board.mutex());
        // The next copy of group 6 arrives torn.
        controller().endpoint().statusPushEngine().tearNextCopy(6);
    }
    controller().endpoint().pushStatus();
    // Copy 2 is torn and refused. The next push brings a whole copy 3, with 0x540 at 0x2.
    snapshot(false);
    controller().endpoint().pushStatus();
    EXPECT_EQ(snapshot(), (std::vector<uint32_t>{3, 0, 0x0, 0x0, 0x2, 3}));
    EXPECT_EQ(status.code, 0);
}

INSTANTIATE_TEST_SUITE_P(EitherController, StatusPushOnSimulatedBoard, testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const testing::TestParamInfo<uint8_t>& info) {
                             // Names the cases Controller0 and Controller1.
                             return "Controller" + std::to_string(info.param);
                         });

} // namespace
