// The trigger-block map: its register table, the lines of its refusals, its
// six group locks (numbered against array order), and the ways the board
// driver uses the function-line registers.

#include "qvvor3/tTriggers.h"

#include "platformLayer/iSync.h"
#include "standIn/callLog.h"
#include "support/groupLockCalls.h"
#include "support/lockObjectProbe.h"
#include "support/registerTableCheck.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// The trigger block's posting read is at block offset 0xDC.
constexpr uint32_t kFlushOffset = 0xDC;

// Builds one expected row per element of a register array. Element i gets id firstId + i and
// offset base + i, since the elements are single bytes. Every element is 8 bits wide, write-only
// and resets to 0. For example, ids 41 to 56 start at 0xBA, so the last element sits at 0xC9,
// which is where the output-select test expects its final write.
std::vector<tRegisterCase> arrayRows(const char* name, uint32_t firstId, uint32_t count, uint32_t base,
                                     uint32_t fieldCount, const std::vector<tFieldCase>& fields)
{
    std::vector<tRegisterCase> rows;
    for (uint32_t i = 0; i < count; ++i) rows.push_back({firstId + i, name, base + i, 8, SWO, 0, fieldCount, fields});
    return rows;
}

// Takes the left vector by value and appends the right one, so the chained + below builds a single
// table. Row order must follow id order, because the refusal test indexes this table by id.
std::vector<tRegisterCase> operator+(std::vector<tRegisterCase> a, const std::vector<tRegisterCase>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Four 3-bit fields sit at the odd field numbers 1, 3, 5 and 7, and the field table has eight
// entries. The even numbers in between have no bits, which is why setField(2, …) on a filter
// register is refused below.
const std::vector<tFieldCase> kFilterFields = {{1, 0x0007}, {3, 0x0070}, {5, 0x0700}, {7, 0x7000}};

// tId, register, offset, width, access, value after reset, field-table size,
// fields with bits.
const std::vector<tRegisterCase> kTriggersTable =
    arrayRows("tExtendedKOL_OutputSelectRegister_t", 0, 24, 0x88, 4, {{1, 0x0F}, {3, 0x80}}) +
    std::vector<tRegisterCase>{
        {24, "tAnalogTrigControlRegister", 0xA0, 16, SWO, 0, 6, {{1, 0x0007}, {3, 0x0020}, {5, 0x0300}}},
        {25, "tFOUT_Register", 0xA2, 16, SWO, 0, 7, {{1, 0x000F}, {3, 0x1000}, {5, 0x4000}, {6, 0x8000}}},
        {26, "tKOL_Direction_Register", 0xA4, 16, SWO, 0, 17, fieldsEach(1, 16, 0)},
        {27, "tJORV_Trig_Direction_Register", 0xA6, 16, SWO, 0, 10, fieldsEach(2, 9, 8)},
    } +
    arrayRows("tJORV_OutputSelectRegister_t", 28, 8, 0xA8, 2, {{1, 0x7F}}) +
    std::vector<tRegisterCase>{
        {36, "tKOL_Filter_Register_0", 0xB0, 16, SWO, 0, 8, kFilterFields},
        {37, "tKOL_Filter_Register_1", 0xB2, 16, SWO, 0, 8, kFilterFields},
        {38, "tKOL_Filter_Register_2", 0xB4, 16, SWO, 0, 8, kFilterFields},
        {39, "tKOL_Filter_Register_3", 0xB6, 16, SWO, 0, 8, kFilterFields},
        {40, "tSTAR_Trig_Register", 0xB8, 16, SWO, 0, 4, {{1, 0x000F}, {3, 0x8000}}},
    } +
    arrayRows("tKOL_OutputSelectRegister_t", 41, 16, 0xBA, 3, {{1, 0x7F}, {2, 0x80}}) +
    std::vector<tRegisterCase>{
        {57, "tDStarC_Trig_Register", 0xCA, 16, SWO, 0, 6, {{1, 0x000F}, {3, 0x3000}, {4, 0x4000}, {5, 0x8000}}},
        {58, "tCTSI_Mode_Register", 0xCC, 16, SWO, 0, 17, fieldsEach(1, 16, 0)},
        {59, "tCTSI_Direction_Register", 0xCE, 8, SWO, 0, 9, fieldsEach(1, 8, 0)},
    } +
    arrayRows("tCTSI_OutputSelectRegister_t", 60, 8, 0xCF, 2, {{1, 0x7F}}) +
    std::vector<tRegisterCase>{
        {68, "tCTSI_PinEnableRegister", 0xD7, 8, SWO, 0, 9, fieldsEach(1, 8, 0)},
        {69, "tCYA_Register", 0xD8, 16, SWO, 0x0D10, 13,
         {{1, 0x0001}, {2, 0x0002}, {3, 0x0004}, {5, 0x0030}, {6, 0x0040}, {8, 0x0300}, {9, 0x0400}, {10, 0x1800},
          {11, 0x2000}, {12, 0x4000}}},
        {70, "tClock_And_Fout2_Register", 0xDA, 16, SWO, 0, 4, {{1, 0x001F}, {3, 0x0040}}},
        {71, "tPLL_Control_Register", 0xDC, 32, SWO, 0, 7,
         {{2, 0x00003F00}, {3, 0x001FC000}, {4, 0x0FE00000}, {5, 0x70000000}, {6, 0x80000000}}},
        {72, "tPLL_Status_Register", 0xDC, 16, SRO, 0, 3, {{1, 0x0001}, {2, 0x0002}}},
        {73, "tKOL_DI_Register", 0xE0, 16, SRO, 0, 17, fieldsEach(1, 16, 0)},
        {74, "tKOL_DO_Register", 0xE0, 16, SWO, 0, 2, {{1, 0xFFFF}}},
        {75, "tKOL_WDT_SafeStateRegister", 0xE2, 16, SWO, 0, 2, {{1, 0xFFFF}}},
        {76, "tKOL_WDT_ModeSelect_Register", 0xE4, 32, SWO, 0, 17, fieldsEach(1, 16, 0, 2)},
    } +
    arrayRows("tIntTriggerA_OutputSelectRegister_t", 77, 8, 0xE8, 2, {{1, 0x7F}}) +
    arrayRows("tIntTriggerB_OutputSelectRegister_t", 85, 8, 0xF0, 2, {{1, 0x1F}}) +
    std::vector<tRegisterCase>{
        {93, "tIntTrigA_Filter_Register_Lo", 0xF8, 16, SWO, 0, 8, kFilterFields},
        {94, "tIntTrigA_Filter_Register_Hi", 0xFA, 16, SWO, 0, 8, kFilterFields},
        {95, "tIntTrigB_Filter_Register_Lo", 0xFC, 16, SWO, 0, 8, kFilterFields},
        {96, "tIntTrigB_Filter_Register_Hi", 0xFE, 16, SWO, 0, 8, kFilterFields},
        {97, "tTrig_Filter_Settings1_Register", 0x100, 16, SWO, 0, 6, {{1, 0x01FF}, {3, 0x0C00}, {5, 0xE000}}},
        {98, "tTrig_Filter_Settings2_Register", 0x102, 16, SWO, 0, 4, {{1, 0x01FF}, {3, 0x0C00}}},
        {99, "tCYA_LockCount_Register", 0x104, 16, SWO, 0, 2, {{1, 0xFFFF}}},
        {100, "tSync100_Repeat_Count_Register", 0x106, 8, SWO, 0, 2, {{1, 0xFF}}},
    };

// Every test calls nStandIn::resetAll on both entry and exit. The lock-object counts and recorded
// calls that some tests compare therefore begin from the same state each time.
class Triggers : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    // Records every bus access in order. It is given the posting-read offset, so a bus-accessor
    // flush shows up as postingRead(0xDC) in the expected sequences.
    tRecordingBusAccessor bus{kFlushOffset};
    tStatus2 status;
};

