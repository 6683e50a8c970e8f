// The digital-input helper: each call's exact bus accesses (the register
// write only when something changed or it was still dirty, then the block's
// posting read), the masking of its arguments, and a failed status that
// makes no access at all.

#include "qvvor3/tVOR3DIHelper.h"

#include "standIn/callLog.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using T = tDITable;

class DIHelper : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        bus.clear();
    }

    uint32_t triggerSelect() { return map.reg<T::tDI_Trigger_Select_Register>().getRegister(); }

    // The block's posting read is at block offset 0x4.
    tRecordingBusAccessor bus{0x04};
    tStatus2 status;
    tDI map{&bus, &status};
    tVOR3DIHelper helper{&map, {&map.timer(), 0, 0}};
};

TEST_F(DIHelper, ChangeDetectModeWritesOnceThenOnlyPosts)
{
    helper.setChangeDetectSP(3, 3, status);
    // A = 3 fills bits 2-3 and B = 3 fills bits 0-1, so 0xF. The repeat changes nothing and the
    // register is clean, so only the posting read goes out.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x28, 0x0000000F), postingRead(0x04)}));
    bus.clear();
    helper.setChangeDetectSP(3, 3, status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{postingRead(0x04)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(DIHelper, ChangeDetectModeTakesAIntoBits2To3AndBIntoBits0To1)
{
    // 6 masks to 2, which becomes 0x8 at bits 2-3, and 5 masks to 1 at bits 0-1; together 0x9.
    helper.setChangeDetectSP(0x6, 0x5, status);   // only the low two bits of each count
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x28, 0x00000009), postingRead(0x04)}));
}

TEST_F(DIHelper, ZeroEdgesOnAFreshMapWriteAllThreeRegistersOnce)
{
    // On a fresh map all three edge registers are still dirty, so zeros are written anyway; the
    // second call finds them clean.
    helper.setChangeIrqEdges(0, 0, 0, 0, status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x10, 0), W32(0x14, 0), W32(0x18, 0), postingRead(0x04)}));
    bus.clear();
    helper.setChangeIrqEdges(0, 0, 0, 0, status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{postingRead(0x04)}));
}

TEST_F(DIHelper, EdgeMasksLandPerLine)
{
    // The first two masks go straight to 0x10 and 0x14. The third register gets 0x18000, which
    // holds the third argument's 0x8000 and, at bit 16, the fourth argument's 1.
    helper.setChangeIrqEdges(0x1, 0, 0x8000, 0x1, status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x10, 0x00000001), W32(0x14, 0), W32(0x18, 0x00018000),
                                                       postingRead(0x04)}));
    // Only the changed registers go out the second time.
    bus.clear();
    helper.setChangeIrqEdges(0x1, 0x80000000, 0x8000, 0x1, status);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x14, 0x80000000), postingRead(0x04)}));
}

TEST_F(DIHelper, ModeBitsBecomeTwoAndLeaveTheOthers)
{
    auto& mode = map.reg<T::tDI_Mode_Register>();
    mode.setRegister(0xFFFF3FFF, &status);
    // Bits 14-15 become binary 10: 0x3FFF in the low half turns into 0xBFFF, and every other bit
    // stays set.
    helper.setModeBits14_15(status);
    EXPECT_EQ(mode.getRegister(), 0xFFFFBFFFu);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x04, 0xFFFFBFFF), postingRead(0x04)}));
}

TEST_F(DIHelper, TriggerSelectLanesMaskTheirArguments)
{
    helper.setTriggerSelectA(0x41, 2, 3, status);   // select 1, bit 7 clear, bit 6 set
    EXPECT_EQ(triggerSelect(), 0x00000041u);
    // Lane B: 0x7F masks to 0x3F, flag 1 sets bit 15 and flag 0 leaves bit 14 clear, giving 0xBF
    // in bits 8-15.
    helper.setTriggerSelectB(0x7F, 1, 0, status);
    EXPECT_EQ(triggerSelect(), 0x0000BF41u);
    // Lane C: select 2 with bit 23 from the flag gives 0x82. Lane D: select 0x3F with bit 31 gives
    // 0xBF.
    helper.setTriggerSelectC(0x42, 3, status);
    EXPECT_EQ(triggerSelect(), 0x0082BF41u);
    helper.setTriggerSelectD(0xFF, 1, status);
    EXPECT_EQ(triggerSelect(), 0xBF82BF41u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x0C, 0x00000041), postingRead(0x04),
                                                       W32(0x0C, 0x0000BF41), postingRead(0x04),
                                                       W32(0x0C, 0x0082BF41), postingRead(0x04),
                                                       W32(0x0C, 0xBF82BF41), postingRead(0x04)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(DIHelper, AFailedStatusTouchesNothing)
{
    // Every call below sees the negative code and makes no bus access; the code itself is left at
    // -1.
    status.setCode(-1, "test", "test", 0);
    helper.setChangeDetectSP(3, 3, status);
    helper.setChangeIrqEdges(1, 1, 1, 1, status);
    helper.setModeBits14_15(status);
    helper.setTriggerSelectA(1, 1, 1, status);
    helper.setTriggerSelectB(1, 1, 1, status);
    helper.setTriggerSelectC(1, 1, status);
    helper.setTriggerSelectD(1, 1, status);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(map.reg<T::tDI_ChangeDetectSP_Register>().getRegister(), 0u);
    EXPECT_EQ(map.reg<T::tDI_ChangeIrqRE_Register>().getRegister(), 0u);
    EXPECT_EQ(map.reg<T::tKOL_ChangeIrq_Register>().getRegister(), 0u);
    EXPECT_EQ(map.reg<T::tDI_Mode_Register>().getRegister(), 0u);
    EXPECT_EQ(triggerSelect(), 0u);
    EXPECT_EQ(status.code, -1);
}

} // namespace
