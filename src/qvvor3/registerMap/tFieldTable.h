#pragma once
// A register class's field tables, built and checked while the compiler reads
// the map, the field handle and the field descriptor of the per-id table.

#include "qvvor3/registerMap/tRegisterRow.h"
#include "qvtraw/tStatus2.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace nQVVOR3100 {

// Checks of the register tables that run while the compiler evaluates them.
// A failed check calls one of the functions below, which are not constexpr,
// so the compiler stops and names the function: the name is the diagnosis.

namespace nTableCheck {

void fieldNumberOutOfRange();             // field numbers run from 1 to 127
void fieldListedTwice();
void fieldNumberNotDeclared();            // write a field without bits as noBits(n)
void fieldBitsMalformed();                // bits(f, lo, hi) with hi below lo, or a run of zero width
void fieldDoesNotFitItsRegister();
void fieldsOverlapWithoutFlag();          // say .fieldsOverlap() on the row when intended
void registerWidthNot8_16_32_64();
void registerOffsetNotAligned();          // say .unaligned() on the row when intended
void registerDoesNotFitItsBlock();        // array elements included
void registersOverlapWithoutFlag();       // say .sharesOffset() on both rows when intended
void registerIdsNotInListOrder();         // the register list runs tId 0, 1, ... N-1
void arrayIsEmpty();
void noArrayStartsAtThisId();              // element<kFirstId>() names an array by its first register id
void elementClassNotInExactlyOneArray();   // element<E>() by element class needs one array of E in the list
void groupIdsNotOneToGroupCount();        // each array has its own group id 1..G
void registerArraysFlagDiffersFromList(); // kInfo.registerArrays says whether the list has arrays
void embeddedTimerDoesNotFitItsBlock();
void reportLinesTableNotNamed();          // tTableOf<tFooTable::kInfo> names the table that has kReportLines
void reportLinesNameNoRegister();         // a register class's id or an array's first id, each once
void elementRowNamesAnotherArray();       // elementRow(...).ofArray(id) names the first id of its own array

// Only ever evaluated by the compiler: the table builders that call it only
// initialise constexpr members. (They are constexpr rather than consteval
// because clang before 15 cannot call an immediate function from a class
// template's member initialiser; the constexpr member forces the evaluation
// all the same.)
constexpr void require(bool holds, void (*failure)())
{
    if (!holds) failure();
}

} // namespace nTableCheck

// The unsigned type of a register's soft copy.
template <uint32_t kWidth>
using tRegisterValue = std::conditional_t<
    kWidth == 8, uint8_t,
    std::conditional_t<kWidth == 16, uint16_t, std::conditional_t<kWidth == 32, uint32_t, uint64_t>>>;

template <uint32_t kWidth>
inline constexpr uint64_t kAllOnesOfWidth = kWidth >= 64 ? ~uint64_t{0} : (uint64_t{1} << kWidth) - 1;

// The bits of `bits` under `mask` replace those of `base`: the one
// read-modify-write of the register maps, also for bits that are no field
// (a byte lane of a wider register).
template <class tValue>
constexpr tValue maskedMerge(tValue base, tValue mask, tValue bits)
{
    return static_cast<tValue>((base & ~mask) | (bits & mask));
}

// The mask and shift tables of one register class, derived from its row and
// field list while the compiler reads the map, with the checks that the list
// can be held to: every field fits the register, no bits field is empty, no
// two fields share a bit unless the row says so, every number below the last
// is declared once.
template <tRegisterRow kRow, tFieldSpec... kSpecs>
class tFieldTable {
public:
    using tValue = tRegisterValue<kRow.width>;
    static constexpr uint32_t kMaxFieldNumber = 127;   // what a field handle can carry

private:
    static constexpr std::array<tFieldSpec, sizeof...(kSpecs)> kSpecList{kSpecs...};

    static constexpr uint32_t countFields()
    {
        uint32_t last = 0;
        for (const tFieldSpec& s : kSpecList) {
            if (s.lastField > last) last = s.lastField;
        }
        return last + 1;
    }

public:
    static constexpr uint32_t kCount = countFields();   // table size, field 0 included

    struct tTables {
        std::array<uint64_t, kCount> mask{};
        std::array<uint32_t, kCount> shift{};
        // Bits a value of the field may have; 32 at most, since field values
        // are 32-bit quantities (so field 0 of a 64-bit register is 32).
        std::array<uint32_t, kCount> valueWidth{};
        // Position among the fields whose values are range-checked, or -1.
        std::array<int32_t, kCount> checkOrdinal{};
        uint32_t checkedFields = 0;
    };

private:
    static constexpr tTables build()
    {
        using namespace nTableCheck;
        require(kRow.width == 8 || kRow.width == 16 || kRow.width == 32 || kRow.width == 64,
                registerWidthNot8_16_32_64);
        tTables t;
        std::array<bool, kCount> declared{};
        uint64_t usedBits = 0;
        for (const tFieldSpec& s : kSpecList) {
            require(s.firstField >= 1 && s.firstField <= s.lastField && s.lastField <= kMaxFieldNumber,
                    fieldNumberOutOfRange);
            require(!s.malformed, fieldBitsMalformed);
            for (uint32_t f = s.firstField; f <= s.lastField; ++f) {
                require(!declared[f], fieldListedTwice);
                declared[f] = true;
                if (s.width == 0) continue;   // a number without bits: mask 0, shift 0
                const uint32_t low = s.firstBit + (f - s.firstField) * s.width;
                require(low + s.width <= kRow.width, fieldDoesNotFitItsRegister);
                const uint64_t mask = kAllOnesOfWidth<64> >> (64 - s.width) << low;
                require(kRow.overlappingFields || (usedBits & mask) == 0, fieldsOverlapWithoutFlag);
                usedBits |= mask;
                t.mask[f] = mask;
                t.shift[f] = low;
                t.valueWidth[f] = s.width;
            }
        }
        for (uint32_t f = 1; f < kCount; ++f) require(declared[f], fieldNumberNotDeclared);

        if (!kRow.refusedFieldZero) {
            t.mask[0] = kAllOnesOfWidth<kRow.width>;
            t.valueWidth[0] = kRow.width > 32 ? 32 : kRow.width;
        }
        for (uint32_t f = 0; f < kCount; ++f) {
            const uint32_t w = t.valueWidth[f] > 32 ? 32 : t.valueWidth[f];
            t.valueWidth[f] = w;
            t.checkOrdinal[f] = (t.mask[f] != 0 && w < 32) ? static_cast<int32_t>(t.checkedFields++) : -1;
        }
        return t;
    }

public:
    static constexpr tTables kTables = build();

