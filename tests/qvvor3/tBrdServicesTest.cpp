// The board-services map: its register table, the report lines of the
// watchdog, interrupt and board-control registers, the two register arrays
// with their group locks, and the ways the rest of the driver uses it (the
// general interrupt controller, the self-test, the resource pools, the
// watchdog and the board-services routable).

#include "qvvor3/tBrdServices.h"
#include "qvvor3/watchdogKeys.h"

#include "platform/tStandInFixture.h"
#include "support/groupLockCalls.h"
#include "support/lockObjectProbe.h"
#include "support/registerTableCheck.h"
#include "support/reportLineTable.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// All 32 bits set: the mask of every field that covers a whole 32-bit register, such as field 1 of
// the data, scratch-pad and signature registers.
const uint32_t kWhole = 0xFFFFFFFF;

// Builds the expected map, one row per register id from 0 to 47. The field-table size counts field
// 0 as well. A number below the size that has no listed mask, such as field 3 of the interrupt
// registers or field 2 of the LBug command register, has no bits, and the tests expect -50003 for
// it. fieldsEach(1, n, 0) gives fields 1 to n one bit each, with field k on bit k-1.
std::vector<tRegisterCase> boardServicesTable()
{
    // tId, register, offset, width, access, value after reset, field-table size, fields with bits.
    std::vector<tRegisterCase> table = {
        {0, "tLBug_Data_Register", 0x3C, 32, SRW, 0, 2, {{1, kWhole}}},
        {1, "tLBug_DIO_Direction", 0x40, 32, SRW, 0, 33, fieldsEach(1, 32, 0)},
        {2, "tLBug_KOL_Direction", 0x44, 16, SRW, 0, 17, fieldsEach(1, 16, 0)},
        {3, "tLBug_Reset_Register", 0x46, 16, SWO, 0, 2, {{1, 0xFFFF}}},
        {4, "tLBug_Command_Register", 0x48, 16, SWO, 0, 4, {{1, 0x0007}, {3, 0x1F00}}},
        {5, "tGen_Interrupt1_Register", 0x70, 32, DWO, 0, 6, {{1, 0x1}, {2, 0x2}, {4, 0x10000}, {5, 0x20000}}},
        {6, "tGen_Interrupt2_Register", 0x74, 32, DWO, 0, 6, {{1, 0x1}, {2, 0x2}, {4, 0x10000}, {5, 0x20000}}},
        {7, "tScratchPadRegister", 0x04, 32, SRW, 0, 2, {{1, kWhole}}},
        {8, "tSerial_Command_Register", 0x0C, 8, SWO, 0, 7, {{1, 0x01}, {2, 0x02}, {4, 0x08}, {5, 0x10}, {6, 0x20}}},
        {9, "tStatus_Register", 0x0C, 8, SRO, 0, 2, {{1, 0x01}}},
        {10, "tConfigOptionsRegister", 0x0E, 16, SWO, 0, 3, {{1, 0x0001}, {2, 0x0002}}},
        {11, "tSignature_Register", 0x60, 32, SRO, 0, 2, {{1, kWhole}}},
        {12, "tJoint_Reset_Register", 0x64, 16, DWO, 0, 2, {{1, 0x0001}}},
        {13, "tTimeSincePowerUpRegister", 0x64, 32, SRO, 0, 2, {{1, kWhole}}},
        {14, "tBrdServWriteProtectRegister", 0x7C, 8, DWO, 0, 2, {{1, 0xFF}}},
    };
    // The seven page-spec elements take ids 15-21 at consecutive byte offsets 0x18+k. Element 3 is
    // id 18 at 0x1B, the address later seen in W8(0x1B, 0xFF).
    for (uint32_t k = 0; k < 7; ++k) table.push_back({15 + k, "tGenPwmPageSpec_i", 0x18 + k, 8, SWO, 0, 2, {{1, 0xFF}}});
    // Id 22 sits between the two arrays but belongs to neither group; the lock test expects it to
    // have no lock.
    table.push_back({22, "tCal_Pwm_Register", 0x20, 32, SWO, 0, 2, {{1, kWhole}}});
    // The seven PWM elements take ids 23-29 as 16-bit registers at 0x24+2k. Element 6 is id 29 at
    // 0x30 and element 3 is id 26 at 0x2A.
    for (uint32_t k = 0; k < 7; ++k) table.push_back({23 + k, "tGen_PWM_i", 0x24 + 2 * k, 16, SWO, 0, 2, {{1, 0xFFFF}}});
    // Byte-wide field masks for the two 32-bit power-clock configuration registers. Field 3 covers
    // bits 16-23, so setField(3, 0xAB) leaves 0x00AB0000 in the soft copy.
    const std::vector<tFieldCase> bytes = {{1, 0x000000FF}, {2, 0x0000FF00}, {3, 0x00FF0000}, {4, 0xFF000000}};
    // Ids 30-47. Several of them share an offset with another register: data in and out at 0x10,
    // QOLT status and legacy compatibility at 0x16, watchdog status and timeout at 0x68, and the
    // power-clock command at 0x60 with the signature register.
    const std::vector<tRegisterCase> rest = {
        {30, "tPower_Clock_Configuration_2_Register", 0x50, 32, SWO, 0, 5, bytes},
        {31, "tPower_Clock_Softstart_Speed_2_Register", 0x54, 16, SWO, 0, 2, {{1, 0xFFFF}}},
        {32, "tPower_Clock_Mode_1_Register", 0x56, 8, SWO, 0, 2, {{1, 0x01}}},
        {33, "tPower_Clock_Configuration_1_Register", 0x58, 32, SWO, 0, 5, bytes},
        {34, "tPower_Clock_Softstart_Speed_1_Register", 0x5C, 16, SWO, 0, 2, {{1, 0xFFFF}}},
        {35, "tPower_Clock_Mode_2_Register", 0x5E, 8, SWO, 0, 2, {{1, 0x01}}},
        {36, "tPower_Clock_Command_Register", 0x60, 8, SWO, 0, 3, {{1, 0x01}, {2, 0x02}}},
        {37, "tQOLT_Serial_Data_In_Register", 0x10, 8, SRO, 0, 2, {{1, 0xFF}}},
        {38, "tQOLT_Serial_Data_Out_Register", 0x10, 8, DWO, 0, 2, {{1, 0xFF}}},
        {39, "tQOLT_Control_Register", 0x12, 8, SRW, 0, 9, fieldsEach(1, 8, 0)},
        {40, "tQOLT_Output_Enable_Register", 0x14, 8, SRW, 0, 5, {{1, 0x01}, {2, 0x02}, {3, 0x04}, {4, 0xF8}}},
        {41, "tQOLT_Status_Register", 0x16, 8, SRO, 0, 2, {{1, 0x01}}},
        {42, "tQoltLegacyCompatibility_Register", 0x16, 8, SWO, 0, 5, {{1, 0x01}, {3, 0x40}, {4, 0x80}}},
        {43, "tUserModeAddressEnableRegister", 0x38, 16, SWO, 0, 10, fieldsEach(1, 9, 0)},
        {44, "tWatchDogStatusRegister", 0x68, 32, SRO, 0, 4, {{1, 0x7}, {3, 0xFF00}}},
        {45, "tWatchDogTimeoutRegister", 0x68, 32, SWO, 0, 2, {{1, kWhole}}},
        {46, "tWatchDogConfiguration", 0x6C, 16, SWO, 0, 6, {{1, 0x0007}, {3, 0x0080}, {4, 0x0100}, {5, 0x0200}}},
        {47, "tWatchDogControl", 0x6E, 16, DWO, 0, 2, {{1, 0xFFFF}}},
    };
    // Appended after the arrays and id 22, so the rows run in id order from 0 to 47.
    table.insert(table.end(), rest.begin(), rest.end());
    return table;
}

