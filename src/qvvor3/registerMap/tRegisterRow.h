#pragma once
// The words of a register table: rows of registers and arrays, the field
// lines of a register, and the source lines its refusals report at.

#include <cstdint>

namespace nQVVOR3100 {

// One row of a map's register table: register id, offset in the block, width
// in bits, access kind, reset value and the deviations the hardware table
// names. A row reads left to right like the table, deviations appended:
//
//   row(kMode_2_Register, 0x20, 32, kShadowedWriteOnly).clearsAfterWrite(1u << 18)
//   row(kStatus_1_Register, 0x00, 32, kShadowedReadOnly).sharesOffset()
//   elementRow(8, kShadowedWriteOnly).resetTo(0)          (the class of an array's elements)
//   elementRow(8, kShadowedWriteOnly).ofArray(28)         (... of the array at id 28 only)
//   arrayRow(41, 16, 0xBA, 1, 1)                          (first id, count, base, stride, group)

// Source lines that a register class reports its refusals at, where the map's
// hardware table gives them. Every line left 0 is reported as line 0. The
// lines of the -50005 checks follow the fields that have a width check, in
// field order: setField steps by 10 from setFieldFirst; writeField steps by 8
// from writeFieldFirst, by 9 right after field 0. The undefined-field lines,
// when left at kByRule, are 8 (setField) and 6 (writeField) after the last
// check line, and offsetFor is 12 after maskFor.
struct tReportLines {
    static constexpr uint32_t kByRule = 0xFFFFFFFF;

    uint32_t setFieldFirst = 0;
    uint32_t setFieldUndefined = kByRule;
    uint32_t writeFieldFirst = 0;
    uint32_t writeFieldUndefined = kByRule;
    uint32_t getFieldUndefined = 0;
    uint32_t readFieldUndefined = 0;
    uint32_t maskFor = 0;
    uint32_t offsetFor = kByRule;
};

// One entry of a map's report-line table, which ends the map's table: the
// register id (for an array, the id of its first element) and its lines.
struct tLinesOf {
    uint32_t id;
    tReportLines lines;
};

// Lines of the map-level operations.
struct tMapLines {
    uint32_t markDirty = 0;
    uint32_t isDirty = 0;
    uint32_t markClean = 0;
    uint32_t addressFor = 0;
    uint32_t setField = 0;     // by field handle
    uint32_t writeField = 0;   // by field handle
};

// Access kinds in the words of the register tables. Shadowed registers keep a
// soft copy and a dirty flag; direct ones are written (and read) at once.
enum class tAccess : uint8_t {
    shadowedReadOnly,
    shadowedWriteOnly,
    shadowedReadWrite,
    directReadOnly,
    directWriteOnly,
    directReadWrite,
};

inline constexpr tAccess kShadowedReadOnly = tAccess::shadowedReadOnly;
inline constexpr tAccess kShadowedWriteOnly = tAccess::shadowedWriteOnly;
inline constexpr tAccess kShadowedReadWrite = tAccess::shadowedReadWrite;
inline constexpr tAccess kDirectReadOnly = tAccess::directReadOnly;
inline constexpr tAccess kDirectWriteOnly = tAccess::directWriteOnly;
inline constexpr tAccess kDirectReadWrite = tAccess::directReadWrite;

constexpr bool isShadowed(tAccess a)
{
    return a == kShadowedReadOnly || a == kShadowedWriteOnly || a == kShadowedReadWrite;
}
constexpr bool isReadableAccess(tAccess a)
{
    return a == kShadowedReadOnly || a == kShadowedReadWrite || a == kDirectReadOnly || a == kDirectReadWrite;
}
constexpr bool isWritableAccess(tAccess a)
{
    return a == kShadowedWriteOnly || a == kShadowedReadWrite || a == kDirectWriteOnly || a == kDirectReadWrite;
}

struct tRegisterRow {
    uint32_t id = 0;
    uint32_t offset = 0;
    uint32_t width = 32;
    tAccess access = kShadowedReadWrite;
    bool hasResetValue = false;
    uint64_t resetValue = 0;
    uint64_t commandBits = 0;      // cleared from the soft copy right after each flush's write
    bool sharedOffset = false;     // another register covers some of the same bytes, on purpose
    bool unalignedOffset = false;
    bool overlappingFields = false;
    bool refusedFieldZero = false; // field 0 is refused like a field without bits
    bool namesArray = false;       // an element row that serves only the array starting at id

