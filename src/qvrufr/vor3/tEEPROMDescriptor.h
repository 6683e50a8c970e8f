#pragma once
// A board's EEPROM: the supervisor class that serves it, its type and size.

#include <cstdint>

namespace nQVMERLR100 {

struct tEEPROMDescriptor {
    const char* supervisorClassName;
    uint32_t type;
    uint32_t size;   // bytes
    const void* further[2];
};

} // namespace nQVMERLR100
