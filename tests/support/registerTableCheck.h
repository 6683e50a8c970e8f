#pragma once
// Checks one register map against its hardware table, typed by the test from
// the map's description: per register its id, offset, width, access kind,
// reset value, field-table size and the mask of every field that has bits.
// Each row is checked on a fresh map over a recording accessor: the map's
// offset and width tables, isWritable/isReadable, the maskFor/offsetFor
// tables, the bus access a flush, refresh or direct write makes, and for
// every field the largest value it takes, the first value it refuses, and
// the numbers without bits.

#include "support/tRecordingBusAccessor.h"

#include "qvtraw/tStatus2.h"
#include "qvvor3/registerMap/tFieldTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace nTestSupport {

enum class tKind { shadowedReadOnly, shadowedWriteOnly, shadowedReadWrite, directReadOnly, directWriteOnly, directReadWrite };
inline constexpr tKind SRO = tKind::shadowedReadOnly;
inline constexpr tKind SWO = tKind::shadowedWriteOnly;
inline constexpr tKind SRW = tKind::shadowedReadWrite;
inline constexpr tKind DRO = tKind::directReadOnly;
inline constexpr tKind DWO = tKind::directWriteOnly;
inline constexpr tKind DRW = tKind::directReadWrite;

struct tFieldCase {
    uint32_t field;
    uint64_t mask;   // the field's bits; its shift is the lowest of them
};

struct tRegisterCase {
    uint32_t id;
    const char* name;
    uint32_t offset;
    uint32_t width;
    tKind kind;
    uint64_t resetValue;   // soft copy after construction (0 when the table declares none)
    uint32_t fieldCount;   // size of the mask table, field 0 included
    std::vector<tFieldCase> fields;
};

// "fields first to last are width bits each, from firstBit up", as tables say.
inline std::vector<tFieldCase> fieldsEach(uint32_t firstField, uint32_t lastField, uint32_t firstBit, uint32_t width = 1)
{
    std::vector<tFieldCase> out;
    for (uint32_t f = firstField; f <= lastField; ++f) {
        const uint64_t ones = width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
        out.push_back({f, ones << (firstBit + (f - firstField) * width)});
    }
    return out;
}