// Each test gets a fresh recording accessor and status. The 0x60 handed to the accessor is the
// address that appears as the posting read after the accessor's flush in the watchdog test.
class BoardServices : public tStandInFixture {
protected:
    tRecordingBusAccessor bus{0x60};
    // Shared by the map's constructor and the calls of a test. Tests that expect no refusal check
    // that its code is still 0 at the end.
    tStatus2 status;
};

TEST_F(BoardServices, RegisterTable)
{
    // Compares the map with the 48 rows above. A refused query answers the 32-bit all-ones value
    // whatever the register's width, as the scratch-pad test also shows for an 8-bit register.
    checkRegisterTable<tBrdServices>(boardServicesTable(), 48, tRefusedMask::allOnes32);
}

TEST_F(BoardServices, BuildingOpensTwoGroupLocksAndDeletingClosesTheSecondFirst)
{
    // Recording starts before the map exists, so the group-lock openings made by the constructor
    // are captured. The closings made by the destructor at the end of the inner scope are captured
    // as well.
    nStandIn::startRecording();
    {
        // Constructing the map performs no bus access.
        tBrdServices map(&bus, &status);
        ASSERT_EQ(status.code, 0);
        EXPECT_TRUE(bus.accesses().empty());

        // Group 1 serves the PWM values (ids 23-29), group 2 the page specs (ids 15-21).
        EXPECT_EQ(map.groupLock(1).groupId, 1u);
        EXPECT_EQ(map.groupLock(2).groupId, 2u);
        // The first element of each group is the lowest id of its array.
        EXPECT_EQ(map.groupLock(1).firstElement, map.registerById[23]);
        EXPECT_EQ(map.groupLock(2).firstElement, map.registerById[15]);
        // Every page-spec element points at the same group-2 lock object, so locking the group
        // covers all seven elements.
        for (uint32_t id = 15; id <= 21; ++id) EXPECT_EQ(map.registerById[id]->getLock(), &map.groupLock(2)) << id;
        for (uint32_t id = 23; id <= 29; ++id) EXPECT_EQ(map.registerById[id]->getLock(), &map.groupLock(1)) << id;
        // Id 22 (between the arrays) and id 47 (a plain register) carry no lock.
        EXPECT_EQ(map.registerById[22]->getLock(), nullptr);
        EXPECT_EQ(map.registerById[47]->getLock(), nullptr);
    }
    // The two groups must be opened and then closed in reverse order, group 2 before group 1.
    EXPECT_TRUE(groupLocksOpenedThenClosedLastFirst(stopAndCalls(), 2));
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(BoardServices, LockAllTakesOnlyTheGroupsItIsGiven)
{
    tBrdServices map(&bus, &status);
    // A set that names group 2 alone, the page-spec group.
    const tBrdServices::tRegisterGroupSet pageSpecifications(2, 0);
    map.lockAll(pageSpecifications, &status);
    // Held locks are not recursive: a try from this thread fails.
    EXPECT_TRUE(lockObjectTaken(map.groupLock(2).lockObject));
    // Group 1 was not in the set, so it must still be free.
    ASSERT_FALSE(lockObjectTaken(map.groupLock(1).lockObject));
    // Released with the same set. Without this step the probe would still find group 2 held.
    map.unlockAll(pageSpecifications, &status);
    ASSERT_FALSE(lockObjectTaken(map.groupLock(2).lockObject));
    EXPECT_EQ(status.code, 0);
}

// The general interrupt controller's words and the field writes of both
// general-interrupt registers: each is one 32-bit write at once, with only
// the field's bits; nothing is kept, so a repeated word goes out again.
TEST_F(BoardServices, GeneralInterruptRegistersAreWrittenAtOnceWithOneWrite32)
{
    tBrdServices map(&bus, &status);
    auto& interrupt1 = map.reg<tBrdServices::tGen_Interrupt1_Register>();
    auto& interrupt2 = map.reg<tBrdServices::tGen_Interrupt2_Register>();
    // A label for the failure message, the call to make, and the single bus access that call must
    // produce.
    struct tCase {
        const char* what;
        std::function<void()> write;
        tBusAccess expected;
    };
    // A field write shifts the value into the field's mask. Field 4 with value 1 gives 0x10000 and
    // field 5 gives 0x20000, while field 0 takes the whole word. Handle 0x08000006 is field 1 of
    // id 6, so it writes 0x1 to offset 0x74.
    const std::vector<tCase> cases = {
        {"acknowledge source 0", [&] { interrupt1.writeRegister(0x10000, &status); }, W32(0x70, 0x00010000)},
        {"acknowledge source 1", [&] { interrupt1.writeRegister(0x20000, &status); }, W32(0x70, 0x00020000)},
        {"enable source 0", [&] { interrupt1.writeRegister(0x10001, &status); }, W32(0x70, 0x00010001)},
        {"enable source 1", [&] { interrupt1.writeRegister(0x20002, &status); }, W32(0x70, 0x00020002)},
        {"disable source 0", [&] { interrupt2.writeRegister(0x1, &status); }, W32(0x74, 0x00000001)},
        {"disable source 1", [&] { interrupt2.writeRegister(0x2, &status); }, W32(0x74, 0x00000002)},
        {"interrupt 1 field 0", [&] { interrupt1.writeField(0, 0x10001, &status, false); }, W32(0x70, 0x00010001)},
        {"interrupt 1 field 1", [&] { interrupt1.writeField(1, 1, &status, false); }, W32(0x70, 0x00000001)},
        {"interrupt 1 field 2", [&] { interrupt1.writeField(2, 1, &status, false); }, W32(0x70, 0x00000002)},
        {"interrupt 1 field 4", [&] { interrupt1.writeField(4, 1, &status, false); }, W32(0x70, 0x00010000)},
        {"interrupt 1 field 4 again", [&] { interrupt1.writeField(4, 1, &status, false); }, W32(0x70, 0x00010000)},
        {"interrupt 1 field 5, forced", [&] { interrupt1.writeField(5, 1, &status, true); }, W32(0x70, 0x00020000)},
        {"interrupt 2 field 1 by handle", [&] { map.writeField(0x08000006, 1, &status); }, W32(0x74, 0x00000001)},
        {"interrupt 2 field 5", [&] { interrupt2.writeField(5, 1, &status, false); }, W32(0x74, 0x00020000)},
        {"interrupt 2 field 0", [&] { interrupt2.writeField(0, 0xFFFFFFFF, &status, false); }, W32(0x74, 0xFFFFFFFF)},
    };
    // The record is cleared before each case, so each case must produce exactly one access.
    for (const tCase& c : cases) {
        bus.clear();
        c.write();
        EXPECT_EQ(bus.accesses(), std::vector<tBusAccess>{c.expected}) << c.what;
        EXPECT_EQ(status.code, 0) << c.what;
    }

    // Refused, and an error status: nothing reaches the bus.
    bus.clear();
    // A status that already holds an error. The three calls made with it must reach no bus.
    tStatus2 failed;
    failed.code = -1;
    interrupt1.writeRegister(0x10000, &failed);
    interrupt1.writeField(4, 1, &failed, true);
    interrupt2.writeRegister(0x1, &failed);
    // Field 3 of the interrupt register has no bits, so the call is refused with -50003.
    interrupt1.writeField(3, 1, &status, false);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(reportedLine(status), 2589u);
    // Resets the code to success so the next refusal is seen on its own. The calls above show that
    // a failing status keeps a write from running.
    status.clear();
    // Value 2 does not fit field 1, whose mask 0x1 holds one bit, so the call is refused with
    // -50005.
    interrupt1.writeField(1, 2, &status, false);
    EXPECT_EQ(status.code, -50005);
    EXPECT_EQ(reportedLine(status), 2559u);
    EXPECT_TRUE(bus.accesses().empty());
}

// Every line the watchdog, interrupt and board-control registers report at,
// with the source name of the map.
TEST_F(BoardServices, RefusalsReportTheirLines)
{
    tBrdServices map(&bus, &status);
    std::vector<tRefusalCase> cases;
    // Looks up a register object by id. The cases capture this lambda, and through it the map, so
    // they run while the map is still alive.
    auto r = [&](uint32_t id) { return map.registerById[id]; };
    // Records a setField call together with the code and the source line it must report. The id,
    // field and value are copied into the call.
    auto setField = [&](uint32_t id, uint32_t field, uint32_t value, int32_t code, uint32_t line) {
        cases.push_back({"setField tId " + std::to_string(id) + " field " + std::to_string(field),
                         [=](tStatus2* s) { r(id)->setField(field, value, s); }, code, line});
    };
    auto writeField = [&](uint32_t id, uint32_t field, uint32_t value, int32_t code, uint32_t line) {
        cases.push_back({"writeField tId " + std::to_string(id) + " field " + std::to_string(field),
                         [=](tStatus2* s) { r(id)->writeField(field, value, s, false); }, code, line});
    };
    auto getField = [&](uint32_t id, uint32_t field, uint32_t line) {
        cases.push_back({"getField tId " + std::to_string(id), [=](tStatus2* s) { r(id)->getField(field, s); }, -50003, line});
    };
    auto readField = [&](uint32_t id, uint32_t field, uint32_t line) {
        cases.push_back({"readField tId " + std::to_string(id), [=](tStatus2* s) { r(id)->readField(field, s); }, -50003, line});
    };
    // A field number equal to the table size lies beyond the descriptor. maskFor and offsetFor
    // each refuse it at their own line.
    auto tables = [&](uint32_t id, uint32_t beyond, uint32_t maskLine, uint32_t offsetLine) {
        const tFieldDescriptor* d = tBrdServices::kFieldDescriptorById[id];
        cases.push_back({"maskFor tId " + std::to_string(id), [=](tStatus2* s) { d->maskFor(beyond, s); }, -50003, maskLine});
        cases.push_back({"offsetFor tId " + std::to_string(id), [=](tStatus2* s) { d->offsetFor(beyond, s); }, -50003, offsetLine});
    };
    // "wide" is a value with more bits than its field; "undefined" is a field with no bits or one
    // beyond the table.
    const int32_t wide = -50005, undefined = -50003;

    // tGen_Interrupt1_Register, tGen_Interrupt2_Register
    writeField(5, 1, 2, wide, 2559), writeField(5, 2, 2, wide, 2567), writeField(5, 4, 2, wide, 2575);
    writeField(5, 5, 2, wide, 2583), writeField(5, 3, 0, undefined, 2589), tables(5, 6, 2506, 2518);
    writeField(6, 1, 2, wide, 2646), writeField(6, 2, 2, wide, 2654), writeField(6, 4, 2, wide, 2662);
    writeField(6, 5, 2, wide, 2670), writeField(6, 3, 0, undefined, 2676), tables(6, 6, 2596, 2608);
    // tScratchPadRegister
    setField(7, 2, 0, undefined, 2750), writeField(7, 2, 0, undefined, 2793), getField(7, 2, 2772);
    readField(7, 2, 2812), tables(7, 2, 2731, 2743);
    // tSerial_Command_Register
    setField(8, 0, 0x100, wide, 2867), setField(8, 1, 2, wide, 2877), setField(8, 2, 2, wide, 2887);
    setField(8, 4, 2, wide, 2897), setField(8, 5, 2, wide, 2907), setField(8, 6, 2, wide, 2917);
    setField(8, 3, 0, undefined, 2925);
    writeField(8, 0, 0x100, wide, 2981), writeField(8, 1, 2, wide, 2990), writeField(8, 2, 2, wide, 2998);
    writeField(8, 4, 2, wide, 3006), writeField(8, 5, 2, wide, 3014), writeField(8, 6, 2, wide, 3022);
    // For writeField the -50003 case uses field 7, one past the table of seven entries, instead of
    // the bitless field 3.
    writeField(8, 7, 0, undefined, 3028), getField(8, 3, 2963), readField(8, 7, 3051), tables(8, 7, 2967, 2979);
    // tStatus_Register
    setField(9, 0, 0x100, wide, 3101), setField(9, 1, 2, wide, 3111), setField(9, 2, 0, undefined, 3119);
    getField(9, 2, 3141), readField(9, 2, 3160), tables(9, 2, 3049, 3061);
    // tConfigOptionsRegister
    setField(10, 0, 0x10000, wide, 3215), setField(10, 1, 2, wide, 3225), setField(10, 2, 2, wide, 3235);
    setField(10, 3, 0, undefined, 3243);
    writeField(10, 0, 0x10000, wide, 3287), writeField(10, 1, 2, wide, 3296), writeField(10, 2, 2, wide, 3304);
    writeField(10, 3, 0, undefined, 3310), getField(10, 3, 3269), readField(10, 3, 3330), tables(10, 3, 3204, 3216);
    // tSignature_Register
    setField(11, 2, 0, undefined, 3378), getField(11, 2, 3400), readField(11, 2, 3419), tables(11, 2, 3286, 3298);
    // tJoint_Reset_Register
    writeField(12, 0, 0x10000, wide, 3465), writeField(12, 1, 2, wide, 3474), writeField(12, 2, 0, undefined, 3480);
    tables(12, 2, 3352, 3364);
    // tTimeSincePowerUpRegister
    setField(13, 2, 0, undefined, 3526), getField(13, 2, 3548), readField(13, 2, 3567), tables(13, 2, 3434, 3446);
    // tBrdServWriteProtectRegister
    writeField(14, 0, 0x100, wide, 3613), writeField(14, 1, 0x100, wide, 3622), writeField(14, 2, 0, undefined, 3628);
    tables(14, 2, 3500, 3512);
    // tUserModeAddressEnableRegister
    setField(43, 0, 0x10000, wide, 6294), writeField(43, 0, 0x10000, wide, 6464);
    // The report lines step by 10 for setField and by 8 for writeField. Field 9 lands at 6304+80 =
    // 6384 and 6473+64 = 6537, the last entries of id 43's runs in the line table.
    for (uint32_t k = 1; k <= 9; ++k) {
        setField(43, k, 2, wide, 6304 + 10 * (k - 1));
        writeField(43, k, 2, wide, 6473 + 8 * (k - 1));
    }
    setField(43, 10, 0, undefined, 6392), writeField(43, 10, 0, undefined, 6543), getField(43, 10, 6446);
    readField(43, 10, 6570), tables(43, 10, 6312, 6324);
    // tWatchDogStatusRegister
    setField(44, 1, 8, wide, 6630), setField(44, 3, 0x100, wide, 6640), setField(44, 2, 0, undefined, 6648);
    getField(44, 2, 6674), readField(44, 4, 6694), tables(44, 4, 6413, 6425);
    // tWatchDogTimeoutRegister
    setField(45, 2, 0, undefined, 6759), writeField(45, 2, 0, undefined, 6802), getField(45, 2, 6781);
    readField(45, 2, 6821), tables(45, 2, 6541, 6553);
    // tWatchDogConfiguration
    setField(46, 0, 0x10000, wide, 6876), setField(46, 1, 8, wide, 6886), setField(46, 3, 2, wide, 6896);
    setField(46, 4, 2, wide, 6906), setField(46, 5, 2, wide, 6916), setField(46, 2, 0, undefined, 6924);
    writeField(46, 0, 0x10000, wide, 6976), writeField(46, 1, 8, wide, 6985), writeField(46, 3, 2, wide, 6993);
    writeField(46, 4, 2, wide, 7001), writeField(46, 5, 2, wide, 7009), writeField(46, 2, 0, undefined, 7015);
    getField(46, 6, 6958), readField(46, 2, 7037), tables(46, 6, 6750, 6762);
    // tWatchDogControl
    writeField(47, 0, 0x10000, wide, 7091), writeField(47, 1, 0x10000, wide, 7100), writeField(47, 2, 0, undefined, 7106);
    tables(47, 2, 6816, 6828);
    // What a register kind does not offer, and the map-level operations.
    cases.push_back({"flush of a read-only register", [&](tStatus2* s) { r(9)->flush(s, true); }, -50012, 20});
    cases.push_back({"refresh of a write-only register", [&](tStatus2* s) { r(45)->refresh(s); }, -50009, 25});
    cases.push_back({"setField of a direct register", [&](tStatus2* s) { r(47)->setField(0, 0, s); }, -50012, 32});
    cases.push_back({"writeField of a read-only register", [&](tStatus2* s) { r(44)->writeField(0, 0, s, true); }, -50012, 40});
    cases.push_back({"getField of a direct register", [&](tStatus2* s) { r(5)->getField(0, s); }, -50009, 46});
    cases.push_back({"readField of a direct register", [&](tStatus2* s) { r(6)->readField(0, s); }, -50009, 53});
    // Id 48 is one past the last register.
    cases.push_back({"markDirty beyond 47", [&](tStatus2* s) { map.markDirty(48, s); }, -50003, 249});
    cases.push_back({"isDirty beyond 47", [&](tStatus2* s) { map.isDirty(48, s); }, -50003, 236});
    cases.push_back({"markClean beyond 47", [&](tStatus2* s) { map.markClean(48, s); }, -50003, 262});
    // This handle names field 1 of id 0x30, which is 48, so it is refused before any field is
    // looked at.
    cases.push_back({"handle writeField, tId 48", [&](tStatus2* s) { map.writeField(0x08000030, 3, s); }, -50003, 413});

    // Each case must report its code under this source name and at its line.
    expectRefusalsReported(cases, "qvvor3/tBrdServices");
    EXPECT_TRUE(bus.accesses().empty());
}

// Every line the map's register classes report at, by register id, typed
// from the map's failure tables (-50005 runs, then the -50003 line).
const std::vector<tReportLineCase> kBoardServicesLines = [] {
    // Each row gives, per id, the setField lines, the writeField lines, then the getField,
    // readField, maskFor and offsetFor lines, in the order the refusal test uses them. A
    // run(first, last, count, undefined) lists count lines from first to last before the undefined
    // line. kRefusedByBase marks an operation the register kind does not offer.
    std::vector<tReportLineCase> lines = {
        {0, undefinedOnly(685), undefinedOnly(728), 707, 747, 575, 587},
        {1, run(811, 1121, 32, 1129), run(1296, 1544, 32, 1550), 1275, 1600, 1578, 1590},
        {2, run(1722, 1882, 17, 1890), run(1990, 2119, 17, 2125), 1972, 2159, 2133, 2145},
        {3, run(2244, 2254, 2, 2262), run(2302, 2311, 2, 2317), 2284, 2336, 2261, 2273},
        {4, run(2391, 2411, 3, 2419), run(2463, 2480, 3, 2486), 2445, 2506, 2416, 2428},
        {5, kRefusedByBase, run(2559, 2583, 4, 2589), kDefault, kDefault, 2506, 2518},
        {6, kRefusedByBase, run(2646, 2670, 4, 2676), kDefault, kDefault, 2596, 2608},
        {7, undefinedOnly(2750), undefinedOnly(2793), 2772, 2812, 2731, 2743},
        {8, run(2867, 2917, 6, 2925), run(2981, 3022, 6, 3028), 2963, 3051, 2967, 2979},
        {9, run(3101, 3111, 2, 3119), kRefusedByBase, 3141, 3160, 3049, 3061},
        {10, run(3215, 3235, 3, 3243), run(3287, 3304, 3, 3310), 3269, 3330, 3204, 3216},
        {11, undefinedOnly(3378), kRefusedByBase, 3400, 3419, 3286, 3298},
        {12, kRefusedByBase, run(3465, 3474, 2, 3480), kDefault, kDefault, 3352, 3364},
        {13, undefinedOnly(3526), kRefusedByBase, 3548, 3567, 3434, 3446},
        {14, kRefusedByBase, run(3613, 3622, 2, 3628), kDefault, kDefault, 3500, 3512},
    };
    // All elements of an array report at the same lines, since one class serves the whole array.
    for (uint32_t k = 0; k < 7; ++k) {
        lines.push_back({15 + k, run(3688, 3698, 2, 3706), run(3746, 3755, 2, 3761), 3728, 3780, 3655, 3667});
    }
    // Id 22 has only field 0 and field 1, so both its setField and its writeField can refuse only
    // an undefined field.
    lines.push_back({22, undefinedOnly(3841), undefinedOnly(3884), 3863, 3903, 3783, 3795});
    for (uint32_t k = 0; k < 7; ++k) {
        lines.push_back({23 + k, run(3959, 3969, 2, 3977), run(4015, 4024, 2, 4030), 3999, 4047, 3921, 3933});
    }
    const std::vector<tReportLineCase> rest = {
        {30, run(4106, 4136, 4, 4144), run(4199, 4223, 4, 4229), 4178, 4251, 4130, 4142},
        {31, run(4312, 4322, 2, 4330), run(4370, 4379, 2, 4385), 4352, 4404, 4258, 4270},
        {32, run(4459, 4469, 2, 4477), run(4517, 4526, 2, 4532), 4499, 4551, 4386, 4398},
        {33, run(4610, 4640, 4, 4648), run(4703, 4727, 4, 4733), 4682, 4755, 4595, 4607},
        {34, run(4816, 4826, 2, 4834), run(4874, 4883, 2, 4889), 4856, 4908, 4723, 4735},
        {35, run(4963, 4973, 2, 4981), run(5021, 5030, 2, 5036), 5003, 5055, 4851, 4863},
        {36, run(5110, 5130, 3, 5138), run(5182, 5199, 3, 5205), 5164, 5225, 5006, 5018},
        {37, run(5267, 5277, 2, 5285), kRefusedByBase, 5307, 5326, 5088, 5100},
        {38, kRefusedByBase, run(5372, 5381, 2, 5387), kDefault, kDefault, 5154, 5166},
        {39, run(5447, 5527, 9, 5535), run(5603, 5668, 9, 5674), 5585, 5700, 5485, 5497},
        {40, run(5774, 5814, 5, 5822), run(5874, 5907, 5, 5913), 5856, 5935, 5704, 5716},
        {41, run(5981, 5991, 2, 5999), kRefusedByBase, 6021, 6040, 5786, 5798},
        {42, run(6095, 6125, 4, 6133), run(6181, 6206, 4, 6212), 6163, 6233, 5968, 5980},
        {43, run(6294, 6384, 10, 6392), run(6464, 6537, 10, 6543), 6446, 6570, 6312, 6324},
        {44, run(6630, 6640, 2, 6648), kRefusedByBase, 6674, 6694, 6413, 6425},
        {45, undefinedOnly(6759), undefinedOnly(6802), 6781, 6821, 6541, 6553},
        {46, run(6876, 6916, 5, 6924), run(6976, 7009, 5, 7015), 6958, 7037, 6750, 6762},
        {47, kRefusedByBase, run(7091, 7100, 2, 7106), kDefault, kDefault, 6816, 6828},
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}();

TEST_F(BoardServices, EveryRegisterClassReportsAtItsLines)
{
    // Checks every row of the line table against the register table and the map's source name.
    checkReportLines<tBrdServices>(boardServicesTable(), kBoardServicesLines, "qvvor3/tBrdServices",
                                   tRefusedMask::allOnes32);
}

// The PWM, power and clock, LBug and signal-conditioning bus registers: no
// code of the driver names them; field handles reach them.
TEST_F(BoardServices, FieldEdgesOfThePwmPowerLBugAndQoltRegisters)
{
    tBrdServices map(&bus, &status);
    // Checks the last refusal, then clears the status so the next call starts from success.
    auto expectRefused = [&](int32_t code, uint32_t line) {
        EXPECT_TRUE(reportedAt(status, code, "qvvor3/tBrdServices", line));
        status.clear();
    };

    auto& pageSpec0 = map.element<tBrdServices::tGenPwmPageSpec_i>(0);
    // Field 0 of this 8-bit element refuses 0x100.
    pageSpec0.setField(0, 0x100, &status);
    expectRefused(-50005, 3688);
    // setField only changes the soft copy and marks the element dirty; nothing reaches the bus.
    pageSpec0.setField(1, 0xFF, &status);
    EXPECT_EQ(pageSpec0.getRegister(), 0xFF);
    EXPECT_TRUE(map.isDirty(15, &status));

    // Element 6 is id 29. writeField sends the value at once and leaves id 29 clean, while id 28
    // is still dirty from reset.
    map.element<tBrdServices::tGen_PWM_i>(6).writeField(1, 0x0640, &status, false);
    EXPECT_FALSE(map.isDirty(29, &status));
    EXPECT_TRUE(map.isDirty(28, &status));

    auto& configuration1 = map.reg<tBrdServices::tPower_Clock_Configuration_1_Register>();
    configuration1.setField(3, 0xAB, &status);
    EXPECT_EQ(configuration1.getRegister(), 0x00AB0000u);
    // 0x100 does not fit the byte-wide field 3, so the soft copy stays 0x00AB0000.
    configuration1.setField(3, 0x100, &status);
    expectRefused(-50005, 4630);

    // Field 0 takes the whole 32-bit value. Field 2 is beyond this register's two-entry table.
    map.reg<tBrdServices::tCal_Pwm_Register>().setField(0, 0xFFFFFFFF, &status);
    map.reg<tBrdServices::tCal_Pwm_Register>().setField(2, 0, &status);
    expectRefused(-50003, 3841);

    auto& command = map.reg<tBrdServices::tPower_Clock_Command_Register>();
    command.setField(1, 1, &status);
    EXPECT_EQ(command.readField(1, &status), 1u);   // the soft copy: 0x60 reads the signature

    auto& dio = map.reg<tBrdServices::tLBug_DIO_Direction>();
    // Clears the dirty flag the register has after reset, so the dirty check below reflects only
    // the setField.
    dio.flush(&status, false);
    // The DIO table has 33 entries (fields 0-32), so field 33 is beyond it.
    dio.setField(33, 1, &status);
    expectRefused(-50003, 1129);
    dio.setField(32, 1, &status);   // field 32 needs bit 5 of the field number
    // Field 32 is bit 31.
    EXPECT_EQ(dio.getRegister(), 0x80000000u);
    EXPECT_TRUE(map.isDirty(tBrdServices::kLBug_DIO_Direction, &status));
    // Writes field 32 to 0 at once through a handle built from the register id and the field
    // number.
    map.writeField(tFieldHandle::make(tBrdServices::kLBug_DIO_Direction, 32), 0, &status);
    // The 16-bit KOL register has fields 0-16, so field 17 is beyond its table.
    map.reg<tBrdServices::tLBug_KOL_Direction>().setField(17, 0, &status);
    expectRefused(-50003, 1890);
    auto& lbugCommand = map.reg<tBrdServices::tLBug_Command_Register>();
    // Field 2 of the LBug command register has no bits; only fields 1 (0x0007) and 3 (0x1F00) do.
    lbugCommand.setField(2, 0, &status);
    expectRefused(-50003, 2419);
    // 31 is 0x1F; shifted into mask 0x1F00 it gives 0x1F00.
    lbugCommand.setField(3, 31, &status);
    EXPECT_EQ(lbugCommand.getRegister(), 0x1F00);

    auto& outputEnable = map.reg<tBrdServices::tQOLT_Output_Enable_Register>();
    // Field 4 is mask 0xF8, five bits from bit 3. So 31 fills it as 0xF8, and 32 is too wide.
    outputEnable.setField(4, 31, &status);
    EXPECT_EQ(outputEnable.getRegister(), 0xF8);
    outputEnable.setField(4, 32, &status);
    expectRefused(-50005, 5814);

    auto& dataOut = map.reg<tBrdServices::tQOLT_Serial_Data_Out_Register>();
    // The direct data-out register refuses 0x100 before any write.
    dataOut.writeField(0, 0x100, &status, false);
    expectRefused(-50005, 5372);
    // The legacy register is write-only at 0x16, the status register's offset. Its readField
    // answers its soft copy 0 and no read of 0x16 appears on the bus.
    EXPECT_EQ(map.reg<tBrdServices::tQoltLegacyCompatibility_Register>().readField(0, &status), 0u);

    // The strobe: field 7 goes out once, the soft copy keeps the other bits.
    auto& control = map.reg<tBrdServices::tQOLT_Control_Register>();
    // With soft copy 0x05, the setField below makes 0x45 and a dirty flag but no write. The flush
    // then sends 0x45 and clears bit 6, leaving 0x05. writeField(7, 1) sends 0x45 again, and
    // writeField(1, 0) sends 0x05 with bit 0 cleared, which is 0x04.
    control.setRegister(0x05, &status);
    control.flush(&status, false);
    bus.clear();
    control.setField(7, 1, &status);
    EXPECT_EQ(control.getField(7, &status), 1u);
    EXPECT_TRUE(map.isDirty(tBrdServices::kQOLT_Control_Register, &status));
    EXPECT_TRUE(bus.accesses().empty());
    control.flush(&status, false);
    EXPECT_EQ(control.getField(7, &status), 0u);
    control.writeField(7, 1, &status, false);
    control.writeField(1, 0, &status, false);
    // Gives the read of 0x10 the value 0x3C, which then appears as R8(0x10, 0x3C).
    bus.setReadValue(0x10, 0x3C);
    EXPECT_EQ(map.reg<tBrdServices::tQOLT_Serial_Data_In_Register>().readField(0, &status), 0x3Cu);
    dataOut.writeField(0, 0x5A, &status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0x12, 0x45), W8(0x12, 0x45), W8(0x12, 0x04), R8(0x10, 0x3C),
                                                       W8(0x10, 0x5A)}));
    EXPECT_EQ(status.code, 0);
}

