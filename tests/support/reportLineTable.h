#pragma once
// Checks the source lines at which a map's register classes report their
// refusals, against the failure table of the map's hardware description,
// typed by the test. The fields come from the same test's register table
// (registerTableCheck.h): the fields whose values are range-checked are, in
// field order, field 0 of a register narrower than 32 bits and every field
// narrower than 32 bits; the fields without bits are the numbers below the
// table size that the register table does not list.
//
// One row per register id, in id order (the elements of an array repeat the
// row of their class). Per register and operation the table gives the -50005
// lines as a run (first, last, count: setField lines 10 apart, writeField
// lines 8 apart and 9 between field 0 and the next), the -50003 line of a
// field without bits or beyond the table, or kDefault where the register keeps
// the refusing default of its base (-50012 at 32 and 40, -50009 at 46 and 53).
// Where a table writes a run as "a-b step s" or line by line, the row gives
// its first and last line and how many there are.

#include "support/registerTableCheck.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include "qvtraw/tStatus2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace nTestSupport {

inline constexpr uint32_t kDefault = 0xFFFFFFFF;   // the base's refusing default
inline constexpr uint32_t kNoLine = 0;             // the table names no such report

struct tCheckLines {
    uint32_t first = kNoLine;   // -50005 of the first range-checked field
    uint32_t last = kNoLine;    // -50005 of the last one
    uint32_t count = 0;         // how many range-checked fields
    uint32_t undefined = kNoLine;   // -50003; kDefault: the operation is the base's refusal
};

// A column where the table says "- / n": no range-checked field, -50003 at n.
inline tCheckLines undefinedOnly(uint32_t line) { return {kNoLine, kNoLine, 0, line}; }
inline tCheckLines run(uint32_t first, uint32_t last, uint32_t count, uint32_t undefined)
{
    return {first, last, count, undefined};
}
inline const tCheckLines kRefusedByBase{kNoLine, kNoLine, 0, kDefault};

struct tReportLineCase {
    uint32_t id;
    tCheckLines setField;
    tCheckLines writeField;
    uint32_t getField;    // -50003 line, or kDefault
    uint32_t readField;   // -50003 line, or kDefault
    uint32_t maskFor;
    uint32_t offsetFor;
};

namespace nReportLineDetail {
struct tChecked {
    uint32_t field;
    uint32_t tooWide;   // the smallest value the field refuses
};

inline std::vector<tChecked> rangeCheckedFields(const tRegisterCase& c)
{
    std::vector<tChecked> out;
    if (c.width < 32) out.push_back({0, static_cast<uint32_t>(uint64_t{1} << c.width)});
    std::vector<tFieldCase> fields = c.fields;
    std::sort(fields.begin(), fields.end(), [](const tFieldCase& a, const tFieldCase& b) { return a.field < b.field; });
    for (const tFieldCase& f : fields) {
        const int width = std::popcount(f.mask);
        if (width < 32) out.push_back({f.field, static_cast<uint32_t>(uint64_t{1} << width)});
    }
    return out;
}

// The numbers a field operation refuses as undefined: the first one beyond
// the table, then every field without bits.
inline std::vector<uint32_t> undefinedFields(const tRegisterCase& c)
{
    std::vector<bool> listed(c.fieldCount, false);
    for (const tFieldCase& f : c.fields) {
        if (f.field < c.fieldCount) listed[f.field] = true;
    }
    std::vector<uint32_t> out{c.fieldCount};
    for (uint32_t f = 1; f < c.fieldCount; ++f) {
        if (!listed[f]) out.push_back(f);
    }
    return out;
}
} // namespace nReportLineDetail

