// The five direct status registers: their table (all at the one offset
// 0xFFFE), reads of their fields, and the refusals, over a recording accessor.

#include "qvvor3/tStatusPushingDirectStatusRegisters.h"

#include "platform/tStandInFixture.h"
#include "support/registerTableCheck.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <string>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using tMap = tStatusPushingDirectStatusRegisters;

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
std::vector<tRegisterCase> directStatusTable()
{
    // Field 1 spans bits 0–23, and fields 2 to 4 are one bit each at bits 24, 25 and 26.
    const std::vector<tFieldCase> wide = {{1, 0xFFFFFF}, {2, 1u << 24}, {3, 1u << 25}, {4, 1u << 26}};
    // Four one-bit fields at bits 0 to 3.
    const std::vector<tFieldCase> narrow = {{1, 0x1}, {2, 0x2}, {3, 0x4}, {4, 0x8}};
    // Each field-table size is one more than the highest field id: ids 1 to 4 give 5, and the GP
    // register's ids 1 to 9 give 10.
    return {
        {0, "tAI_DirectStatusRegister", 0xFFFE, 32, SRO, 0, 5, wide},
        {1, "tAO_DirectStatusRegister", 0xFFFE, 32, SRO, 0, 5, narrow},
        {2, "tDI_DirectStatusRegister", 0xFFFE, 32, SRO, 0, 5, wide},
        {3, "tDO_DirectStatusRegister", 0xFFFE, 32, SRO, 0, 5, narrow},
        {4, "tGP_DirectStatusRegister", 0xFFFE, 32, SRO, 0, 10,
         std::vector<tFieldCase>{{1, 0xFFFFFF}} + fieldsEach(2, 9, 24)},
    };
}

class DirectStatus : public tStandInFixture {
protected:
    tRecordingBusAccessor bus;
    tStatus2 status;
};

TEST_F(DirectStatus, RegisterTable)
{
    checkRegisterTable<tMap>(directStatusTable(), 5);
}

TEST_F(DirectStatus, FieldsAreReadFromTheSharedOffset)
{
    tMap map(&bus, &status);
    // All five registers read the same offset, so this one value answers every read below.
    bus.setReadValue(0xFFFE, 0x87654321);
    // 0x87654321 & 0xFFFFFF = 0x654321.
    EXPECT_EQ(map.reg<tMap::tDI_DirectStatusRegister>().readField(1, &status), 0x654321u);
    // GP field 9 is bit 31, which is set in 0x87654321; field 8 is bit 30, which is clear.
    EXPECT_EQ(map.reg<tMap::tGP_DirectStatusRegister>().readField(9, &status), 1u);
    EXPECT_EQ(map.reg<tMap::tGP_DirectStatusRegister>().readField(8, &status), 0u);
    EXPECT_EQ(map.reg<tMap::tAI_DirectStatusRegister>().readField(4, &status), 1u);   // bit 26
    map.reg<tMap::tAO_DirectStatusRegister>().refresh(&status);
    map.reg<tMap::tDO_DirectStatusRegister>().refresh(&status);
    EXPECT_EQ(status.code, 0);
    // Each readField and each refresh reads the bus once: four field reads plus two refreshes give
    // six reads.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>(6, R32(0xFFFE, 0x87654321))));
    for (uint32_t id = 0; id < 5; ++id) EXPECT_FALSE(map.isDirty(id, &status));
}

TEST_F(DirectStatus, RefusalsChangeNothing)
{
    tMap map(&bus, &status);
    auto& ai = map.reg<tMap::tAI_DirectStatusRegister>();
    // 0x1000000 needs 25 bits, one more than field 1 holds, so it is refused with -50005 and the
    // cached value stays 0.
    ai.setField(1, 0x1000000, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    ai.setField(2, 2, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    EXPECT_EQ(ai.getRegister(), 0u);
    // Field 5 lies past AI's fields 1 to 4.
    ai.setField(5, 0, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    map.reg<tMap::tGP_DirectStatusRegister>().setField(10, 0, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    map.reg<tMap::tGP_DirectStatusRegister>().setField(9, 1, &status);
    // The cached value takes bit 31, but the register is not marked dirty.
    EXPECT_EQ(map.reg<tMap::tGP_DirectStatusRegister>().getRegister(), 0x80000000u);
    EXPECT_FALSE(map.isDirty(tMap::kGP_DirectStatusRegister, &status));
    // Writing to the bus is refused with -50012.
    ai.writeField(1, 0, &status, true);
    EXPECT_EQ(status.code, -50012);
    status.clear();

    tStatus2 failed;
    failed.code = -3;
    // On a status that already holds an error, refresh reads nothing and fills the cache with
    // 0xFFFFFFFF. readField returns the same pattern, and the code stays -3.
    ai.refresh(&failed);
    EXPECT_EQ(ai.getRegister(), 0xFFFFFFFFu);
    EXPECT_EQ(ai.readField(1, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(failed.code, -3);
    // reset returns the cache to its reset value 0 without any bus access.
    map.reset(&status);
    EXPECT_EQ(ai.getRegister(), 0u);
    EXPECT_TRUE(bus.accesses().empty());
}

} // namespace

namespace {

TEST_F(DirectStatus, RefusalsNameTheMap)
{
    tMap map(&bus, &status);
    const std::string source = "qvvor3/tStatusPushingDirectStatusRegisters";
    tStatus2 wide, undefined, flush;
    map.reg<tMap::tAO_DirectStatusRegister>().setField(1, 2, &wide);
    map.reg<tMap::tGP_DirectStatusRegister>().getField(10, &undefined);
    map.reg<tMap::tDO_DirectStatusRegister>().flush(&flush, true);
    EXPECT_TRUE(reportedAt(wide, -50005, source, 0));
    EXPECT_TRUE(reportedAt(undefined, -50003, source, 0));
    EXPECT_TRUE(reportedAt(flush, -50012, source, 20));
}

} // namespace