TEST_F(Triggers, RegisterTable)
{
    // Compares the map's register classes against all 101 rows, ids 0 to 100.
    checkRegisterTable<tTriggers>(kTriggersTable, 101);
}

// The lines of the register classes' refusals: per class its first
// setField and writeField lines (S, W), its getField, readField and maskFor
// lines, and the fields whose values are range-checked, in field order.
struct tLinesCase {
    // Class name, used only to label failures through SCOPED_TRACE.
    const char* name;
    // One id of that class; for arrays it is a single element, such as 46, which is element 5 of
    // the ids 41 to 56.
    uint32_t id;
    // The lines at which each refusal is expected. A w of 0 marks a read-only class, and the test
    // then expects the read-only writeField refusal instead.
    uint32_t s, w, get, read, m;
    // The fields whose values get a too-wide check, in field order. Position k (counted from 1) in
    // this list drives the setField and writeField line arithmetic.
    std::vector<uint32_t> checkedFields;
};

// Listed by group rather than by id. Only one element is probed per register array.
const std::vector<tLinesCase> kLines = {
    {"tExtendedKOL_OutputSelectRegister_t", 7, 1091, 1163, 1145, 1206, 622, {0, 1, 3}},
    {"tKOL_Direction_Register", 26, 1692, 1960, 1942, 2129, 1546,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {"tKOL_Filter_Register_0", 36, 2690, 2790, 2772, 2851, 2227, {0, 1, 3, 5, 7}},
    {"tKOL_Filter_Register_1", 37, 2918, 3018, 3000, 3079, 2436, {0, 1, 3, 5, 7}},
    {"tKOL_Filter_Register_2", 38, 3146, 3246, 3228, 3307, 2645, {0, 1, 3, 5, 7}},
    {"tKOL_Filter_Register_3", 39, 3374, 3474, 3456, 3535, 2854, {0, 1, 3, 5, 7}},
    {"tKOL_OutputSelectRegister_t", 46, 3781, 3853, 3835, 3896, 3191, {0, 1, 2}},
    {"tKOL_DI_Register", 73, 6383, 0, 6633, 6667, 5952, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {"tKOL_DO_Register", 74, 6748, 6804, 6788, 6836, 6063, {0, 1}},
    {"tKOL_WDT_SafeStateRegister", 75, 6891, 6949, 6931, 6983, 6214, {0, 1}},
    // 32 bits: field 0 takes any value.
    {"tKOL_WDT_ModeSelect_Register", 76, 7042, 7303, 7282, 7463, 6747,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    // Trigger bus, CTSI, internal triggers, STAR, DStarC, Sync100, filters.
    {"tJORV_Trig_Direction_Register", 27, 2214, 2370, 2352, 2467, 1863, {0, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"tJORV_OutputSelectRegister_t", 31, 2543, 2601, 2583, 2635, 2018, {0, 1}},
    {"tSTAR_Trig_Register", 40, 3602, 3674, 3656, 3717, 3009, {0, 1, 3}},
    {"tDStarC_Trig_Register", 57, 3953, 4053, 4035, 4114, 3400, {0, 1, 3, 4, 5}},
    {"tCTSI_Mode_Register", 58, 4177, 4445, 4427, 4614, 3933,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {"tCTSI_Direction_Register", 59, 4699, 4855, 4837, 4952, 4250, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {"tCTSI_OutputSelectRegister_t", 67, 5026, 5084, 5066, 5118, 4405, {0, 1}},
    {"tCTSI_PinEnableRegister", 68, 5173, 5329, 5311, 5426, 4722, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {"tIntTriggerA_OutputSelectRegister_t", 77, 7553, 7611, 7593, 7645, 6902, {0, 1}},
    {"tIntTriggerB_OutputSelectRegister_t", 92, 7705, 7763, 7745, 7797, 7057, {0, 1}},
    {"tIntTrigA_Filter_Register_Lo", 93, 7852, 7952, 7934, 8013, 7266, {0, 1, 3, 5, 7}},
    {"tIntTrigA_Filter_Register_Hi", 94, 8080, 8180, 8162, 8241, 7475, {0, 1, 3, 5, 7}},
    {"tIntTrigB_Filter_Register_Lo", 95, 8308, 8408, 8390, 8469, 7684, {0, 1, 3, 5, 7}},
    {"tIntTrigB_Filter_Register_Hi", 96, 8536, 8636, 8618, 8697, 7893, {0, 1, 3, 5, 7}},
    {"tTrig_Filter_Settings1_Register", 97, 8764, 8850, 8832, 8902, 8075, {0, 1, 3, 5}},
    {"tTrig_Filter_Settings2_Register", 98, 8965, 9037, 9019, 9080, 8230, {0, 1, 3}},
    {"tSync100_Repeat_Count_Register", 100, 9286, 9344, 9326, 9378, 8486, {0, 1}},
    // Analog trigger, frequency outputs, clock, PLL, CYA.
    {"tAnalogTrigControlRegister", 24, 1265, 1351, 1333, 1403, 804, {0, 1, 3, 5}},
    {"tFOUT_Register", 25, 1466, 1566, 1548, 1627, 1013, {0, 1, 3, 5, 6}},
    {"tCYA_Register", 69, 5495, 5679, 5661, 5794, 5093, {0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 12}},
    {"tClock_And_Fout2_Register", 70, 5871, 5943, 5925, 5986, 5248, {0, 1, 3}},
    // 32 bits: field 0 takes any value.
    {"tPLL_Control_Register", 71, 6049, 6156, 6135, 6217, 5484, {2, 3, 4, 5, 6}},
    {"tPLL_Status_Register", 72, 6267, 0, 6321, 6341, 5585, {0, 1, 2}},
    {"tCYA_LockCount_Register", 99, 9139, 9197, 9179, 9231, 8358, {0, 1}},
};

TEST_F(Triggers, RefusalsReportTheLinesOfTheirClass)
{
    tTriggers map(&bus, &status);
    for (const tLinesCase& c : kLines) {
        SCOPED_TRACE(c.name);
        // This lookup relies on row index equalling id, which the concatenation above preserves.
        const tRegisterCase& row = kTriggersTable[c.id];
        tTriggers::tRegister* reg = map.registerById[c.id];
        // Snapshots the soft copy and dirty flag so the test can later prove that no refusal
        // changed either.
        const uint32_t before = reg->getField(0, &status);
        const bool dirtyBefore = map.isDirty(c.id, &status);
        // Returns the smallest value that no longer fits the field. For field 0 that is 1 <<
        // width. For any other field it is the mask shifted down to bit 0, plus one; mask 0x0070
        // gives 7 + 1 = 8. Field 0 of a 32-bit register is never listed as checked, so the shift
        // never reaches 32.
        auto tooWide = [&](uint32_t field) -> uint32_t {
            if (field == 0) return 1u << row.width;
            for (const tFieldCase& f : row.fields) {
                if (f.field == field) return static_cast<uint32_t>(f.mask >> std::countr_zero(f.mask)) + 1;
            }
            // A checked field with no typed mask fails the test instead of passing silently with
            // 0.
            ADD_FAILURE() << "no mask typed for field " << field;
            return 0;
        };
        // Each call gets a fresh status, so one refusal's report is judged alone and the fixture's
        // status stays clear.
        auto expectReport = [&](const char* what, auto call, int32_t code, uint32_t line) {
            tStatus2 s;
            call(&s);
            EXPECT_TRUE(reportedAt(s, code, "qvvor3/tTriggers", line)) << what;
        };

        // When field 0 is range-checked, every writeField refusal after the first moves one line
        // further down.
        const bool fieldZeroChecked = c.checkedFields.front() == 0;
        const uint32_t n = static_cast<uint32_t>(c.checkedFields.size());
        // The setField refusal for the k-th checked field is expected at S + 10·(k−1). For
        // tExtendedKOL_OutputSelectRegister_t (S 1091, fields 0, 1, 3) that gives 1091, 1101 and
        // 1111.
        for (uint32_t k = 1; k <= n; ++k) {
            const uint32_t field = c.checkedFields[k - 1];
            SCOPED_TRACE("field " + std::to_string(field));
            expectReport("setField too wide", [&](tStatus2* s) { reg->setField(field, tooWide(field), s); }, -50005,
                         c.s + 10 * (k - 1));
            if (c.w != 0) {
                // writeField refusals start at W and step by 8, plus one when field 0 is checked.
                // For tKOL_DO_Register (W 6804, fields 0, 1), field 1 is expected at 6804 + 8 + 1
                // = 6813.
                const uint32_t line = k == 1 ? c.w : c.w + 8 * (k - 1) + (fieldZeroChecked ? 1 : 0);
                expectReport("writeField too wide", [&](tStatus2* s) { reg->writeField(field, tooWide(field), s, true); },
                             -50005, line);
            }
        }
        // fieldCount is the first field number outside the table, so it is always undefined.
        const uint32_t beyond = row.fieldCount;
        // The undefined-field refusal follows the last range check by 8. For the extended select
        // that is 1091 + 20 + 8 = 1119.
        expectReport("setField undefined", [&](tStatus2* s) { reg->setField(beyond, 0, s); }, -50003,
                     c.s + 10 * (n - 1) + 8);
        if (c.w != 0) {
            const uint32_t lastWrite = n == 1 ? c.w : c.w + 8 * (n - 1) + (fieldZeroChecked ? 1 : 0);
            // The undefined writeField refusal comes 6 after the last range check. For
            // tKOL_DO_Register that is 6813 + 6 = 6819.
            expectReport("writeField undefined", [&](tStatus2* s) { reg->writeField(beyond, 0, s, true); }, -50003,
                         lastWrite + 6);
        } else {
            // Both read-only classes are expected to report this refusal at the same line, 40,
            // with no per-class offset.
            expectReport("writeField of a read-only register", [&](tStatus2* s) { reg->writeField(0, 0, s, true); },
                         -50012, 40);
        }
        // Undefined getField and readField must return all ones of the register width. 32 is
        // special-cased because shifting 1u by 32 is undefined in C++.
        const uint32_t allOnes = row.width == 32 ? 0xFFFFFFFFu : (1u << row.width) - 1;
        expectReport("getField undefined", [&](tStatus2* s) { EXPECT_EQ(reg->getField(beyond, s), allOnes); }, -50003,
                     c.get);
        expectReport("readField undefined", [&](tStatus2* s) { EXPECT_EQ(reg->readField(beyond, s), allOnes); }, -50003,
                     c.read);
        // The static descriptors refuse too, and offsetFor is expected 12 after maskFor.
        expectReport("maskFor beyond", [&](tStatus2* s) { tTriggers::kFieldDescriptorById[c.id]->maskFor(beyond, s); },
                     -50003, c.m);
        expectReport("offsetFor beyond", [&](tStatus2* s) { tTriggers::kFieldDescriptorById[c.id]->offsetFor(beyond, s); },
                     -50003, c.m + 12);

        // Refusals must leave both the soft copy and the dirty flag as they were.
        EXPECT_EQ(reg->getField(0, &status), before) << "a refusal changes nothing";
        EXPECT_EQ(map.isDirty(c.id, &status), dirtyBefore);
    }
    // None of these calls may reach the bus, not even readField with an undefined field.
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(status.code, 0);
}

// Id 101 is one past the last register, so every id-taking call on the map is refused with its own
// line.
TEST_F(Triggers, MapLevelRefusalsReportTheMapsLines)
{
    tTriggers map(&bus, &status);
    const std::vector<tRefusalCase> cases = {
        {"markDirty(101)", [&](tStatus2* s) { map.markDirty(101, s); }, -50003, 249},
        {"isDirty(101)", [&](tStatus2* s) { map.isDirty(101, s); }, -50003, 236},
        {"markClean(101)", [&](tStatus2* s) { map.markClean(101, s); }, -50003, 262},
        {"addressFor(101)", [&](tStatus2* s) { EXPECT_EQ(map.addressFor(101, s), 0xFFFFFFFFu); }, -50003, 180},
        {"setField by handle, id 101", [&](tStatus2* s) { map.setField(tFieldHandle::make(101, 1), 1, s); }, -50003, 401},
        {"writeField by handle, id 101", [&](tStatus2* s) { map.writeField(tFieldHandle::make(101, 0), 0, s, true); }, -50003,
         413},
    };
    expectRefusalsReported(cases, "qvvor3/tTriggers");
    // Id 100 still resolves, which pins the boundary at 101: it maps to the last row's offset
    // 0x106.
    EXPECT_EQ(map.addressFor(100, &status), 0x106u);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(Triggers, ConstructionOpensSixGroupLocksAndTouchesNoRegister)
{
    // The count is taken first because only the increase of six belongs to this map.
    const long locksBefore = nStandIn::openLockObjects();
    nStandIn::startRecording();
    {
        tTriggers map(&bus, &status);
        EXPECT_EQ(status.code, 0);
        EXPECT_TRUE(bus.accesses().empty());
        EXPECT_EQ(nStandIn::openLockObjects(), locksBefore + 6);

        // Lock objects are extracted from the recorded calls in the order they were opened.
        const std::vector<const void*> opened = openedLockObjects(nStandIn::recordedCalls());
        ASSERT_EQ(opened.size(), 6u);

        // Group g is opened g-th; each array's elements point at its group,
        // whose first element is the array's element 0.
        auto expectGroup = [&](uint32_t group, auto& first, auto& last, uint32_t firstId) {
            SCOPED_TRACE("group " + std::to_string(group));
            const auto& lock = map.groupLock(group);
            EXPECT_EQ(lock.groupId, group);
            // Group g owns the g-th opened lock object, so numbering follows opening order, not id
            // order. Group 1 is the KOL selects (ids 41 to 56), even though the extended array
            // (ids 0 to 23) comes first by id.
            EXPECT_EQ(lock.lockObject, opened[group - 1]);
            EXPECT_EQ(lock.firstElement, &first);
            EXPECT_EQ(first.getLock(), &lock);
            EXPECT_EQ(last.getLock(), &lock);
            // The group's first element must also be the register reached through that array's
            // first id.
            EXPECT_EQ(map.registerById[firstId], &first);
        };
        expectGroup(1, map.element<tTriggers::tKOL_OutputSelectRegister_t>(0),
                    map.element<tTriggers::tKOL_OutputSelectRegister_t>(15), 41);
        expectGroup(2, map.element<tTriggers::tExtendedKOL_OutputSelectRegister_t>(0),
                    map.element<tTriggers::tExtendedKOL_OutputSelectRegister_t>(23), 0);
        expectGroup(3, map.element<tTriggers::kCTSI_OutputSelectRegister0>(0),
                    map.element<tTriggers::kCTSI_OutputSelectRegister0>(7), 60);
        expectGroup(4, map.element<tTriggers::kIntTriggerA_OutputSelectRegister0>(0),
                    map.element<tTriggers::kIntTriggerA_OutputSelectRegister0>(7), 77);
        expectGroup(5, map.element<tTriggers::kIntTriggerB_OutputSelectRegister0>(0),
                    map.element<tTriggers::kIntTriggerB_OutputSelectRegister0>(7), 85);
        expectGroup(6, map.element<tTriggers::kJORV_OutputSelectRegister0>(0),
                    map.element<tTriggers::kJORV_OutputSelectRegister0>(7), 28);
        // Id 56 is element 15, the last of ids 41 to 56.
        EXPECT_EQ(map.registerById[56], &map.element<tTriggers::tKOL_OutputSelectRegister_t>(15));
        // A register outside every array has no group lock.
        EXPECT_EQ(map.reg<tTriggers::tKOL_DO_Register>().getLock(), nullptr);
    }
    // Leaving the scope destroys the map, which must close all six lock objects it opened.
    EXPECT_EQ(nStandIn::openLockObjects(), locksBefore);
    EXPECT_TRUE(groupLocksOpenedThenClosedLastFirst(nStandIn::recordedCalls(), 6));
}

TEST_F(Triggers, GroupLocksCloseLastGroupFirst)
{
    std::vector<iSync*> byGroup;
    {
        tTriggers map(&bus, &status);
        for (uint32_t g = 1; g <= 6; ++g) byGroup.push_back(map.groupLock(g).lockObject);
        // Recording starts after construction, so only the calls made during destruction are
        // captured.
        nStandIn::startRecording();
    }
    std::vector<const void*> closed;
    for (const nStandIn::tCallRecord& call : nStandIn::recordedCalls()) {
        if (call.name == "syncClose") closed.push_back(call.object);
    }
    // The closes must come in reverse of group order, group 6 first.
    EXPECT_EQ(closed, (std::vector<const void*>{byGroup[5], byGroup[4], byGroup[3], byGroup[2], byGroup[1], byGroup[0]}));
}

TEST_F(Triggers, LockAllTakesTheSelectedGroupsAndUnlockAllGivesThemBack)
{
    tTriggers map(&bus, &status);
    auto held = [&] {
        std::vector<bool> out;
        for (uint32_t g = 1; g <= 6; ++g) out.push_back(lockObjectTakenElsewhere(map.groupLock(g).lockObject));
        return out;
    };
    // The trailing 0 ends the list; as the call below shows, tRegisterGroupSet(0) alone is empty.
    // This set selects groups 1, 2 and 6.
    const tTriggers::tRegisterGroupSet selected(1, 2, 6, 0);
    map.lockAll(selected, 0, &status);
    // Only the selected groups may be held after lockAll, and the other three stay free.
    EXPECT_EQ(held(), (std::vector<bool>{true, true, false, false, false, true}));
    map.unlockAll(selected, &status);   // the stand-in aborts on releasing a lock not held
    EXPECT_EQ(held(), std::vector<bool>(6, false));

    map.lockAll(tTriggers::tRegisterGroupSet(0), 0, &status);   // an empty list acquires nothing
    EXPECT_EQ(held(), std::vector<bool>(6, false));
    // A default-constructed set is empty too, so this releases nothing.
    map.unlockAll(tTriggers::tRegisterGroupSet(), &status);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(Triggers, ANewMapHoldsResetValuesWithEveryWritableRegisterDirty)
{
    tTriggers map(&bus, &status);
    for (uint32_t id = 0; id < 101; ++id) {
        SCOPED_TRACE(kTriggersTable[id].name);
        // Only id 69, tCYA_Register, resets to a nonzero value, 0x0D10.
        EXPECT_EQ(map.registerById[id]->getField(0, &status), id == 69 ? 0x0D10u : 0u);
        // Every register starts dirty except the two read-only ids, 72 and 73.
        EXPECT_EQ(map.isDirty(id, &status), id != 72 && id != 73);
    }
    // Flushing everything once writes every writable register once, in id order.
    for (uint32_t id = 0; id < 101; ++id) {
        if (map.registerById[id]->isWritable()) map.registerById[id]->flush(&status, false);
    }
    for (uint32_t id = 0; id < 101; ++id) {
        if (map.registerById[id]->isWritable()) map.registerById[id]->flush(&status, false);
    }
    ASSERT_EQ(bus.accesses().size(), 99u);
    EXPECT_EQ(bus.accesses()[0], W8(0x88, 0));
    EXPECT_EQ(bus.accesses()[24], W16(0xA0, 0));
    EXPECT_EQ(bus.accesses()[69], W16(0xD8, 0x0D10));
    // Through id 71 the access index equals the id. Past the two skipped read-only ids the index
    // is id − 2, so id 100 lands at index 98.
    EXPECT_EQ(bus.accesses()[71], W32(0xDC, 0));
    EXPECT_EQ(bus.accesses()[72], W16(0xE0, 0));   // id 74: the two read-only ids write nothing
    EXPECT_EQ(bus.accesses()[98], W8(0x106, 0));
    EXPECT_EQ(status.code, 0);
}

TEST_F(Triggers, WritingAWholeRegisterWritesOnlyWhenDirtyChangedOrForced)
{
    tTriggers map(&bus, &status);
    auto& out = map.reg<tTriggers::tKOL_DO_Register>();
    // Setting and flushing once leaves the register clean and holding 0x0640.
    out.setRegister(0x0640, &status);
    out.flush(&status, false);
    bus.clear();
    out.writeField(0, 0x0640, &status, false);   // clean and unchanged: nothing
    EXPECT_TRUE(bus.accesses().empty());
    // Forcing writes even though the register is clean and the value unchanged.
    out.writeField(0, 0x0640, &status, true);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0xE0, 0x0640)}));

    bus.clear();
    // The register is still dirty from reset, so this unforced write goes out and cleans it. The
    // second one then writes nothing, and the forced flush writes again, giving two writes in all.
    map.reg<tTriggers::tKOL_Direction_Register>().writeField(0, 0, &status, false);   // unchanged but dirty
    map.reg<tTriggers::tKOL_Direction_Register>().writeField(0, 0, &status, false);
    map.reg<tTriggers::tKOL_Direction_Register>().flush(&status, true);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0xA4, 0), W16(0xA4, 0)}));
}

TEST_F(Triggers, FunctionLineInputIsReadAtE0AndOutputsAnswerFromTheirSoftCopies)
{
    tTriggers map(&bus, &status);
    auto& in = map.reg<tTriggers::tKOL_DI_Register>();
    EXPECT_EQ(in.getField(5, &status), 0u);   // nothing read yet
    bus.setReadValue(0xE0, 0x0010);
    // Fields 1 to 16 map to bits 0 to 15, so field 5 reads bit 4 of 0x0010.
    EXPECT_EQ(in.readField(5, &status), 1u);   // bit 4
    bus.setReadValue(0xE0, 0x0000);
    EXPECT_EQ(in.readField(5, &status), 0u);
    // 0xFFEF clears bit 4 and keeps bit 15, so after refresh field 5 is 0 and field 16 is 1.
    bus.setReadValue(0xE0, 0xFFEF);
    in.refresh(&status);
    EXPECT_EQ(in.getField(5, &status), 0u);
    EXPECT_EQ(in.getField(16, &status), 1u);
    // Each readField and the refresh do exactly one 16-bit read at 0xE0.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R16(0xE0, 0x0010), R16(0xE0, 0), R16(0xE0, 0xFFEF)}));

    // setField on the input changes its soft copy and marks nothing dirty.
    in.setField(1, 0, &status);
    // Clearing field 1, which is bit 0, turns 0xFFEF into 0xFFEE.
    EXPECT_EQ(in.getRegister(), 0xFFEE);
    EXPECT_FALSE(map.isDirty(tTriggers::kKOL_DI_Register, &status));

    // Write-only registers never read the bus, the PLL control included.
    bus.clear();
    map.reg<tTriggers::tKOL_WDT_ModeSelect_Register>().setField(16, 3, &status);
    // readField on a write-only register answers from the soft copy, without touching the bus.
    EXPECT_EQ(map.reg<tTriggers::tKOL_WDT_ModeSelect_Register>().readField(16, &status), 3u);
    EXPECT_EQ(map.reg<tTriggers::tPLL_Control_Register>().getField(0, &status), 0u);
    // Refreshing a write-only register is refused with -50009, and no read is attempted.
    map.reg<tTriggers::tPLL_Control_Register>().refresh(&status);
    EXPECT_EQ(status.code, -50009);
    EXPECT_EQ(reportedLine(status), 25u);
    EXPECT_TRUE(bus.accesses().empty());

    tStatus2 failed;
    failed.code = -1;
    // An incoming failed status skips the bus read altogether.
    in.refresh(&failed);   // nothing read, all ones
    EXPECT_EQ(in.getRegister(), 0xFFFF);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(Triggers, FieldEdgesOfTheFunctionLineRegisters)
{
    tTriggers map(&bus, &status);
    auto& select = map.element<tTriggers::tKOL_OutputSelectRegister_t>(3);
    // Flushing first cleans element 3 (id 44), so the dirty check below can only come from the
    // setField.
    select.flush(&status, false);
    bus.clear();

    // Field 1 has mask 0x7F, so 0x80 is too wide. It is the second checked field, so the refusal
    // is at 3781 + 10 = 3791.
    select.setField(1, 0x80, &status);
    EXPECT_EQ(status.code, -50005);
    EXPECT_EQ(reportedLine(status), 3791u);
    EXPECT_EQ(select.getRegister(), 0);
    status.clear();
    // Field 2 is bit 7 alone. Setting it gives 0x80 and marks id 44 dirty.
    select.setField(2, 1, &status);
    EXPECT_EQ(select.getRegister(), 0x80);
    EXPECT_TRUE(map.isDirty(44, &status));

    auto& filter = map.reg<tTriggers::tKOL_Filter_Register_0>();
    // A gap field is refused at the undefined-field line, not a range-check line: 2690 + 10·4 + 8
    // = 2738.
    filter.setField(2, 5, &status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(reportedLine(status), 2738u);
    status.clear();
    // The static descriptor, by contrast, answers a gap field with mask 0 and offset 0 and reports
    // nothing.
    EXPECT_EQ(tTriggers::tKOL_Filter_Register_0::maskFor(2, &status), 0);
    EXPECT_EQ(tTriggers::tKOL_Filter_Register_0::offsetFor(2, &status), 0u);
    EXPECT_EQ(status.code, 0);
    // Field 7 uses mask 0x7000, so 7 sets 0x7000. Adding 0x8000 through field 0 then gives 0xF000.
    filter.setField(7, 7, &status);
    filter.setField(0, 0x8000 | filter.getRegister(), &status);   // a bit outside every field, through field 0
    EXPECT_EQ(filter.getRegister(), 0xF000);

    auto& modes = map.reg<tTriggers::tKOL_WDT_ModeSelect_Register>();
    modes.setField(0, 0xFFFFFFFF, &status);   // field 0 of a 32-bit register takes any value
    EXPECT_EQ(status.code, 0);
    // The mode fields are two bits wide, so 4 is too wide. Field 16 is the 16th checked field:
    // 7042 + 150 = 7192.
    modes.setField(16, 4, &status);
    EXPECT_EQ(status.code, -50005);
    EXPECT_EQ(reportedLine(status), 7192u);
    // The refused write leaves the earlier all-ones value in place.
    EXPECT_EQ(modes.getRegister(), 0xFFFFFFFFu);

    auto& extended = map.element<tTriggers::tExtendedKOL_OutputSelectRegister_t>(23);
    status.clear();
    // Field 3 is bit 7 and field 1 is the low nibble, so the two sets together give 0x8F.
    extended.setField(3, 1, &status);
    extended.setField(1, 0xF, &status);
    EXPECT_EQ(extended.getRegister(), 0x8F);
    extended.setField(2, 0, &status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(reportedLine(status), 1119u);   // S + 10 x 2 + 8
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(Triggers, AMapBuiltOnAnErrorStatusOpensItsLocksButPlacesNothing)
{
    const long locksBefore = nStandIn::openLockObjects();
    tStatus2 failed;
    failed.code = -1;
    {
        tTriggers map(&bus, &failed);
        EXPECT_EQ(nStandIn::openLockObjects(), locksBefore + 6);
        // With a failed status the locks are still opened, but they get no group id and no
        // registers are placed.
        EXPECT_EQ(map.groupLock(1).groupId, 0u);
        EXPECT_EQ(map.registerById[41], nullptr);
        auto& select = map.element<tTriggers::tKOL_OutputSelectRegister_t>(0);
        EXPECT_EQ(select.getLock(), nullptr);
        // The element still carries the id 0xFFFFFFFF, so marking it dirty is refused at the same
        // line that markDirty(101) reports, and the soft copy stays 0.
        select.setRegister(0x10, &status);   // its id is still 0xFFFFFFFF
        EXPECT_EQ(status.code, -50003);
        EXPECT_EQ(reportedLine(status), 249u);
        EXPECT_EQ(select.getRegister(), 0);
        EXPECT_TRUE(bus.accesses().empty());
    }
    EXPECT_EQ(nStandIn::openLockObjects(), locksBefore);
    // The failed status passed in keeps its code.
    EXPECT_EQ(failed.code, -1);
}

// The trigger-bus, filter, CYA and PLL registers as the routable and the
// filter-line resource reach them.
TEST_F(Triggers, FieldEdgesOfTheTriggerBusFilterClockAndCyaRegisters)
{
    tTriggers map(&bus, &status);
    // Clears the status after each check, so the next call starts from success.
    auto expectRefused = [&](int32_t code, uint32_t line) {
        EXPECT_TRUE(reportedAt(status, code, "qvvor3/tTriggers", line));
        status.clear();
    };

    auto& direction = map.reg<tTriggers::tJORV_Trig_Direction_Register>();
    direction.setField(1, 1, &status);   // field 1 has no bits
    // A gap field again reports at the undefined-field line: 2214 + 10·8 + 8 = 2302.
    expectRefused(-50003, 2302);
    direction.setField(2, 1, &status);
    // Field 2 of this register is bit 8.
    EXPECT_EQ(direction.getRegister(), 0x0100);

    // The IntTriggerB selects keep only a 5-bit field (0x1F), so 0x20 is too wide. The IntTriggerA
    // selects take 7 bits and accept it.
    map.element<tTriggers::kIntTriggerB_OutputSelectRegister0>(0).setField(1, 0x20, &status);
    expectRefused(-50005, 7715);
    map.element<tTriggers::kIntTriggerA_OutputSelectRegister0>(0).setField(1, 0x20, &status);
    EXPECT_EQ(map.element<tTriggers::kIntTriggerA_OutputSelectRegister0>(0).getRegister(), 0x20);

    auto& sync = map.reg<tTriggers::tSync100_Repeat_Count_Register>();
    sync.setField(0, 0x100, &status);
    // Field 0 is the first checked field, so this refusal reports at S itself.
    expectRefused(-50005, 9286);
    sync.setField(1, 0xFF, &status);
    EXPECT_EQ(sync.getRegister(), 0xFF);

    auto& cya = map.reg<tTriggers::tCYA_Register>();
    // The reset value 0x0D10 sets bits 4, 8, 10 and 11, which reads back as 1 from each of fields
    // 5 (0x30), 8 (0x300), 9 (0x400) and 10 (0x1800).
    EXPECT_EQ(cya.getField(5, &status), 1u);
    EXPECT_EQ(cya.getField(8, &status), 1u);
    EXPECT_EQ(cya.getField(9, &status), 1u);
    EXPECT_EQ(cya.getField(10, &status), 1u);
    cya.setField(10, 4, &status);
    // Field 10 is two bits wide and is the 9th checked field, so the refusal is at 5495 + 80 =
    // 5575. The register keeps its reset value.
    expectRefused(-50005, 5575);
    EXPECT_EQ(cya.getRegister(), 0x0D10);

    auto& pll = map.reg<tTriggers::tPLL_Control_Register>();
    pll.setField(1, 0, &status);
    // Field 1 has no bits and is refused at 6049 + 10·4 + 8 = 6097.
    expectRefused(-50003, 6097);
    pll.setField(6, 2, &status);
    // Field 6 is the single bit 0x80000000, so 2 is too wide. It is the 5th checked field: 6049 +
    // 40 = 6089.
    expectRefused(-50005, 6089);
    pll.setField(0, 0xFFFFFFFF, &status);   // bits 0-7 only through field 0
    // Field 2 has mask 0x3F00, which reads back as 0x3F once every bit is set.
    EXPECT_EQ(pll.getField(2, &status), 0x3Fu);
    EXPECT_EQ(pll.getField(0, &status), 0xFFFFFFFFu);
    EXPECT_TRUE(bus.accesses().empty());

    // The status is read at 0xDC as 16 bits, once per readField.
    bus.setReadValue(0xDC, 0x0002);
    EXPECT_EQ(map.reg<tTriggers::tPLL_Status_Register>().readField(2, &status), 1u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R16(0xDC, 0x0002)}));
    map.reg<tTriggers::tPLL_Status_Register>().flush(&status, true);
    // A forced flush of a read-only register is refused at 20, a different place from writeField's
    // 40.
    expectRefused(-50012, 20);

    // Field 5 of the first filter-settings register by its handle, not forced.
    bus.clear();
    map.writeField(0x28000061, 7, &status, false);
    // The second unforced write finds the field unchanged and the register clean, so only one bus
    // write appears.
    map.writeField(0x28000061, 7, &status, false);
    // Value 7 in the field with mask 0xE000 fills it to 0xE000.
    EXPECT_EQ(map.reg<tTriggers::tTrig_Filter_Settings1_Register>().getRegister(), 0xE000);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0x100, 0xE000)}));
    EXPECT_EQ(status.code, 0);
}