// The self-test on one controller's scratch pad: a walking one, then a
// walking zero, each stored and flushed with force = changed, then read back.
TEST_F(BoardServices, ScratchPadPatternsAreWrittenOnceEachAndReadBack)
{
    tBrdServices map(&bus, &status);
    auto& scratch = map.reg<tBrdServices::tScratchPadRegister>();
    scratch.flush(&status, false);   // dirty after reset: writes 0
    // The register is now clean, so this flush writes nothing.
    scratch.flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x04, 0)}));
    bus.clear();

    std::vector<tBusAccess> expected;
    for (uint32_t i = 0; i < 64; ++i) {
        // The first 32 patterns walk a one bit up the word. The last 32 walk a zero, for example i
        // = 33 gives ~0x2 = 0xFFFFFFFD.
        const uint32_t pattern = i < 32 ? 1u << i : ~(1u << (i - 32));
        // Each pattern differs from the one before it, and the first differs from the reset 0, so
        // changed is true on every pass.
        const bool changed = pattern != scratch.getRegister();
        scratch.writeField(0, pattern, &status, changed);
        bus.setReadValue(0x04, pattern);
        // refresh reads the register, stores the value in the soft copy and returns it.
        EXPECT_EQ(scratch.refresh(&status), pattern) << "refresh answers the value it read";
        EXPECT_EQ(scratch.getRegister(), pattern);
        expected.push_back(W32(0x04, pattern));
        expected.push_back(R32(0x04, pattern));
    }
    EXPECT_EQ(bus.accesses(), expected);

    // With an error status, refresh reads nothing and leaves all ones.
    bus.clear();
    tStatus2 failed;
    failed.code = -1;
    EXPECT_EQ(scratch.refresh(&failed), 0xFFFFFFFFu);
    EXPECT_EQ(scratch.getRegister(), 0xFFFFFFFFu);
    // maskFor and offsetFor answer the 32-bit all ones on an error status,
    // also for an 8-bit register.
    EXPECT_EQ(tBrdServices::tStatus_Register::maskFor(1, &failed), 0xFFFFFFFFu);
    EXPECT_EQ(tBrdServices::tStatus_Register::offsetFor(1, &failed), 0xFFFFFFFFu);
    // The answers leave the failing code as it was.
    EXPECT_EQ(failed.code, -1);
    EXPECT_TRUE(bus.accesses().empty());
}

