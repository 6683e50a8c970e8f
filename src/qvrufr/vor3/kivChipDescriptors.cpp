#include "qvrufr/vor3/kivChipDescriptors.h"

namespace nQVMERLR100 {

namespace {

using nQVVOR3100::tVOR3BlockDescriptor;
using nQVVOR3100::tVOR3ChipDescriptor;

// The second controller's blocks lie 0x20000 above the first's.
constexpr tVOR3ChipDescriptor makeChip(uint32_t chipOffset, uint32_t chipSize, uint32_t shift)
{
    tVOR3ChipDescriptor chip{chipOffset, chipSize, {}};
    //                 count  offset            size    stride  flush   further
    chip.blocks[0] = {1, 0x270 + shift, 0x90, 0, 0x4, {0, 0, 0}};        // analog input
    chip.blocks[2] = {1, 0x0 + shift, 0x7D, 0, 0x60, {0, 0, 0}};         // board services
    chip.blocks[3] = {1, 0x0 + shift, 0x88, 0, 0x70, {0, 0, 0}};         // bus interface
    chip.blocks[5] = {1, 0x530 + shift, 0x80, 0, 0x4, {0, 0, 0}};        // digital input
    chip.blocks[6] = {1, 0x4AC + shift, 0x84, 0, 0x0, {0, 0, 0}};        // digital output
    chip.blocks[7] = {1, 0x0 + shift, 0x2838, 0, 0x2200, {0, 0, 0}};     // endpoint
    chip.blocks[9] = {2, 0xE000 + shift, 0x1000, 0x2000, 0x800, {0, 0, 0}};   // stream circuits
    chip.blocks[10] = {1, 0x0 + shift, 0x107, 0, 0xDC, {0, 0, 0}};       // triggers
    chip.blocks[15] = {1, 0xF000 + shift, 0x1000, 0, 0x4, {0, 0xC00, 0x80}};    // digital-input mapped window
    chip.blocks[18] = {1, 0x16000 + shift, 0x1000, 0, 0xDC, {0, 0, 0x107}};     // triggers mapped window
    return chip;
}

constexpr tVOR3ChipDescriptor kFirstChip = makeChip(0x20000, 0x40000, 0);
constexpr tVOR3ChipDescriptor kSecondChip = makeChip(0x20000, 0, 0x20000);

} // namespace

const tVOR3ChipDescriptor* const kKivChipDescriptors[kKivChipCount] = {&kFirstChip, &kSecondChip};

} // namespace nQVMERLR100