// How the board driver uses the function-line registers.

TEST_F(Triggers, FunctionLineOutputGoesOutOneSixteenBitWritePerChangedByte)
{
    tTriggers map(&bus, &status);
    auto& out = map.reg<tTriggers::tKOL_DO_Register>();
    // First writes the new low byte under the old high byte, then the whole value. Each unforced
    // flush writes only when something is dirty or changed. The bus flush then adds one posting
    // read at 0xDC per call.
    auto write = [&](uint16_t value) {
        out.setRegister(static_cast<uint16_t>((out.getRegister() & 0xFF00) | (value & 0x00FF)), &status);
        out.flush(&status, false);
        out.setRegister(value, &status);
        out.flush(&status, false);
        map.getBusAccessor()->flush(&status);
    };
    write(0x1234);   // dirty since reset: the low byte first, then both
    write(0x1256);   // the low byte changed
    write(0xAB56);   // the high byte changed
    write(0xAB56);   // nothing changed
    // For the call with 0x1256, the low-byte step writes 0x1256 and the full step finds it
    // unchanged. For 0xAB56, the low-byte step is unchanged and only the full write goes out. The
    // last call writes nothing but still posts a read.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0xE0, 0x0034), W16(0xE0, 0x1234), postingRead(0xDC),
                                                       W16(0xE0, 0x1256), postingRead(0xDC), W16(0xE0, 0xAB56),
                                                       postingRead(0xDC), postingRead(0xDC)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(Triggers, FunctionLineDirectionIsWrittenLowByteFirstWithForce)
{
    tTriggers map(&bus, &status);
    auto& direction = map.reg<tTriggers::tKOL_Direction_Register>();
    const uint16_t inputs = static_cast<uint16_t>(~0x00F0u);   // lines 4-7 outputs
    // Starting from the reset high byte 0x00, the low-byte step writes 0x000F and the full step
    // writes 0xFF0F. Both go out because the flushes are forced.
    direction.setRegister(static_cast<uint16_t>((direction.getRegister() & 0xFF00) | (inputs & 0xFF)), &status);
    direction.flush(&status, true);
    direction.setRegister(inputs, &status);
    direction.flush(&status, true);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W16(0xA4, 0x000F), W16(0xA4, 0xFF0F)}));
    // A forced flush leaves the register clean as well.
    EXPECT_FALSE(map.isDirty(tTriggers::kKOL_Direction_Register, &status));
}