// The resource pools set bits 6 and 8 (fields 7 and 9) on a new map.
TEST_F(BoardServices, UserModeAddressEnableIsWrittenOnceThenLeftAlone)
{
    tBrdServices map(&bus, &status);
    auto& enable = map.reg<tBrdServices::tUserModeAddressEnableRegister>();
    for (int pass = 0; pass < 2; ++pass) {
        // True on the first pass, when the soft copy is still the reset 0. On the second pass the
        // register is clean and unforced, so its flush writes nothing.
        const bool changed = enable.getRegister() != 0x140;
        enable.setRegister(0x140, &status);
        enable.flush(&status, changed);
    }
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x38, 0x0140)}));
    EXPECT_FALSE(map.isDirty(tBrdServices::kUserModeAddressEnableRegister, &status));
    // 0x140 sets bits 6 and 8, which are fields 7 and 9.
    EXPECT_EQ(enable.getField(7, &status), 1u);
    EXPECT_EQ(enable.getField(9, &status), 1u);
    EXPECT_EQ(enable.getField(8, &status), 0u);
    // Field 10 is beyond the ten-entry table, so getField answers 0xFFFF and sets -50003. This is
    // the only refusal in the test.
    EXPECT_EQ(enable.getField(10, &status), 0xFFFFu);
    EXPECT_EQ(status.code, -50003);
}