inline std::vector<tFieldCase> operator+(std::vector<tFieldCase> a, const std::vector<tFieldCase>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What maskFor answers for a field beyond the table: all ones of the register
// width, or (the maps whose callers compare a full 32-bit word) 0xFFFFFFFF.
enum class tRefusedMask { ofTheWidth, allOnes32 };

namespace nTableCheckDetail {
inline bool readable(tKind k)
{
    return k == SRO || k == SRW || k == DRO || k == DRW;
}
inline bool writable(tKind k)
{
    return k == SWO || k == SRW || k == DWO || k == DRW;
}
inline bool shadowed(tKind k)
{
    return k == SRO || k == SWO || k == SRW;
}
inline uint64_t allOnes(uint32_t width) { return width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1; }
} // namespace nTableCheckDetail

// tOwner is built as tOwner(&bus, &status); select picks the map under test
// from it (the owner itself, or the timing engine it embeds at blockBase).
template <class tOwner, class tSelect>
void checkRegisterTable(const std::vector<tRegisterCase>& cases, uint32_t registerCount, uint32_t blockBase,
                        tSelect select, tRefusedMask refusedMask = tRefusedMask::ofTheWidth)
{
    using namespace nTableCheckDetail;
    using nQVTRAW100::tStatus2;
    using nQVVOR3100::tFieldHandle;

    ASSERT_EQ(cases.size(), registerCount) << "one row per register id";
    for (uint32_t i = 0; i < cases.size(); ++i) ASSERT_EQ(cases[i].id, i) << "rows in tId order";

    for (const tRegisterCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRecordingBusAccessor bus;
        tStatus2 status;
        tOwner owner(&bus, &status);
        auto& map = select(owner);
        using tMap = std::remove_reference_t<decltype(map)>;
        ASSERT_EQ(status.code, 0);
        ASSERT_TRUE(bus.accesses().empty()) << "construction touches no register";
        const uint32_t at = blockBase + c.offset;
        const uint64_t ones = allOnes(c.width);

        // The map's own tables and the register's kind.
        EXPECT_EQ(map.addressFor(c.id, &status), c.offset);
        EXPECT_EQ(tMap::kWidthById[c.id], c.width);
        auto* reg = map.registerById[c.id];
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->isReadable(), readable(c.kind));
        EXPECT_EQ(reg->isWritable(), writable(c.kind));

        // maskFor / offsetFor: field 0 all ones, listed fields their bits,
        // every other number below the table size 0, the size itself refused.
        const auto* descriptor = tMap::kFieldDescriptorById[c.id];
        ASSERT_NE(descriptor, nullptr);
        std::vector<uint64_t> masks(c.fieldCount, 0);
        masks[0] = ones;
        for (const tFieldCase& f : c.fields) {
            ASSERT_LT(f.field, c.fieldCount);
            masks[f.field] = f.mask;
        }
        for (uint32_t f = 0; f < c.fieldCount; ++f) {
            EXPECT_EQ(descriptor->maskFor(f, &status), masks[f]) << "field " << f;
            const uint32_t shift = masks[f] == 0 || f == 0 ? 0 : static_cast<uint32_t>(std::countr_zero(masks[f]));
            EXPECT_EQ(descriptor->offsetFor(f, &status), shift) << "field " << f;
        }
        ASSERT_EQ(status.code, 0);
        EXPECT_EQ(descriptor->maskFor(c.fieldCount, &status),
                  refusedMask == tRefusedMask::allOnes32 ? uint64_t{0xFFFFFFFF} : ones);
        EXPECT_EQ(status.code, -50003);
        status.clear();

        // The bus access of the register's kind.
        if (shadowed(c.kind) && writable(c.kind)) {
            EXPECT_EQ(reg->getField(0, &status), static_cast<uint32_t>(c.resetValue));
            EXPECT_TRUE(map.isDirty(c.id, &status)) << "dirty after reset";
            reg->flush(&status, false);
            reg->flush(&status, false);
            std::vector<tBusAccess> expected{W(c.width, at, c.resetValue)};
            if (readable(c.kind)) {
                bus.setReadValue(at, 0);
                reg->refresh(&status);
                expected.push_back(R(c.width, at, 0));
            }
            EXPECT_EQ(bus.accesses(), expected);
        } else if (shadowed(c.kind)) {
            EXPECT_FALSE(map.isDirty(c.id, &status));
            reg->flush(&status, true);
            EXPECT_EQ(status.code, -50012);
            status.clear();
            bus.setReadValue(at, 0x5A5A5A5A5A5A5A5Aull);
            reg->refresh(&status);
            EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R(c.width, at, 0x5A5A5A5A5A5A5A5Aull & ones)}));
            EXPECT_EQ(reg->getField(0, &status), static_cast<uint32_t>(0x5A5A5A5A5A5A5A5Aull & ones));
        } else {
            reg->flush(&status, true);
            EXPECT_EQ(status.code, -50012);
            status.clear();
            reg->setField(0, 0, &status);
            EXPECT_EQ(status.code, -50012);
            status.clear();
            EXPECT_EQ(reg->getField(0, &status), 0xDEADBEEFu);
            EXPECT_EQ(status.code, -50009);
            status.clear();
            std::vector<tBusAccess> expected;
            if (writable(c.kind)) {
                map.writeField(tFieldHandle::make(c.id, 0), static_cast<uint32_t>(ones), &status, false);
                expected.push_back(W(c.width, at, ones));
            }
            if (readable(c.kind)) {
                bus.setReadValue(at, 0x5A5A5A5A5A5A5A5Aull);
                EXPECT_EQ(reg->readField(0, &status), static_cast<uint32_t>(0x5A5A5A5A5A5A5A5Aull & ones));
                expected.push_back(R(c.width, at, 0x5A5A5A5A5A5A5A5Aull & ones));
            }
            EXPECT_EQ(bus.accesses(), expected);
        }
        ASSERT_EQ(status.code, 0);

        // Every field: the largest value goes in, one more is refused and
        // changes nothing; numbers without bits are refused.
        bus.clear();
        for (const tFieldCase& f : c.fields) {
            SCOPED_TRACE("field " + std::to_string(f.field));
            const uint32_t shift = static_cast<uint32_t>(std::countr_zero(f.mask));
            const uint32_t largest = static_cast<uint32_t>(f.mask >> shift);
            const bool checked = std::popcount(f.mask) < 32;
            const uint32_t handle = tFieldHandle::make(c.id, f.field);
            if (shadowed(c.kind)) {
                const uint32_t before = reg->getField(0, &status);
                if (checked) {
                    map.setField(handle, largest + 1, &status);
                    EXPECT_EQ(status.code, -50005);
                    status.clear();
                    EXPECT_EQ(reg->getField(0, &status), before);
                }
                if (writable(c.kind)) map.markClean(c.id, &status);
                map.setField(handle, largest, &status);
                EXPECT_EQ(reg->getField(f.field, &status), largest);
                EXPECT_EQ(reg->getField(0, &status), static_cast<uint32_t>(((before & ~f.mask) | f.mask) & ones));
                // A write-only soft copy marks the register dirty only on a change; a read-only one never.
                const bool changed = (before & f.mask) != f.mask;
                EXPECT_EQ(map.isDirty(c.id, &status), writable(c.kind) && changed);
                map.setField(handle, 0, &status);
            } else if (writable(c.kind)) {
                if (checked) {
                    map.writeField(handle, largest + 1, &status, false);
                    EXPECT_EQ(status.code, -50005);
                    status.clear();
                }
                map.writeField(handle, largest, &status, false);
                EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W(c.width, at, f.mask)}));
                bus.clear();
            }
            EXPECT_EQ(status.code, 0);
        }
        std::vector<bool> listed(c.fieldCount + 1, false);
        for (const tFieldCase& f : c.fields) listed[f.field] = true;
        for (uint32_t f = 1; f <= c.fieldCount; ++f) {
            if (listed[f]) continue;
            SCOPED_TRACE("field without bits " + std::to_string(f));
            const uint32_t handle = tFieldHandle::make(c.id, f);
            if (shadowed(c.kind)) {
                map.setField(handle, 0, &status);
                EXPECT_EQ(status.code, -50003);
                status.clear();
                EXPECT_EQ(reg->getField(f, &status), static_cast<uint32_t>(ones));
                EXPECT_EQ(status.code, -50003);
                status.clear();
            }
            if (writable(c.kind)) {
                map.writeField(handle, 0, &status, true);
                EXPECT_EQ(status.code, -50003);
                status.clear();
            }
        }
        if (c.width < 32 && writable(c.kind)) {
            map.writeField(tFieldHandle::make(c.id, 0), static_cast<uint32_t>(ones) + 1, &status, true);
            EXPECT_EQ(status.code, -50005);
            status.clear();
        }
        EXPECT_TRUE(bus.accesses().empty()) << "setField never writes, a refused writeField writes nothing";
    }
}

template <class tMap>
void checkRegisterTable(const std::vector<tRegisterCase>& cases, uint32_t registerCount,
                        tRefusedMask refusedMask = tRefusedMask::ofTheWidth)
{
    checkRegisterTable<tMap>(cases, registerCount, 0, [](tMap& map) -> tMap& { return map; }, refusedMask);
}

} // namespace nTestSupport
