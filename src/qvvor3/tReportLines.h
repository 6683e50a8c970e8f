#pragma once
// Source lines that a register class reports its refusals at, where the map's
// hardware table gives them. Every line left 0 is reported as line 0. The
// lines of the -50005 checks follow the fields that have a width check, in
// field order: setField steps by 10 from setFieldFirst; writeField steps by 8
// from writeFieldFirst, by 9 right after field 0. The undefined-field lines,
// when left at kByRule, are 8 (setField) and 6 (writeField) after the last
// check line, and offsetFor is 12 after maskFor.

#include <cstdint>

namespace nQVVOR3100 {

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

// Lines of the map-level operations.
struct tMapLines {
    uint32_t markDirty = 0;
    uint32_t isDirty = 0;
    uint32_t markClean = 0;
    uint32_t addressFor = 0;
    uint32_t setField = 0;     // by field handle
    uint32_t writeField = 0;   // by field handle
};

} // namespace nQVVOR3100