// The watchdog's registers as the watchdog strategy and the board-services
// routable drive them.
TEST_F(BoardServices, WatchdogTimeoutConfigurationStatusAndKeys)
{
    tBrdServices map(&bus, &status);
    auto& timeout = map.reg<tBrdServices::tWatchDogTimeoutRegister>();
    auto& configuration = map.reg<tBrdServices::tWatchDogConfiguration>();
    auto& watchdogStatus = map.reg<tBrdServices::tWatchDogStatusRegister>();

    timeout.setRegister(0x00BEEF00, &status);
    timeout.flush(&status, false);
    // Each OR makes the register dirty, so each flush writes: first 0x0100, then 0x0300.
    configuration.setRegister(configuration.getRegister() | 0x100, &status);
    configuration.flush(&status, false);
    configuration.setRegister(configuration.getRegister() | 0x200, &status);
    configuration.flush(&status, false);
    // A write by address that goes straight to the accessor, past the map's register objects and
    // their soft copies.
    tBrdServices::tReg16IODirect32::write(map.getBusAccessor(), 0x6E, 0x0640, &status);
    tBrdServices::tReg16IODirect32::write(map.getBusAccessor(), 0x6E, kWatchdogSecondClearKey, &status);
    // writeField on the direct control register sends 0xFEED at once.
    map.reg<tBrdServices::tWatchDogControl>().writeField(1, 0xFEED, &status, false);
    // Value 0xAB02 gives field 1 (mask 0x7) the value 2 and field 3 (mask 0xFF00) the value 0xAB.
    bus.setReadValue(0x68, 0x0000AB02);
    watchdogStatus.refresh(&status);
    // Flushing the accessor adds the posting read at 0x60 after all the writes.
    map.getBusAccessor()->flush(&status);
    EXPECT_EQ(watchdogStatus.getField(1, &status), 2u);
    EXPECT_EQ(watchdogStatus.getField(3, &status), 0xABu);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x68, 0x00BEEF00), W16(0x6C, 0x0100), W16(0x6C, 0x0300),
                                                       W16(0x6E, 0x0640), W16(0x6E, 0xC1EA), W16(0x6E, 0xFEED),
                                                       R32(0x68, 0x0000AB02), postingRead(0x60)}));
    EXPECT_EQ(status.code, 0);

    // The routable's handles: field 1 (trigger select) and field 4.
    bus.clear();
    // From 0x0300, field 1 (mask 0x0007) set to 3 writes 0x0303. Field 4 (mask 0x0100) set to 0
    // then writes 0x0203.
    map.writeField(0x0800002E, 3, &status);
    map.writeField(0x2000002E, 0, &status);
    EXPECT_EQ(configuration.getRegister(), 0x0203);
    // 8 is too wide for the three-bit field 1. It is refused at writeField's line and no third
    // write occurs.
    map.writeField(0x0800002E, 8, &status);
    EXPECT_EQ(status.code, -50005);
    EXPECT_EQ(reportedLine(status), 6985u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x6C, 0x0303), W16(0x6C, 0x0203)}));
    status.clear();

    // Reads of write-only registers come from the soft copy: 0x68 would reach the status register.
    bus.clear();
    // 0x0203 masked with 0x0007 gives 3, taken from the soft copy.
    EXPECT_EQ(configuration.readField(1, &status), 3u);
    EXPECT_EQ(timeout.readField(0, &status), 0x00BEEF00u);
    configuration.setField(3, 0, &status);   // field 2 has no bits, field 3 does
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(status.code, 0);
}

