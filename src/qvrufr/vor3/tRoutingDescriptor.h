#pragma once
// How a board joins trigger routing: the class of its routing registrar, which
// the driver creates by this name.

namespace nQVMERLR100 {

struct tRoutingDescriptor {
    const char* registrarClassName;
    const void* further[3];
};

} // namespace nQVMERLR100
