#pragma once
// One line of a register's field list, as the hardware tables give it: a field
// number and its bits, a run of numbered fields of equal width, or a number
// that has no bits on this chip. Field 0, the whole register, is implied.
//
//   bit(1, 0)              field 1 is bit 0
//   bits(5, 4, 6)          field 5 is bits 4-6
//   noBits(7)              field 7 has no bits (refused with -50003)
//   bitRun(3, 8, 4)        fields 3 to 8 are bits 4 to 9, one bit each
//   fieldRun(1, 16, 0, 2)  fields 1 to 16 are two bits each from bit 0

#include <cstdint>

namespace nQVVOR3100 {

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