TEST_F(Triggers, WatchdogModesBySelectHandleThenSafeStates)
{
    tTriggers map(&bus, &status);
    for (uint32_t line = 0; line < 16; ++line) {
        const uint32_t mode = line % 4 == 0 ? 2 : (line % 4 == 1 ? 3 : 0);
        // Field 0 is the whole register, so line L is field L + 1, which occupies bits 2L and
        // 2L+1. Four lines give 2 | 3 << 2 = 0x0E, one such byte per group of four lines.
        map.setField(tFieldHandle::make(76, line + 1), mode, &status);
    }
    map.reg<tTriggers::tKOL_WDT_ModeSelect_Register>().flush(&status, false);
    map.reg<tTriggers::tKOL_WDT_SafeStateRegister>().setRegister(0x8001, &status);
    map.reg<tTriggers::tKOL_WDT_SafeStateRegister>().flush(&status, false);
    // One bus flush covers both writes, so a single posting read follows them.
    map.getBusAccessor()->flush(&status);
    // Modes 2, 3, 0, 0 repeating: 0b00001110 per group of four lines.
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0xE4, 0x0E0E0E0E), W16(0xE2, 0x8001), postingRead(0xDC)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(Triggers, OutputSelectsAreSetWhenBuiltAndRoutedByFieldHandle)
{
    tTriggers map(&bus, &status);
    // Every line's select to 16, bit 7 kept, flushed without force.
    for (uint32_t line = 0; line < 16; ++line) {
        auto& select = map.element<tTriggers::tKOL_OutputSelectRegister_t>(line);
        // Bit 7 (field 2) is kept and the low seven bits are set to 0x10. Every select is still
        // dirty from reset, so each writes exactly once.
        select.setRegister(static_cast<uint8_t>((select.getRegister() & 0x80) | 0x10), &status);
        select.flush(&status, false);
    }
    ASSERT_EQ(bus.accesses().size(), 16u);
    EXPECT_EQ(bus.accesses().front(), W8(0xBA, 0x10));
    EXPECT_EQ(bus.accesses().back(), W8(0xC9, 0x10));

    // A route writes field 1 of the line's element, not forced.
    bus.clear();
    // Element 9 of ids 41 to 56 is id 50, at 0xBA + 9 = 0xC3.
    map.writeField(tFieldHandle::make(41 + 9, 1), 0x25, &status, false);
    map.writeField(tFieldHandle::make(41 + 9, 1), 0x25, &status, false);   // unchanged and clean: nothing
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W8(0xC3, 0x25)}));
    // addressFor agrees with the offset that the bus write used.
    EXPECT_EQ(map.addressFor(41 + 9, &status), 0xC3u);
    EXPECT_EQ(status.code, 0);
}

} // namespace
