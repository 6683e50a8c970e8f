#pragma once
// The bridge's registers as the platform library reaches them: the kernel
// address of the board's register window, which begins with the bridge's own
// register block, and the window's size. The bus object creates and owns it.

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

struct tHollinBridgeRegisters {
    uint64_t base;
    uint32_t windowSize;
};

} // namespace nQVMERLR100::nQVMIRL000
