// The trigger-block maps of both controllers over the simulated board: at the
// two offsets that carry a write-only and a read-only register, what the map
// writes never shows in what it reads.

#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "qvvor3/tTriggers.h"

#include "platform/tStandInFixture.h"
#include "support/simulatedBlockAccessor.h"
#include "tControllerModel.h"
#include "tSimulatedBoard.h"
#include "tTriggersModel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;
using nSim::tSimulatedBoard;
using nSim::tTriggersModel;

namespace {

constexpr uint64_t kBlockSize = 0x107;
constexpr uint32_t kFlushOffset = 0xDC;

class TriggersOnSimulatedBoard : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        for (unsigned c = 0; c < 2; ++c) {
            // The trigger block lies at offset 0 of each controller.
            accessor_[c] = nTestSupport::simulatedBlockAccessor(board_, c, 0, kBlockSize, kFlushOffset, status_);
            map_[c] = std::make_unique<tTriggers>(accessor_[c].get(), &status_);
        }
        ASSERT_EQ(status_.code, 0);
    }

    tSimulatedBoard board_;
    tStatus2 status_;
    std::unique_ptr<tHollinVOR3BusAccessor> accessor_[2];
    std::unique_ptr<tTriggers> map_[2];
};

TEST_F(TriggersOnSimulatedBoard, EveryBoardHasTheModel)
{
    EXPECT_EQ(tTriggersModel::windowOffset(1, 0xE0), 0x400E0u);
}

TEST_F(TriggersOnSimulatedBoard, WritingTheFunctionLineOutputLeavesTheInputAlone)
{
    board_.controller(0).lines().forceFunctionLines(0x00A5);   // first controller's function-line inputs
    board_.controller(1).lines().forceFunctionLines(0x5A00);   // second controller's

    for (unsigned c = 0; c < 2; ++c) {
        auto& out = map_[c]->reg<tTriggers::tKOL_DO_Register>();
        out.setRegister(c == 0 ? 0x1234 : 0xBEEF, &status_);
        out.flush(&status_, false);
        map_[c]->getBusAccessor()->flush(&status_);
    }

    EXPECT_EQ(board_.writeView(0x200E0, 16), 0x1234u);
    EXPECT_EQ(board_.writeView(0x400E0, 16), 0xBEEFu);
    auto& in0 = map_[0]->reg<tTriggers::tKOL_DI_Register>();
    auto& in1 = map_[1]->reg<tTriggers::tKOL_DI_Register>();
    in0.refresh(&status_);
    in1.refresh(&status_);
    EXPECT_EQ(in0.getRegister(), 0x00A5);
    EXPECT_EQ(in1.getRegister(), 0x5A00);
    EXPECT_EQ(in0.readField(1, &status_), 1u);
    EXPECT_EQ(in0.readField(2, &status_), 0u);
    EXPECT_EQ(status_.code, 0);
}

TEST_F(TriggersOnSimulatedBoard, WritingThePllControlLeavesThePllStatusAlone)
{
    board_.setReadView(0x200DC, 16, 0x0002);
    auto& control = map_[0]->reg<tTriggers::tPLL_Control_Register>();
    control.writeField(0, 0xFFFFFFFF, &status_, false);
    map_[0]->getBusAccessor()->flush(&status_);   // the posting read is at 0xDC too

    EXPECT_EQ(board_.writeView(0x200DC, 32), 0xFFFFFFFFu);
    EXPECT_EQ(map_[0]->reg<tTriggers::tPLL_Status_Register>().readField(0, &status_), 0x0002u);
    EXPECT_EQ(board_.readView(0x200DC, 16), 0x0002u);
    EXPECT_EQ(status_.code, 0);
}

TEST_F(TriggersOnSimulatedBoard, OtherTriggerRegistersKeepThePlainBehaviour)
{
    // Write-only registers without a read partner are not the model's: the
    // board stores what was written, as it does for any plain offset.
    map_[1]->element<tTriggers::tKOL_OutputSelectRegister_t>(15).writeField(1, 0x10, &status_, false);
    map_[1]->reg<tTriggers::tKOL_WDT_SafeStateRegister>().writeField(1, 0xF00F, &status_, false);
    EXPECT_EQ(board_.writeView(0x400C9, 8), 0x10u);
    EXPECT_EQ(board_.readView(0x400C9, 8), 0x10u);
    EXPECT_EQ(board_.readView(0x400E2, 16), 0xF00Fu);
    EXPECT_FALSE(board_.wasWritten(0x200C9));
    EXPECT_EQ(status_.code, 0);
}

} // namespace