    // A number the field operations accept: in the table and with bits.
    static constexpr bool isDefined(uint32_t field) { return field < kCount && kTables.mask[field] != 0; }

    // Field values are 32-bit: a field's value range is 0 .. 2^width - 1.
    static constexpr bool fits(uint32_t field, uint32_t value)
    {
        const uint32_t w = kTables.valueWidth[field];
        return w >= 32 || (value >> w) == 0;
    }

    static constexpr tValue mask(uint32_t field) { return static_cast<tValue>(kTables.mask[field]); }
    static constexpr tValue merged(tValue base, uint32_t field, uint32_t value)
    {
        return maskedMerge(base, mask(field), static_cast<tValue>(static_cast<tValue>(value) << shift(field)));
    }
    static constexpr uint32_t shift(uint32_t field) { return kTables.shift[field]; }
};

// The report lines of a register class that follow from the lines its map's
// table gives and from the fields that have a width check (0 where the table
// gives none).
template <class tFields>
constexpr int32_t checkOrdinalOf(uint32_t field)
{
    return tFields::kTables.checkOrdinal[field];
}
template <class tFields>
constexpr uint32_t lastCheckedField()
{
    uint32_t last = 0;
    for (uint32_t f = 0; f < tFields::kCount; ++f) {
        if (checkOrdinalOf<tFields>(f) >= 0) last = f;
    }
    return last;
}
template <class tFields>
constexpr uint32_t setFieldCheckLine(const tReportLines& lines, uint32_t field)
{
    if (lines.setFieldFirst == 0 || field >= tFields::kCount || checkOrdinalOf<tFields>(field) < 0) return 0;
    return lines.setFieldFirst + 10 * static_cast<uint32_t>(checkOrdinalOf<tFields>(field));
}
template <class tFields>
constexpr uint32_t writeFieldCheckLine(const tReportLines& lines, uint32_t field)
{
    if (lines.writeFieldFirst == 0 || field >= tFields::kCount || checkOrdinalOf<tFields>(field) < 0) return 0;
    const uint32_t k = static_cast<uint32_t>(checkOrdinalOf<tFields>(field));
    const bool fieldZeroChecked = checkOrdinalOf<tFields>(0) == 0;
    return lines.writeFieldFirst + 8 * k + (fieldZeroChecked && k > 0 ? 1 : 0);
}
template <class tFields>
constexpr uint32_t setFieldUndefinedLine(const tReportLines& lines)
{
    if (lines.setFieldUndefined != tReportLines::kByRule) return lines.setFieldUndefined;
    if (lines.setFieldFirst == 0 || tFields::kTables.checkedFields == 0) return 0;
    return setFieldCheckLine<tFields>(lines, lastCheckedField<tFields>()) + 8;
}
template <class tFields>
constexpr uint32_t writeFieldUndefinedLine(const tReportLines& lines)
{
    if (lines.writeFieldUndefined != tReportLines::kByRule) return lines.writeFieldUndefined;
    if (lines.writeFieldFirst == 0 || tFields::kTables.checkedFields == 0) return 0;
    return writeFieldCheckLine<tFields>(lines, lastCheckedField<tFields>()) + 6;
}
constexpr uint32_t offsetForLine(const tReportLines& lines)
{
    if (lines.offsetFor != tReportLines::kByRule) return lines.offsetFor;
    return lines.maskFor == 0 ? 0 : lines.maskFor + 12;
}

// A field handle names one field of one register of a map in 32 bits: the
// register id in bits 0-24, field bits 0-4 in bits 27-31, field bit 5 in bit
// 26 and field bit 6 in bit 25. Field numbers run from 0 to 127.
struct tFieldHandle {
    static constexpr uint32_t kIdMask = 0x1FFFFFF;

    static constexpr uint32_t make(uint32_t id, uint32_t field)
    {
        return (id & kIdMask) | ((field & 31) << 27) | (((field >> 5) & 1) << 26) | (((field >> 6) & 1) << 25);
    }
    static constexpr uint32_t idOf(uint32_t handle) { return handle & kIdMask; }
    static constexpr uint32_t fieldOf(uint32_t handle)
    {
        return (handle >> 27) | (((handle & 0x4000000) >> 26) << 5) | (((handle & 0x2000000) >> 25) << 6);
    }
};

// The record of one register class's field tables, as the map's per-id table
// lists them. Masks are widened to 64 bits so one record type serves every
// register width.
struct tFieldDescriptor {
    uint64_t (*maskFor)(uint32_t field, nQVTRAW100::tStatus2* status);
    uint32_t (*offsetFor)(uint32_t field, nQVTRAW100::tStatus2* status);
};

} // namespace nQVVOR3100
