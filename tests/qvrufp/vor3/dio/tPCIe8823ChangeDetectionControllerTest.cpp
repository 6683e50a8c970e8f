// The change-detection controller over two simulated controllers: the push
// group it arms, snapshots turned into the 96-line record, overflow and
// missed copies, torn copies and the wait modes.

#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionController.h"

#include "platform/tStandInFixture.h"
#include "support/tChangeDetectionRig.h"

#include <gtest/gtest.h>

using nQVMERLP100::tPCIe8823ChangeDetectionController;
using nQVTRAW100::tStatus2;

namespace {

class ChangeDetectionController : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        board = std::make_unique<nTestRig::tChangeDetectionBoard>(status);
        ASSERT_EQ(status.code, 0);
        controller = board->primitive->controller();
    }
    void TearDown() override
    {
        board.reset();
        tStandInFixture::TearDown();
    }
    // Rising edges on every port line of both controllers.
    void enableRisingEdges()
    {
        board->chip0.helper->setChangeIrqEdges(0xFFFFFFFF, 0, 0xFFFF, 0, status);
        board->chip1.helper->setChangeIrqEdges(0xFFFFFFFF, 0, 0xFFFF, 0, status);
    }

    tStatus2 status;
    std::unique_ptr<nTestRig::tChangeDetectionBoard> board;
    tPCIe8823ChangeDetectionController* controller = nullptr;
};

TEST_F(ChangeDetectionController, ResetArmsGroupSixOnBothWithTheThreeRegisters)
{
    controller->reset(status);
    ASSERT_EQ(status.code, 0);
    for (unsigned chip = 0; chip < 2; ++chip) {
        auto& engine = board->chip(chip).engine;
        EXPECT_TRUE(engine.isStarted(6));
        // Group 6 of 8 entries: slots 48-51; size code in bits 30-31.
        EXPECT_EQ(engine.accessEntry(48), (3u << 30) | 0x544);
        EXPECT_EQ(engine.accessEntry(49), (2u << 30) | 0x548);
        EXPECT_EQ(engine.accessEntry(50), (3u << 30) | 0x540);
        EXPECT_EQ(engine.accessEntry(51), 0u);
    }
    controller->stop(status);
    EXPECT_FALSE(board->chip0.engine.isStarted(6));
    EXPECT_FALSE(board->chip1.engine.isStarted(6));
}