TEST_F(BoardServices, ReadAndWriteRegistersOfOneOffsetStayApart)
{
    tBrdServices map(&bus, &status);
    // Time since power-up is read at 0x64 while the joint reset is written there as 16 bits. The
    // serial command's field 4 (mask 0x08) is written at 0x0C, the status register's offset.
    bus.setReadValue(0x64, 0x12345678);
    EXPECT_EQ(map.reg<tBrdServices::tTimeSincePowerUpRegister>().readField(0, &status), 0x12345678u);
    map.reg<tBrdServices::tJoint_Reset_Register>().writeField(1, 1, &status, false);
    map.reg<tBrdServices::tSerial_Command_Register>().writeField(4, 1, &status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R32(0x64, 0x12345678), W16(0x64, 0x0001), W8(0x0C, 0x08)}));
    // The write at 0x0C leaves the read-only status register's flag untouched.
    EXPECT_FALSE(map.isDirty(tBrdServices::kStatus_Register, &status));

    // A read-only soft copy takes a field but never becomes dirty or written.
    auto& watchdogStatus = map.reg<tBrdServices::tWatchDogStatusRegister>();
    // Field 3 (mask 0xFF00) with 0xFF gives 0x0000FF00 in the soft copy.
    watchdogStatus.setField(3, 0xFF, &status);
    EXPECT_EQ(watchdogStatus.getRegister(), 0x0000FF00u);
    EXPECT_FALSE(map.isDirty(tBrdServices::kWatchDogStatusRegister, &status));
    auto& statusRegister = map.reg<tBrdServices::tStatus_Register>();
    statusRegister.setField(0, 5, &status);
    EXPECT_EQ(statusRegister.getRegister(), 5);
    EXPECT_FALSE(map.isDirty(tBrdServices::kStatus_Register, &status));
    EXPECT_EQ(status.code, 0);
    // The soft-copy changes added no accesses to the three above.
    EXPECT_EQ(bus.accesses().size(), 3u);
}

