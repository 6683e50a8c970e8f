// The generic timing-engine block: its register table, the input timing
// engine at block offset 0x10, the map's refusals, and its helper's lanes.

#include "qvvor3/tGenericTimer.h"
#include "qvvor3/tVOR3GenericTimerHelper.h"

#include "support/registerTableCheck.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using Accesses = std::vector<tBusAccess>;
using T = tGenericTimerTable;

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
const std::vector<tRegisterCase> kGenericTimerTable = {
    {0, "tTrigger_Select_Register", 0x00, 32, SWO, 0, 13,
     {{1, 0x3F}, {2, 0x40}, {3, 0x80}, {4, 0x3F00}, {5, 0x4000}, {6, 0x8000}, {7, 0x3F0000}, {9, 0x800000},
      {10, 0x3F000000}, {12, 0x80000000}}},
    {1, "tConfigurationRegister", 0x08, 32, SWO, 0, 2, {{1, 0x7}}},
};

// The posting read at offset 0x00 that the helper issues after each of its calls; the tests expect
// it even when no register changed.
const tBusAccess kPost = postingRead(0x00);

class GenericTimer : public ::testing::Test {
protected:
    tRecordingBusAccessor bus{0x00};
    tStatus2 status;
    tGenericTimer map{&bus, &status};
    // The helper drives the map and the map's own input timing engine, so every access from either
    // one lands on the same recording bus.
    tVOR3GenericTimerHelper helper{&map, {&map.timer(), 0, 0}};
};

TEST_F(GenericTimer, RegisterTable)
{
    // The table checker compares each register's name, offset, width, access, reset value and
    // field bits against the case list; the map holds exactly the two registers listed.
    checkRegisterTable<tGenericTimer>(kGenericTimerTable, 2);
}

TEST_F(GenericTimer, AFreshMapWritesBothRegistersOnceAndBindsTheEngineAt0x10)
{
    // A fresh soft copy counts as unwritten, so each register is written once with its reset
    // value; the repeated flush of an unchanged register issues nothing.
    map.reg<T::tTrigger_Select_Register>().flush(&status, false);
    map.reg<T::tConfigurationRegister>().flush(&status, false);
    map.reg<T::tTrigger_Select_Register>().flush(&status, false);
    // The engine's reset register appears at 0x48 on the block's bus, so it sits 0x38 into an
    // engine bound at block offset 0x10.
    map.timer().reg<tInTimer::tReset_Register>().writeRegister(0x0001, &status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(0x00, 0), W32(0x08, 0), W16(0x48, 0x0001)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(GenericTimer, ConfigurationFieldTakesThreeBits)
{
    auto& configuration = map.reg<T::tConfigurationRegister>();
    // Field 1 has mask 0x7: the value 5 fits and is written, but 8 (0b1000) needs a fourth bit, so
    // it is refused with -50005, nothing is written and the soft copy stays 5.
    configuration.writeField(1, 5, &status, false);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(0x08, 0x5)}));
    configuration.writeField(1, 8, &status, false);
    EXPECT_EQ(status.code, -50005);
    EXPECT_EQ(bus.accesses().size(), 1u);
    EXPECT_EQ(configuration.getRegister(), 5u);
}

TEST_F(GenericTimer, RefusalsOfTheMap)
{
    auto& select = map.reg<T::tTrigger_Select_Register>();
    const struct {
        uint32_t field, value;
        int32_t code;
    } cases[] = {{8, 0, -50003}, {11, 0, -50003}, {13, 0, -50003}, {1, 64, -50005}, {2, 2, -50005}, {12, 2, -50005}};
    for (const auto& c : cases) {
        tStatus2 s;
        select.setField(c.field, c.value, &s);
        EXPECT_EQ(s.code, c.code) << c.field << " " << c.value;
    }
    tStatus2 s;
    map.reg<T::tConfigurationRegister>().setField(2, 0, &s);
    EXPECT_EQ(s.code, -50003);
    tStatus2 r;
    // The select register is write-only, so a refresh is refused with -50009, and neither the bus
    // nor the soft copy changes.
    select.refresh(&r);
    EXPECT_EQ(r.code, -50009);
    EXPECT_EQ(select.getRegister(), 0u);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(GenericTimer, FieldsReadBackFromTheSoftCopy)
{
    // The field is set in the soft copy only, and both readField and getField answer from that
    // copy without a bus read.
    map.reg<T::tTrigger_Select_Register>().setField(10, 0x2A, &status);
    EXPECT_EQ(map.reg<T::tTrigger_Select_Register>().readField(10, &status), 0x2Au);
    EXPECT_EQ(map.reg<T::tTrigger_Select_Register>().getField(4, &status), 0u);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(status.code, 0);
}

TEST_F(GenericTimer, HelperLanesWriteOnceAndPost)
{
    // Lane D puts 0x3F into field 10 (0x3F000000) and 1 into field 12 (bit 31), which gives
    // 0xBF000000.
    helper.setTriggerSelectD(0x3F, 1, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(0x00, 0xBF000000), kPost}));
    bus.clear();
    // Each lane changes only its own byte, so every write carries the bytes the earlier lanes set;
    // repeating C changes nothing, so no write is issued, but the posting read still comes.
    helper.setTriggerSelectA(0x41, 2, 3, status);
    helper.setTriggerSelectB(0x7F, 1, 0, status);
    helper.setTriggerSelectC(0x42, 3, status);
    helper.setTriggerSelectC(0x42, 3, status);
    EXPECT_EQ(bus.accesses(), (Accesses{W32(0x00, 0xBF000041), kPost, W32(0x00, 0xBF00BF41), kPost,
                                        W32(0x00, 0xBF82BF41), kPost, kPost}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(GenericTimer, TheEngineHelperProgramsTheEmbeddedEngine)
{
    // The engine helper writes the reset register, then two more engine registers, then the reset
    // register again, all through the block's bus, and ends with the block's posting read.
    helper.timerHelper.reset(status);
    EXPECT_EQ(bus.accesses(), (Accesses{W16(0x48, 0x0001), W32(0x14, 0), W32(0x40, 0xFFFFFFFF), W16(0x48, 0x0010),
                                        kPost}));
}

TEST_F(GenericTimer, AFailedStatusTouchesNothing)
{
    // A status that already holds an error makes every lane return before it touches the soft copy
    // or the bus.
    status.setCode(-1, "test", "test", 0);
    helper.setTriggerSelectA(1, 1, 1, status);
    helper.setTriggerSelectB(1, 1, 1, status);
    helper.setTriggerSelectC(1, 1, status);
    helper.setTriggerSelectD(1, 1, status);
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(map.reg<T::tTrigger_Select_Register>().getRegister(), 0u);
}

} // namespace
