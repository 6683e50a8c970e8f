// The analog-input helper: trigger lanes, the configuration FIFO and its
// bypass word (bit maps, forced flushes), the data mode with the engine's
// reset strobe, clearing the configuration, and a failed status.

#include "qvvor3/tVOR3AIHelper.h"

#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using Accesses = std::vector<tBusAccess>;
using T = tAITable;

// Register offsets inside the analog-input block, as the recording accessor logs them; the
// fixture's accessor is built with 0x00, so every posting read in this file goes to offset 0.
constexpr uint64_t kBypass = 0x00;
constexpr uint64_t kSerialClockCounter = 0x18;
constexpr uint64_t kADCConfiguration = 0x1A;
constexpr uint64_t kConfigFifoData = 0x1E;
constexpr uint64_t kDataMode = 0x28;
constexpr uint64_t kTriggerSelect = 0x2C;
constexpr uint64_t kTriggerSelect2 = 0x30;
constexpr uint64_t kTimerReset = 0x78;
const tBusAccess kPost = postingRead(0x00);

class AIHelper : public ::testing::Test {
protected:
    tRecordingBusAccessor bus{0x00};
    tStatus2 status;
    tAI map{&bus, &status};
    tVOR3AIHelper helper{&map, {&map.timer(), 1, 0}};
};

TEST_F(AIHelper, TriggerLanesMaskSelectsAndFlags)
{
    // Select 0x45 keeps its low six bits (0x05), the second argument's bit 0 lands on bit 7 and
    // the third's on bit 6, giving 0x85.
    helper.setTriggerSelectA(0x45, 1, 0, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kTriggerSelect, 0x00000085), kPost}));
    bus.clear();
    // Lane B repeats lane A's layout one byte up: 0x41 gives 0x41 in bits 8-15. Lane C sets select
    // 0x3F plus bit 23 (0xBF), and lane D only bit 31, since 0x40 masks to zero. The register
    // keeps every earlier lane, and each call writes and posts.
    helper.setTriggerSelectB(0x41, 2, 3, status);
    helper.setTriggerSelectC(0xFF, 1, status);
    helper.setTriggerSelectD(0x40, 3, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kTriggerSelect, 0x00004185), kPost, W32(kTriggerSelect, 0x00BF4185), kPost,
                                        W32(kTriggerSelect, 0x80BF4185), kPost}));
    // The same D lane again: only the posting read.
    bus.clear();
    helper.setTriggerSelectD(0x40, 3, status);
    EXPECT_EQ(bus.accesses(), (Accesses{kPost}));
}

TEST_F(AIHelper, SecondTriggerSelect)
{
    // The second trigger select uses bits 16-23: select 1 with bit 23 from the flag 1 gives 0x81.
    helper.setSecondTriggerSelect(0x41, 1, 0, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kTriggerSelect2, 0x00810000), kPost}));
    bus.clear();
    // The whole byte is replaced. Select 0, flag 2 (bit 0 clear) leaves bit 23 off, and the third
    // argument 1 sets bit 22, so 0x40.
    helper.setSecondTriggerSelect(0, 2, 1, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kTriggerSelect2, 0x00400000), kPost}));
}

TEST_F(AIHelper, BypassIsAlwaysWrittenWithBit31)
{
    // An unchanged bypass word is still written, and even an all-zero bypass carries bit 31, so
    // the register is never left at 0.
    helper.programConfigFifoBypass({}, status);
    helper.programConfigFifoBypass({}, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kBypass, 0x80000000), kPost, W32(kBypass, 0x80000000), kPost}));
}

TEST_F(AIHelper, BypassWordsLandOnTheirBitsAndDropExcessBits)
{
    tAIConfigFifoBypass bypass;
    bypass.w0 = 0xF;   // bits 0-2; bit 3 of the word is not used
    bypass.w1 = 0x8;   // bit 6
    bypass.w2 = 0x2;   // bit 14
    bypass.w3 = 0x4;   // bit 9
    bypass.w4 = 0x1;   // bit 10
    bypass.w5 = 0x5;   // bits 15 and 17
    bypass.w6 = 0x3;   // bit 22
    bypass.w7 = 0x6;   // bits 19 and 20
    bypass.w8 = 0x2;   // bit 21 stays clear
    helper.programConfigFifoBypass(bypass, status);
    // The listed bits add up to 0x47 in the low byte, 0xC6 in the next, 0x5A above that and bit 31
    // on top.
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kBypass, 0x805AC647), kPost}));
}

TEST_F(AIHelper, EntryWordsLandOnTheirBits)
{
    tAIConfigFifoEntry entry;
    entry.e6 = 0x1F;   // four bits used
    helper.writeConfigFifoEntry(entry, status);
    // Only e6 is set, so just bits 0-3 are written; bit 4 of 0x1F is dropped.
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kConfigFifoData, 0x000F), kPost}));

    bus.clear();
    entry.e0 = 1;     // bit 14
    entry.e1 = 3;     // bit 13
    entry.e2 = 2;     // bit 12 stays clear
    entry.e3 = 0xF;   // bits 9-11
    entry.e4 = 0x5;   // bits 6 and 8
    entry.e5 = 0x6;   // bit 5
    helper.writeConfigFifoEntry(entry, status);
    helper.writeConfigFifoEntry(entry, status);   // forced: written again
    // The entry still holds e6 = 0x1F from the first write, which supplies bits 0-3 of 0x6F6F
    // beside the bits listed above.
    EXPECT_EQ(bus.accesses(),
              (Accesses{W16(kConfigFifoData, 0x6F6F), kPost, W16(kConfigFifoData, 0x6F6F), kPost}));
}

