// The digital-output helper: one register write only when something changed
// or it was still dirty, always the posting read, and the masking of each
// lane's arguments (bit 8 follows the truth of its flag, the others bit 0).

#include "qvvor3/tVOR3DOHelper.h"

#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using Accesses = std::vector<tBusAccess>;
using T = tDOTable;

// Offsets inside the digital-output block; posting reads go to offset 0.
constexpr uint64_t kMode = 0x14;
constexpr uint64_t kTriggerSelect = 0x18;
const tBusAccess kPost = postingRead(0x00);

class DOHelper : public ::testing::Test {
protected:
    uint32_t triggerSelect() { return map.reg<T::tDO_Trigger_Select_Register>().getRegister(); }

    tRecordingBusAccessor bus{0x00};
    tStatus2 status;
    tDO map{&bus, &status};
    tVOR3DOHelper helper{&map, {&map.timer(), 0, 0, 0, 0}};
};

TEST_F(DOHelper, LaneAFlagBit8FollowsTruthLaneBFlagBit16TakesBit0)
{
    // Any nonzero third argument sets bit 8, so 2 counts as true here.
    helper.setTriggerSelectA(0, 0, 2, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kTriggerSelect, 0x00000100), kPost}));
    // Lane B's flag is only bit 0 of its third argument: 1 sets bit 16, and 2 clears it again.
    helper.setTriggerSelectB(0, 0, 1, status);
    EXPECT_EQ(triggerSelect(), 0x00010100u);
    helper.setTriggerSelectB(0, 0, 2, status);
    EXPECT_EQ(triggerSelect(), 0x00000100u);
}

TEST_F(DOHelper, SelectsKeepTheirLowSixBits)
{
    helper.setTriggerSelectB(0x41, 3, 0, status);
    EXPECT_EQ(triggerSelect(), 0x00060000u);
    // 0xFF keeps only 0x3F at bits 10-15 (0xFC00). Bit 9 stays clear because 2 has bit 0 clear.
    helper.setTriggerSelectA(0xFF, 2, 0, status);
    EXPECT_EQ(triggerSelect(), 0x0006FC00u);
    helper.setTriggerSelectC(0x7F, 1, status);
    EXPECT_EQ(triggerSelect(), 0xFE06FC00u);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kTriggerSelect, 0x00060000), kPost, W32(kTriggerSelect, 0x0006FC00), kPost,
                                        W32(kTriggerSelect, 0xFE06FC00), kPost}));
}

TEST_F(DOHelper, ModeBitsTakeTheValuesLowTwoBitsAndKeepTheRest)
{
    auto& mode = map.reg<T::tDO_Mode_Register>();
    mode.setRegister(0xFFFF3FFF, &status);
    // 5 masks to 1, so bit 14 is set and bit 15 cleared: 0x3FFF becomes 0x7FFF.
    helper.setModeBits14_15(5, status);
    EXPECT_EQ(mode.getRegister(), 0xFFFF7FFFu);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode, 0xFFFF7FFF), kPost}));
}

TEST_F(DOHelper, ARepeatedCallWritesNothingButStillPosts)
{
    helper.setModeBits14_15(2, status);
    helper.setModeBits14_15(2, status);
    helper.setTriggerSelectC(9, 1, status);
    helper.setTriggerSelectC(9, 1, status);
    // Mode 2 puts bit 15 on (0x8000). Lane C's 9 lands at bits 26-31 (0x24000000) with bit 25 from
    // the flag. Each repeat only posts.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kMode, 0x00008000), kPost, kPost, W32(kTriggerSelect, 0x26000000), kPost,
                                        kPost}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(DOHelper, AFailedStatusTouchesNothing)
{
    status.setCode(-1, "test", "test", 0);
    helper.setModeBits14_15(3, status);
    helper.setTriggerSelectA(1, 1, 1, status);
    helper.setTriggerSelectB(1, 1, 1, status);
    helper.setTriggerSelectC(1, 1, status);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(map.reg<T::tDO_Mode_Register>().getRegister(), 0u);
    EXPECT_EQ(triggerSelect(), 0u);
}

} // namespace