TEST_F(ChangeDetectionController, NewSnapshotsGiveLatchedValuesOldOnesLiveValues)
{
    controller->reset(status);
    enableRisingEdges();
    board->chip0.setLines(0x04030201, 0x0605);
    board->chip1.setLines(0x0C0B0A09, 0x0807);
    uint32_t snap0[6], snap1[6];
    ASSERT_TRUE(controller->readSnapshots(snap0, snap1, 0xFFFFFFFF, status));
    uint8_t record[12] = {};
    controller->buildPortSample(snap0, snap1, record, status);
    ASSERT_EQ(status.code, 0);
    const uint8_t expected[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(0, std::memcmp(record, expected, 12));
    // An event of each controller in one sample: the other sample is lost.
    EXPECT_TRUE(controller->clearOverflow());

    // No header changed: the lines as they are now, no flag touched. A
    // falling edge is not enabled, so the latched copy stays old.
    EXPECT_FALSE(board->chip0.setLines(0x00000001, 0x0004));
    EXPECT_FALSE(board->chip1.setLines(0x00000008, 0x0004));
    ASSERT_TRUE(controller->readSnapshots(snap0, snap1, 0xFFFFFFFF, status));
    controller->buildPortSample(snap0, snap1, record, status);
    const uint8_t live[12] = {0x01, 0, 0, 0, 0x04, 0, 0x04, 0, 0x08, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(record, live, 12));
    EXPECT_FALSE(controller->clearOverflow());
}

TEST_F(ChangeDetectionController, OverflowAndMissedCopiesAreBothReported)
{
    controller->reset(status);
    enableRisingEdges();
    uint32_t snap0[6], snap1[6];
    uint8_t record[12];
    // Two events before any acknowledge: the second sets the overflow bit.
    board->chip0.togglePortLine(0);
    board->chip0.togglePortLine(1);
    ASSERT_TRUE(controller->readSnapshots(snap0, snap1, 0xFFFFFFFF, status));
    EXPECT_EQ(snap0[0], 3u);   // the start copy was 1
    controller->buildPortSample(snap0, snap1, record, status);
    // Header 3 after 1 is a missed copy as well; the overflow is cleared on the board.
    EXPECT_EQ(board->chip0.writesTo(0x554), (std::vector<std::pair<uint32_t, uint32_t>>{{0x554, 2}}));
    EXPECT_TRUE(controller->clearOverflow());
    EXPECT_FALSE(controller->clearOverflow());

    // A jump alone (copies the controller never saw) is reported too.
    board->chip1.pushAgain();
    board->chip1.pushAgain();
    ASSERT_TRUE(controller->readSnapshots(snap0, snap1, 0xFFFFFFFF, status));
    EXPECT_EQ(snap1[0], 3u);
    controller->buildPortSample(snap0, snap1, record, status);
    EXPECT_TRUE(controller->clearOverflow());
    EXPECT_EQ(status.code, 0);
}

TEST_F(ChangeDetectionController, HeaderZeroAfter255IsConsecutive)
{
    controller->reset(status);
    uint32_t snap0[6], snap1[6];
    uint8_t record[12];
    // The start copy was 1: 255 more end at 0.
    for (unsigned push = 1; push <= 255; ++push) {
        board->chip0.pushAgain();
        ASSERT_TRUE(controller->readSnapshots(snap0, snap1, 0xFFFFFFFF, status));
        controller->buildPortSample(snap0, snap1, record, status);
    }
    EXPECT_EQ(snap0[0], 0u);
    EXPECT_FALSE(controller->clearOverflow());
}

TEST_F(ChangeDetectionController, ATornCopyIsNeverTakenAndAStuckOneEnds)
{
    controller->reset(status);
    enableRisingEdges();
    board->chip0.withLock([&] { board->chip0.engine.tearNextCopy(6); });
    board->chip0.togglePortLine(3);
    uint32_t snap0[6] = {7, 7, 7, 7, 7, 7};
    tStatus2 local;
    // The engine never completes the copy: bounded, reported, buffer untouched.
    EXPECT_EQ(controller->readSnapshot(board->chip0.manager.get(), snap0, nullptr, local), 0xFFFFFFFFu);
    EXPECT_EQ(local.code, nQVTRAW100::kHardwareTimeout);
    EXPECT_EQ(snap0[0], 7u);
}

TEST_F(ChangeDetectionController, WaitModesAndTheirEnds)
{
    controller->reset(status);
    uint32_t snap0[6], snap1[6];
    controller->setWaitMode(4);
    EXPECT_FALSE(controller->wait(snap0, snap1, 0xFFFFFFFF, status));
    EXPECT_EQ(status.code, nQVTRAW100::kBadArgument);

    for (uint32_t mode : {1u, 2u, 3u}) {
        SCOPED_TRACE(mode);
        tStatus2 local;
        controller->setWaitMode(mode);
        EXPECT_FALSE(controller->wait(snap0, snap1, 5, local));
        EXPECT_EQ(local.code, nQVTRAW100::kTimedWaitTimeout);
        board->chip1.pushAgain();
        tStatus2 fresh;
        EXPECT_TRUE(controller->wait(snap0, snap1, 0xFFFFFFFF, fresh));
        uint8_t record[12];
        controller->buildPortSample(snap0, snap1, record, fresh);
        EXPECT_EQ(fresh.code, 0);
    }
    controller->abort();
    uint8_t record[12];
    tStatus2 local;
    EXPECT_FALSE(controller->readSample(record, 0xFFFFFFFF, local));
    EXPECT_EQ(local.code, 0);
}

} // namespace