// Each array element keeps its own soft copy and dirty flag.
TEST_F(BoardServices, ArrayElementsWriteAtTheirOwnAddressAndCleanOnlyTheirOwnId)
{
    tBrdServices map(&bus, &status);
    auto& pwm6 = map.element<tBrdServices::tGen_PWM_i>(6);
    // Element 6 writes at 0x30 and cleans id 29.
    pwm6.writeField(0, 0x0640, &status, false);
    // Element 3 is still dirty from reset, so its flush writes 0 at 0x2A and cleans id 26.
    map.element<tBrdServices::tGen_PWM_i>(3).flush(&status, false);
    map.element<tBrdServices::tGenPwmPageSpec_i>(3).setField(0, 0xFF, &status);
    // Page-spec element 3 writes 0xFF at 0x1B and cleans id 18.
    map.element<tBrdServices::tGenPwmPageSpec_i>(3).flush(&status, false);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x30, 0x0640), W16(0x2A, 0), W8(0x1B, 0xFF)}));
    for (uint32_t id = 15; id <= 29; ++id) {
        // Only these three ids were written; every other element keeps the dirty flag it had after
        // reset.
        const bool written = id == 29 || id == 26 || id == 18;
        EXPECT_EQ(map.isDirty(id, &status), !written) << id;
    }
    // 0x100 is refused and the soft copy keeps its 0.
    map.element<tBrdServices::tGenPwmPageSpec_i>(0).setField(0, 0x100, &status);
    EXPECT_EQ(status.code, -50005);
    EXPECT_EQ(map.element<tBrdServices::tGenPwmPageSpec_i>(0).getRegister(), 0);
}

