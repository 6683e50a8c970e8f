#pragma once
// One row of a map's register table: register id, offset in the block, width
// in bits, access kind, reset value and the deviations the hardware table
// names. A row reads left to right like the table, deviations appended:
//
//   row(kMode_2_Register, 0x20, 32, kShadowedWriteOnly).clearsAfterWrite(1u << 18)
//   row(kStatus_1_Register, 0x00, 32, kShadowedReadOnly).sharesOffset()
//   elementRow(8, kShadowedWriteOnly).resetTo(0)          (the class of an array's elements)
//   arrayRow(41, 16, 0xBA, 1, 1)                          (first id, count, base, stride, group)

#include "qvvor3/tReportLines.h"

#include <cstdint>

namespace nQVVOR3100 {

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
    tReportLines lines{};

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
    constexpr tRegisterRow reportsAt(const tReportLines& reportLines) const
    {
        tRegisterRow r = *this;
        r.lines = reportLines;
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

} // namespace nQVVOR3100
