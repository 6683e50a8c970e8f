// The analog-output helper: the channel-order FIFO, the trigger lanes and
// their masking, clearing the configuration, and a failed status.

#include "qvvor3/tVOR3AOHelper.h"

#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using Accesses = std::vector<tBusAccess>;
using T = tAOTable;

// Register offsets inside the analog-output block; the fixture's accessor posts its reads at
// offset 0.
constexpr uint64_t kOrderConfigData = 0x40;
constexpr uint64_t kConfigControl = 0x44;
constexpr uint64_t kTriggerSelect = 0x48;
constexpr uint64_t kConfigBank = 0x4C;
const tBusAccess kPost = postingRead(0x00);

class AOHelper : public ::testing::Test {
protected:
    // This reads the soft copy, not the bus, so it shows the value even when no write went out.
    uint32_t triggerSelect() { return map.reg<T::tAO_Trigger_Select_Register>().getRegister(); }

    tRecordingBusAccessor bus{0x00};
    tStatus2 status;
    tAO map{&bus, &status};
    tVOR3AOHelper helper{&map, {&map.timer(), 0, 0, 0, 0}};
};

TEST_F(AOHelper, ChannelOrderOpensTheFifoAndWritesEachEntrysLowBits)
{
    nQVMIRLS100::tVector<uint32_t> entries;
    // push_back reports failure by returning false, hence the ASSERT.
    for (uint32_t e : {3u, 0x12u, 7u}) ASSERT_TRUE(entries.push_back(e));
    helper.programChannelOrder(entries, status);
    // The FIFO is opened with 1 at the control register before any entry. Entry 0x12 arrives as 2,
    // so bit 4 is cut, while 3 and 7 pass unchanged. A single posting read follows the last entry.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kConfigControl, 1), W32(kOrderConfigData, 3), W32(kOrderConfigData, 2),
                                        W32(kOrderConfigData, 7), kPost}));
}

TEST_F(AOHelper, AnEmptyChannelOrderOnlyOpensAndPosts)
{
    nQVMIRLS100::tVector<uint32_t> entries;
    helper.programChannelOrder(entries, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kConfigControl, 1), kPost}));
}

TEST_F(AOHelper, TriggerLanesMaskTheirArguments)
{
    // Select 0x41 masks to 1 at bits 10-15 (0x400), flag 0 leaves bit 9 clear, and the nonzero
    // third argument sets bit 8: 0x500.
    helper.setTriggerSelectA(0x41, 0, 2, status);   // bit 8 follows the truth of its flag
    EXPECT_EQ(triggerSelect(), 0x00000500u);
    // Select 1 goes to bits 18-23 (0x40000) and 3's bit 0 sets bit 17. The third argument 2 has
    // bit 0 clear, so bit 16 stays off.
    helper.setTriggerSelectB(0x41, 3, 2, status);   // bit 16 takes bit 0
    EXPECT_EQ(triggerSelect(), 0x00060500u);
    // Select 0x3F goes to bits 26-31 and the flag to bit 25, giving 0xFE000000. The repeat is
    // unchanged, so it only posts.
    helper.setTriggerSelectC(0x7F, 1, status);
    EXPECT_EQ(triggerSelect(), 0xFE060500u);
    helper.setTriggerSelectC(0x7F, 1, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kTriggerSelect, 0x00000500), kPost, W32(kTriggerSelect, 0x00060500), kPost,
                                        W32(kTriggerSelect, 0xFE060500), kPost, kPost}));
}

TEST_F(AOHelper, ResetConfigurationChangesSoftCopiesOnly)
{
    for (uint32_t id = 0; id < 48; ++id) map.markClean(id, &status);
    // Unlike the analog-input helper, this reset makes no bus access at all, not even a posting
    // read.
    helper.resetConfiguration(status);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(map.reg<T::tAO_DAC_Config_Register>().getRegister(), 0u);
    EXPECT_EQ(map.reg<T::tAO_Polarity_Config_Register>().getRegister(), 0u);
    EXPECT_TRUE(map.isDirty(T::kAO_DAC_Config_Register, &status));
    EXPECT_TRUE(map.isDirty(T::kAO_Polarity_Config_Register, &status));
    EXPECT_FALSE(map.isDirty(T::kAO_Serial_Control_Register, &status));   // already 0
    for (uint32_t i = 0; i < 8; ++i) {
        // All eight config-bank elements are set to 0x80 rather than 0, and each is marked dirty.
        EXPECT_EQ(map.element<T::tAO_Config_Bank_t>(i).getRegister(), 0x80u) << i;
        EXPECT_TRUE(map.isDirty(T::kAO_Config_Bank_0 + i, &status)) << i;
    }
    map.element<T::tAO_Config_Bank_t>(3).flush(&status, false);
    // Banks are byte-wide at consecutive offsets, so element 3 goes out as an 8-bit write at 0x4C
    // + 3.
    EXPECT_EQ(bus.accesses(), (Accesses{W8(kConfigBank + 3, 0x80)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(AOHelper, ResetConfigurationZeroesTheTriggerSelectAndSerialRegisters)
{
    map.reg<T::tAO_Trigger_Select_Register>().setRegister(0xFFFFFFFF, &status);
    map.reg<T::tAO_Serial_Data_Structure_2_Register>().setRegister(0xFFFFFFFF, &status);
    map.reg<T::tAO_Calibration_Register>().setRegister(1, &status);
    helper.resetConfiguration(status);
    EXPECT_EQ(triggerSelect(), 0u);
    EXPECT_EQ(map.reg<T::tAO_Serial_Data_Structure_2_Register>().getRegister(), 0u);
    EXPECT_EQ(map.reg<T::tAO_Calibration_Register>().getRegister(), 0u);
}

TEST_F(AOHelper, AFailedStatusTouchesNothing)
{
    status.setCode(-1, "test", "test", 0);
    nQVMIRLS100::tVector<uint32_t> entries;
    ASSERT_TRUE(entries.push_back(1));
    helper.programChannelOrder(entries, status);
    helper.setTriggerSelectA(1, 1, 1, status);
    helper.setTriggerSelectB(1, 1, 1, status);
    helper.setTriggerSelectC(1, 1, status);
    helper.resetConfiguration(status);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(triggerSelect(), 0u);
    // The DAC config register keeps its starting 0x0100, which shows reset made no change under a
    // failed status.
    EXPECT_EQ(map.reg<T::tAO_DAC_Config_Register>().getRegister(), 0x0100u);
    EXPECT_EQ(map.element<T::tAO_Config_Bank_t>(0).getRegister(), 0u);
}

} // namespace