TEST_F(AIHelper, ConfigFifoDataIsWrittenEveryTimeWithoutPostingRead)
{
    // A raw 16-bit FIFO write goes out on every call and is not followed by a posting read, unlike
    // the other helper calls.
    helper.writeConfigFifoData(0x1234, status);
    helper.writeConfigFifoData(0x1234, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kConfigFifoData, 0x1234), W16(kConfigFifoData, 0x1234)}));
}

TEST_F(AIHelper, DataModeThenTheEngineResetStrobe)
{
    // Bit 0 of the argument sets data-mode bit 8. The write is followed by the timing engine's
    // 0x10 strobe and a posting read.
    helper.configureDataMode(1, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(kDataMode, 0x100), kPost, W16(kTimerReset, 0x10), kPost}));
    // Bit 8 already 1 on a clean register: no data-mode write, the strobe all the same.
    bus.clear();
    // 3 still has bit 0 set, so bit 8 does not change.
    helper.configureDataMode(3, status);
    EXPECT_EQ(bus.accesses(), (Accesses{kPost, W16(kTimerReset, 0x10), kPost}));
}

TEST_F(AIHelper, ResetConfigurationClearsSoftCopiesOnlyAndPosts)
{
    // A clean map first, so that the dirty flags show what changed.
    for (uint32_t id = 0; id < 27; ++id) map.markClean(id, &status);
    // Reset only changes soft copies; its one bus access is the posting read.
    helper.resetConfiguration(status);
    EXPECT_EQ(bus.accesses(), (Accesses{kPost}));
    // These two registers start nonzero (the serial clock counter holds 0x0303 on a fresh map), so
    // zeroing them marks them dirty.
    EXPECT_TRUE(map.isDirty(T::kAI_Serial_Clock_Counter_Register, &status));
    EXPECT_TRUE(map.isDirty(T::kAI_ADC_Configuration_Register, &status));
    EXPECT_FALSE(map.isDirty(T::kAI_Config_Polarity_Register, &status));   // already 0

    bus.clear();
    // Flushing without force sends the pending zeros, which shows the reset values wait in the
    // soft copies.
    map.reg<T::tAI_Serial_Clock_Counter_Register>().flush(&status, false);
    map.reg<T::tAI_ADC_Configuration_Register>().flush(&status, false);
    EXPECT_EQ(bus.accesses(), (Accesses{W16(kSerialClockCounter, 0), W16(kADCConfiguration, 0)}));
}

TEST_F(AIHelper, ResetConfigurationZeroesEveryWritableRegister)
{
    // Each register is filled with ones first, including an indexed static-control element, so
    // that the reset must clear them all without raising an error.
    map.reg<T::tAI_Config_FIFO_Bypass_Register>().setRegister(0xFFFFFFFF, &status);
    map.reg<T::tAI_End_of_Convert_Register>().setRegister(0xFFFFFFFF, &status);
    map.reg<T::tAI_Config_FIFO_Data_Register>().setRegister(0xFFFF, &status);
    map.element<T::tAI_Static_Control_i_t>(7).setRegister(1, &status);
    map.reg<T::tAI_Trigger_Select_Register2>().setRegister(0xFFFFFFFF, &status);
    helper.resetConfiguration(status);
    EXPECT_EQ(map.reg<T::tAI_Config_FIFO_Bypass_Register>().getRegister(), 0u);
    EXPECT_EQ(map.reg<T::tAI_End_of_Convert_Register>().getRegister(), 0u);
    EXPECT_EQ(map.reg<T::tAI_Config_FIFO_Data_Register>().getRegister(), 0u);
    EXPECT_EQ(map.element<T::tAI_Static_Control_i_t>(7).getRegister(), 0u);
    EXPECT_EQ(map.reg<T::tAI_Trigger_Select_Register2>().getRegister(), 0u);
    EXPECT_EQ(status.code, 0);
}

TEST_F(AIHelper, AFailedStatusTouchesNothing)
{
    // A negative code makes every helper call return before it touches the soft copies or the bus.
    status.setCode(-1, "test", "test", 0);
    tAIConfigFifoBypass bypass;
    tAIConfigFifoEntry entry;
    helper.writeConfigFifoData(1, status);
    helper.setTriggerSelectA(1, 1, 1, status);
    helper.setTriggerSelectB(1, 1, 1, status);
    helper.setTriggerSelectC(1, 1, status);
    helper.setTriggerSelectD(1, 1, status);
    helper.setSecondTriggerSelect(1, 1, 1, status);
    helper.programConfigFifoBypass(bypass, status);
    helper.writeConfigFifoEntry(entry, status);
    helper.configureDataMode(1, status);
    helper.resetConfiguration(status);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(map.reg<T::tAI_Trigger_Select_Register>().getRegister(), 0u);
    EXPECT_EQ(map.reg<T::tAI_Config_FIFO_Bypass_Register>().getRegister(), 0u);
    // The serial clock counter still holds its starting 0x0303, which shows reset left the soft
    // copy alone.
    EXPECT_EQ(map.reg<T::tAI_Serial_Clock_Counter_Register>().getRegister(), 0x0303u);
}

} // namespace