template <class tMap>
void checkReportLines(const std::vector<tRegisterCase>& registers, const std::vector<tReportLineCase>& lines,
                      const std::string& source, tRefusedMask refusedMask = tRefusedMask::ofTheWidth)
{
    using namespace nReportLineDetail;
    using nQVTRAW100::tStatus2;

    ASSERT_EQ(lines.size(), registers.size()) << "one row per register id";
    tRecordingBusAccessor bus;
    tStatus2 built;
    tMap map(&bus, &built);
    ASSERT_EQ(built.code, 0);

    auto expectReport = [&](const tStatus2& s, int32_t code, uint32_t line, const std::string& what) {
        EXPECT_TRUE(reportedAt(s, code, source, line)) << what;
    };

    for (uint32_t i = 0; i < lines.size(); ++i) {
        const tReportLineCase& l = lines[i];
        const tRegisterCase& c = registers[i];
        ASSERT_EQ(l.id, c.id);
        SCOPED_TRACE(c.name);
        auto* reg = map.registerById[c.id];
        ASSERT_NE(reg, nullptr);
        const std::vector<tChecked> checked = rangeCheckedFields(c);
        const std::vector<uint32_t> undefined = undefinedFields(c);
        const uint32_t beyond = c.fieldCount;   // the first number beyond the field table
        const uint32_t allOnes = c.width >= 32 ? 0xFFFFFFFF : static_cast<uint32_t>((uint64_t{1} << c.width) - 1);

        for (int op = 0; op < 2; ++op) {
            const bool isSet = op == 0;
            const tCheckLines& run = isSet ? l.setField : l.writeField;
            const std::string name = isSet ? "setField" : "writeField";
            auto call = [&](uint32_t field, uint32_t value, tStatus2* s) {
                if (isSet) reg->setField(field, value, s);
                else reg->writeField(field, value, s, true);
            };
            if (run.undefined == kDefault) {
                tStatus2 s;
                call(0, 0, &s);
                expectReport(s, -50012, isSet ? 32 : 40, name + " refused by the base");
                continue;
            }
            EXPECT_EQ(checked.size(), run.count) << name << ": range-checked fields";
            uint32_t expected = run.first;
            for (uint32_t k = 0; k < checked.size(); ++k) {
                if (k > 0) expected += isSet ? 10 : (checked[0].field == 0 && k == 1 ? 9 : 8);
                tStatus2 s;
                call(checked[k].field, checked[k].tooWide, &s);
                expectReport(s, -50005, expected, name + " too wide, field " + std::to_string(checked[k].field));
            }
            if (!checked.empty()) {
                EXPECT_EQ(expected, run.last) << name << ": last -50005 line";
            }
            for (uint32_t field : undefined) {
                tStatus2 s;
                call(field, 0, &s);
                expectReport(s, -50003, run.undefined, name + " undefined field " + std::to_string(field));
            }
        }

        for (int op = 0; op < 2; ++op) {
            const bool isGet = op == 0;
            const uint32_t line = isGet ? l.getField : l.readField;
            const std::string name = isGet ? "getField" : "readField";
            auto call = [&](uint32_t field, tStatus2* s) { return isGet ? reg->getField(field, s) : reg->readField(field, s); };
            if (line == kDefault) {
                tStatus2 s;
                EXPECT_EQ(call(0, &s), 0xDEADBEEFu) << name;
                expectReport(s, -50009, isGet ? 46 : 53, name + " refused by the base");
                continue;
            }
            for (uint32_t field : undefined) {
                tStatus2 s;
                EXPECT_EQ(call(field, &s), allOnes) << name << " undefined field " << field;
                expectReport(s, -50003, line, name + " undefined field " + std::to_string(field));
            }
        }

        const auto* descriptor = tMap::kFieldDescriptorById[c.id];
        ASSERT_NE(descriptor, nullptr);
        tStatus2 mask;
        EXPECT_EQ(descriptor->maskFor(beyond, &mask), refusedMask == tRefusedMask::allOnes32 ? 0xFFFFFFFFu : allOnes);
        expectReport(mask, -50003, l.maskFor, "maskFor beyond the table");
        tStatus2 offset;
        EXPECT_EQ(descriptor->offsetFor(beyond, &offset), 0xFFFFFFFFu);
        expectReport(offset, -50003, l.offsetFor, "offsetFor beyond the table");
    }
    EXPECT_TRUE(bus.accesses().empty()) << "a refusal reaches no register";
}

} // namespace nTestSupport
