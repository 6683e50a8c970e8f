#pragma once
// Checks the source lines a map's register classes report their refusals at,
// against a table typed by the test from the map's description: per class the
// -50005 lines of its range-checked fields (in field order), and the -50003
// lines of setField, writeField, getField, readField, maskFor and offsetFor.
// A 0 (or an empty list) is a column the description leaves empty: that
// operation is not checked here. Which fields are range-checked comes from
// the test's own register table: field 0 of an 8- or 16-bit register, then
// every field narrower than 32 bits.

#include "support/registerTableCheck.h"
#include "support/tRecordingBusAccessor.h"

#include "nQVTRAW100/tStatus2Details.h"
#include "qvtraw/tStatus2.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace nTestSupport {

struct tLineCase {
    uint32_t id;   // a register of the class (element 0 for an array)
    const char* name;
    std::vector<uint32_t> setFieldTooWide;
    uint32_t setFieldUndefined;
    std::vector<uint32_t> writeFieldTooWide;
    uint32_t writeFieldUndefined;
    uint32_t getFieldUndefined;
    uint32_t readFieldUndefined;
    uint32_t maskFor;
    uint32_t offsetFor;
};

// "a-b step s", as the line tables write a run.
inline std::vector<uint32_t> lineRun(uint32_t first, uint32_t last, uint32_t step)
{
    std::vector<uint32_t> out;
    for (uint32_t line = first; line <= last; line += step) out.push_back(line);
    return out;
}

inline std::vector<uint32_t> operator+(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

namespace nReportLineDetail {
inline std::string fileOf(const nQVTRAW100::tStatus2& status) { return status.details ? status.details->file : ""; }
inline uint32_t lineOf(const nQVTRAW100::tStatus2& status) { return status.details ? status.details->line : 0xFFFFFFFF; }
} // namespace nReportLineDetail

// One refusal: the code, the map's source and the line; then the status is cleared.
#define EXPECT_REPORTED(status, expectedCode, source, expectedLine)                        \
    do {                                                                                   \
        EXPECT_EQ((status).code, (expectedCode));                                          \
        EXPECT_EQ(::nTestSupport::nReportLineDetail::fileOf(status), std::string(source)); \
        EXPECT_EQ(::nTestSupport::nReportLineDetail::lineOf(status), (expectedLine));      \
        (status).clear();                                                                  \
    } while (0)

template <class tMap>
void checkReportLines(const std::vector<tRegisterCase>& table, const std::vector<tLineCase>& lines, const char* source)
{
    using namespace nTableCheckDetail;
    using nQVTRAW100::tStatus2;

    tRecordingBusAccessor bus;
    tStatus2 status;
    tMap map(&bus, &status);
    ASSERT_EQ(status.code, 0);

    for (const tLineCase& l : lines) {
        SCOPED_TRACE(l.name);
        ASSERT_LT(l.id, table.size());
        const tRegisterCase& c = table[l.id];
        ASSERT_STREQ(c.name, l.name) << "line rows name the register rows they belong to";
        auto* reg = map.registerById[l.id];
        ASSERT_NE(reg, nullptr);
        const uint64_t ones = allOnes(c.width);

        // The range-checked fields, in order, with the first value each refuses.
        std::vector<std::pair<uint32_t, uint64_t>> checked;
        if (c.width < 32) checked.push_back({0, ones + 1});
        for (const tFieldCase& f : c.fields) {
            if (std::popcount(f.mask) < 32) checked.push_back({f.field, (f.mask >> std::countr_zero(f.mask)) + 1});
        }
        // A number past the table, and the first number without bits if there is one.
        std::vector<uint32_t> undefined{c.fieldCount};
        std::vector<bool> listed(c.fieldCount, false);
        for (const tFieldCase& f : c.fields) listed[f.field] = true;
        for (uint32_t f = 1; f < c.fieldCount; ++f) {
            if (!listed[f]) {
                undefined.push_back(f);
                break;
            }
        }

        if (!l.setFieldTooWide.empty()) {
            ASSERT_EQ(l.setFieldTooWide.size(), checked.size()) << "one setField line per range-checked field";
            for (std::size_t k = 0; k < checked.size(); ++k) {
                SCOPED_TRACE("setField " + std::to_string(checked[k].first));
                reg->setField(checked[k].first, static_cast<uint32_t>(checked[k].second), &status);
                EXPECT_REPORTED(status, -50005, source, l.setFieldTooWide[k]);
            }
        }
        if (l.setFieldUndefined != 0) {
            for (uint32_t f : undefined) {
                SCOPED_TRACE("setField " + std::to_string(f));
                reg->setField(f, 0, &status);
                EXPECT_REPORTED(status, -50003, source, l.setFieldUndefined);
            }
        }
        if (!l.writeFieldTooWide.empty()) {
            ASSERT_EQ(l.writeFieldTooWide.size(), checked.size()) << "one writeField line per range-checked field";
            for (std::size_t k = 0; k < checked.size(); ++k) {
                SCOPED_TRACE("writeField " + std::to_string(checked[k].first));
                reg->writeField(checked[k].first, static_cast<uint32_t>(checked[k].second), &status, true);
                EXPECT_REPORTED(status, -50005, source, l.writeFieldTooWide[k]);
            }
        }
        if (l.writeFieldUndefined != 0) {
            for (uint32_t f : undefined) {
                SCOPED_TRACE("writeField " + std::to_string(f));
                reg->writeField(f, 0, &status, true);
                EXPECT_REPORTED(status, -50003, source, l.writeFieldUndefined);
            }
        }
        if (l.getFieldUndefined != 0) {
            EXPECT_EQ(reg->getField(c.fieldCount, &status), static_cast<uint32_t>(ones));
            EXPECT_REPORTED(status, -50003, source, l.getFieldUndefined);
        }
        if (l.readFieldUndefined != 0) {
            EXPECT_EQ(reg->readField(c.fieldCount, &status), static_cast<uint32_t>(ones));
            EXPECT_REPORTED(status, -50003, source, l.readFieldUndefined);
        }
        const auto* descriptor = tMap::kFieldDescriptorById[l.id];
        ASSERT_NE(descriptor, nullptr);
        if (l.maskFor != 0) {
            EXPECT_EQ(descriptor->maskFor(c.fieldCount, &status), ones);
            EXPECT_REPORTED(status, -50003, source, l.maskFor);
        }
        if (l.offsetFor != 0) {
            EXPECT_EQ(descriptor->offsetFor(c.fieldCount, &status), 0xFFFFFFFFu);
            EXPECT_REPORTED(status, -50003, source, l.offsetFor);
        }
    }
    EXPECT_TRUE(bus.accesses().empty()) << "a refusal reaches no register";
}

} // namespace nTestSupport
