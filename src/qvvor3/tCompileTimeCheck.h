#pragma once
// Checks of the register tables that run while the compiler evaluates them.
// A failed check calls one of the functions below, which are not constexpr,
// so the compiler stops and names the function: the name is the diagnosis.

namespace nQVVOR3100::nTableCheck {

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
void registerCountDiffersFromMapInfo();
void arrayIsEmpty();
void elementClassNotInExactlyOneArray();   // element<E>() needs one array of E in the list
void groupIdsNotOneToGroupCount();        // each array has its own group id 1..G
void groupCountDiffersFromMapInfo();
void embeddedTimerDoesNotFitItsBlock();

// Only ever evaluated by the compiler: the table builders that call it are
// consteval.
constexpr void require(bool holds, void (*failure)())
{
    if (!holds) failure();
}

} // namespace nQVVOR3100::nTableCheck