// The control register of the signal-conditioning bus clears bit 6 of its
// soft copy after each write.
TEST_F(BoardServices, TheQoltStrobeReachesTheHardwareInOneWrite)
{
    tBrdServices map(&bus, &status);
    auto& control = map.reg<tBrdServices::tQOLT_Control_Register>();
    // The flush sends 0x45, then clears bit 6 so the soft copy is 0x05.
    control.setRegister(0x45, &status);
    control.flush(&status, false);
    EXPECT_EQ(control.getRegister(), 0x05);
    // A forced flush writes 0x05 even though the register is clean.
    control.flush(&status, true);
    bus.setReadValue(0x12, 0x40);
    control.refresh(&status);   // the whole soft copy, bit 6 included
    EXPECT_EQ(control.getRegister(), 0x40);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0x12, 0x45), W8(0x12, 0x05), R8(0x12, 0x40)}));
}

TEST_F(BoardServices, DirectWritesByAddressTestTheStatusFirst)
{
    // Static writes that take the accessor and address directly. With a failing status no write
    // happens.
    tBrdServices::tReg8IODirect32::write(&bus, 0x7C, 0xA5, &status);
    tBrdServices::tReg16IODirect32::write(&bus, 0x6E, 0xF00D, &status);
    tStatus2 failed;
    failed.code = -1;
    tBrdServices::tReg8IODirect32::write(&bus, 0x7C, 0x5A, &failed);
    tBrdServices::tReg16IODirect32::write(&bus, 0x6E, 0xFEED, &failed);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0x7C, 0xA5), W16(0x6E, 0xF00D)}));
}

TEST(WatchdogKeys, TheSecondClearKeyIsOneSixteenBitWord)
{
    // The key must be a 16-bit type, matching the 16-bit write to the control register at 0x6E.
    static_assert(std::is_same_v<std::remove_cv_t<decltype(kWatchdogSecondClearKey)>, uint16_t>);
    // The same value is expected on the bus as W16(0x6E, 0xC1EA) in the watchdog test.
    EXPECT_EQ(kWatchdogSecondClearKey, 0xC1EA);
}

} // namespace
