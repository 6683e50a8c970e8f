// A small register table that breaks one table check when one BREAK_<check>
// name is defined; ctest compiles it once per check and expects the compiler
// to stop naming that check. With no name defined it compiles.
// (Not a .cpp file: it is never part of the test program.)

#include "qvvor3/registerMap/tRegisterMap.h"

namespace nQVVOR3100 {
namespace {

// --- the parts each break replaces ---

#if defined(BREAK_fieldNumberOutOfRange)
#define FIELDS_OF_A bit(0, 0)
#elif defined(BREAK_fieldListedTwice)
// Field 1 appears twice in the register's list.
#define FIELDS_OF_A bit(1, 0), bit(1, 1)
#elif defined(BREAK_fieldNumberNotDeclared)
#define FIELDS_OF_A bit(2, 0)
#elif defined(BREAK_fieldBitsMalformed)
// The first bit, 5, comes after the last, 2.
#define FIELDS_OF_A bits(1, 5, 2)
#elif defined(BREAK_fieldDoesNotFitItsRegister)
// Bits 8 to 16 need 17 bits, but A is only 16 bits wide.
#define FIELDS_OF_A bits(1, 8, 16)
#elif defined(BREAK_fieldsOverlapWithoutFlag)
// Fields 1 and 2 both claim bits 2 and 3.
#define FIELDS_OF_A bits(1, 0, 3), bits(2, 2, 5)
#else
#define FIELDS_OF_A bits(1, 0, 3), bits(2, 4, 7)
#endif

#if defined(BREAK_registerWidthNot8_16_32_64)
#define WIDTH_OF_A 24
#else
#define WIDTH_OF_A 16
#endif

#if defined(BREAK_registerOffsetNotAligned)
// 0x06 is not a multiple of 4, which the 32-bit register B requires.
#define OFFSET_OF_B 0x06
#elif defined(BREAK_registerDoesNotFitItsBlock)
// At 0x20, B would end at 0x24, beyond the block size of 0x20.
#define OFFSET_OF_B 0x20
#elif defined(BREAK_registersOverlapWithoutFlag)
// At 0x00, B lies on top of A.
#define OFFSET_OF_B 0x00
#else
#define OFFSET_OF_B 0x04
#endif

#if defined(BREAK_arrayIsEmpty)
// The second argument drops from 2 to 0. The fifth, changed only by the group-ids break, stays 1
// here.
#define ARRAY_OF_E arrayRow(kE0, 0, 0x10, 1, 1)
#elif defined(BREAK_groupIdsNotOneToGroupCount)
#define ARRAY_OF_E arrayRow(kE0, 2, 0x10, 1, 2)
#else
#define ARRAY_OF_E arrayRow(kE0, 2, 0x10, 1, 1)
#endif

#if defined(BREAK_registerIdsNotInListOrder)
#define LIST tB, tA, tRegArray<tE, ARRAY_OF_E>
#elif defined(BREAK_elementClassNotInExactlyOneArray)
// tE appears in two arrays, the second one at kF0.
#define LIST tA, tB, tRegArray<tE, ARRAY_OF_E>, tRegArray<tE, arrayRow(kF0, 2, 0x12, 1, 2)>
#else
#define LIST tA, tB, tRegArray<tE, ARRAY_OF_E>
#endif

#if defined(BREAK_registerArraysFlagDiffersFromList)
#define ARRAYS false
#else
#define ARRAYS true
#endif

#if defined(BREAK_embeddedTimerDoesNotFitItsBlock)
// tEngine is 0x08 long: at 0x18 it ends exactly at the block's 0x20, while at 0x1C it would end at
// 0x24.
#define TIMER_BASE 0x1C
#else
#define TIMER_BASE 0x18
#endif

#if defined(BREAK_reportLinesNameNoRegister)
// kE0 + 1 is not one of the ids the enum declares by name.
#define LINES_KEY kE0 + 1
#else
#define LINES_KEY kE0
#endif

// --- the tables ---

struct tEngineTable {
    // Register tLoad sits at 0x04 and is 32 bits wide, so it fills bytes 4 to 7 of the 8-byte
    // block.
    static constexpr tMapInfo kInfo{.source = "qvvor3/tEngine", .blockSize = 0x08, .embeddable = true};
    using tRegister = tRegisterBase<kInfo>;
    enum tId : uint32_t { kLoad };
    using tLoad = tReg<tRegister, row(kLoad, 0x04, 32, kShadowedWriteOnly), bits(1, 0, 31)>;
    using tRegisters = tRegisterList<tLoad>;
};
class tEngine final : public tRegisterMap<tEngineTable> {
public:
    using tRegisterMap::tRegisterMap;
};

struct tSmallTable {
    static constexpr tMapInfo kInfo{.source = "qvvor3/tSmall", .blockSize = 0x20, .registerArrays = ARRAYS};
    using tRegister = tRegisterBase<kInfo>;
    using tEmbeddedTimer = tEngine;
    static constexpr uint32_t kEmbeddedTimerBase = TIMER_BASE;
    // kF0 leaves a gap of two ids after kE0. Only the break that puts tE in two arrays uses it.
    enum tId : uint32_t { kA, kB, kE0, kF0 = kE0 + 2 };
    using tA = tReg<tRegister, row(kA, 0x00, WIDTH_OF_A, kShadowedReadWrite), FIELDS_OF_A>;
    using tB = tReg<tRegister, row(kB, OFFSET_OF_B, 32, kShadowedWriteOnly), bit(1, 0)>;
    using tE = tRegElement<tRegister, elementRow(8, kShadowedWriteOnly), bit(1, 0)>;
    using tRegisters = tRegisterList<LIST>;

    static constexpr tLinesOf kReportLines[] = {
        {kA, {.setFieldFirst = 120, .getFieldUndefined = 150, .maskFor = 90}},
        {LINES_KEY, {.setFieldFirst = 220}},
    };
};
#if !defined(BREAK_reportLinesTableNotNamed)
} // namespace
// Maps kInfo back to its table. The reportLinesTableNotNamed break removes this specialization
// together with the namespace switch around it.
template <>
struct tTableOf<tSmallTable::kInfo> {
    using type = tSmallTable;
};
namespace {
#endif
class tSmall final : public tRegisterMap<tSmallTable> {
public:
    using tRegisterMap::tRegisterMap;
};

// Uses a register, an element by id and an element by type, so the templates that need them are
// built.
[[maybe_unused]] void reachEverything(tSmall& map, nQVTRAW100::tStatus2* status)
{
    map.reg<tSmallTable::tA>().setField(1, 1, status);
    map.element<tSmallTable::kE0>(0).flush(status, false);
    map.element<tSmallTable::tE>(1).flush(status, false);
#if defined(BREAK_noArrayStartsAtThisId)
    // kB starts no array, so asking for an element by that id must fail to compile.
    map.element<tSmallTable::kB>(0).flush(status, false);
#endif
}

} // namespace

// An explicit instantiation compiles every member, so a check inside a member that is never called
// still stops the compiler.
template class tRegisterMap<tSmallTable>;

} // namespace nQVVOR3100