    // Reset stores this value through setRegister, then marks the register dirty.
    constexpr tRegisterRow resetTo(uint64_t value) const
    {
        tRegisterRow r = *this;
        r.hasResetValue = true;
        r.resetValue = value;
        return r;
    }
    // Command (strobe) bits: each reaches the hardware in one write only.
    constexpr tRegisterRow clearsAfterWrite(uint64_t bits) const
    {
        tRegisterRow r = *this;
        r.commandBits = bits;
        return r;
    }
    // A read register and a write register at one offset, or registers whose
    // bytes overlap: the rows say so, the table check accepts it.
    constexpr tRegisterRow sharesOffset() const
    {
        tRegisterRow r = *this;
        r.sharedOffset = true;
        return r;
    }
    constexpr tRegisterRow unaligned() const
    {
        tRegisterRow r = *this;
        r.unalignedOffset = true;
        return r;
    }
    constexpr tRegisterRow fieldsOverlap() const
    {
        tRegisterRow r = *this;
        r.overlappingFields = true;
        return r;
    }
    constexpr tRegisterRow fieldZeroRefused() const
    {
        tRegisterRow r = *this;
        r.refusedFieldZero = true;
        return r;
    }
    // The element class of one array only (named by its first id): arrays of
    // the same shape that report at lines of their own need classes of their own.
    constexpr tRegisterRow ofArray(uint32_t firstId) const
    {
        tRegisterRow r = *this;
        r.id = firstId;
        r.namesArray = true;
        return r;
    }
};

consteval tRegisterRow row(uint32_t id, uint32_t offset, uint32_t width, tAccess access)
{
    tRegisterRow r;
    r.id = id;
    r.offset = offset;
    r.width = width;
    r.access = access;
    return r;
}

// The class of a register array's elements: id and address come from the array.
consteval tRegisterRow elementRow(uint32_t width, tAccess access) { return row(0, 0, width, access); }

struct tArrayRow {
    uint32_t firstId;
    uint32_t count;
    uint32_t base;     // address of element 0
    uint32_t stride;   // bytes from one element to the next
    uint32_t group;    // id of the array's group lock: 1 to the number of arrays
    bool sharedOffset = false;

    constexpr tArrayRow sharesOffset() const
    {
        tArrayRow r = *this;
        r.sharedOffset = true;
        return r;
    }
};

consteval tArrayRow arrayRow(uint32_t firstId, uint32_t count, uint32_t base, uint32_t stride, uint32_t group)
{
    return tArrayRow{firstId, count, base, stride, group, false};
}

// One line of a register's field list, as the hardware tables give it: a field
// number and its bits, a run of numbered fields of equal width, or a number
// that has no bits on this chip. Field 0, the whole register, is implied.
//
//   bit(1, 0)              field 1 is bit 0
//   bits(5, 4, 6)          field 5 is bits 4-6
//   noBits(7)              field 7 has no bits (refused with -50003)
//   bitRun(3, 8, 4)        fields 3 to 8 are bits 4 to 9, one bit each
//   fieldRun(1, 16, 0, 2)  fields 1 to 16 are two bits each from bit 0
struct tFieldSpec {
    uint32_t firstField;
    uint32_t lastField;
    uint32_t firstBit;   // lowest bit of the first field
    uint32_t width;      // bits per field; 0 for numbers without bits
    bool malformed;      // bits(f, lo, hi) with hi below lo, or a run of width 0: refused by the table check
};

consteval tFieldSpec bit(uint32_t field, uint32_t bitNumber) { return {field, field, bitNumber, 1, false}; }

consteval tFieldSpec bits(uint32_t field, uint32_t lowBit, uint32_t highBit)
{
    return {field, field, lowBit, highBit >= lowBit ? highBit - lowBit + 1 : 0, highBit < lowBit};
}

consteval tFieldSpec noBits(uint32_t field) { return {field, field, 0, 0, false}; }
consteval tFieldSpec noBits(uint32_t firstField, uint32_t lastField) { return {firstField, lastField, 0, 0, false}; }

consteval tFieldSpec bitRun(uint32_t firstField, uint32_t lastField, uint32_t firstBit)
{
    return {firstField, lastField, firstBit, 1, false};
}

consteval tFieldSpec fieldRun(uint32_t firstField, uint32_t lastField, uint32_t firstBit, uint32_t width)
{
    return {firstField, lastField, firstBit, width, width == 0};
}

} // namespace nQVVOR3100
