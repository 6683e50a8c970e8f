#pragma once
// One group of digital ports on a board: how many ports, how many lines each,
// and the supervisor classes that serve it.

#include <cstdint>

namespace nQVMERLR100 {

struct tPortGroupDescriptor {
    uint32_t firstValue;        // 1
    uint32_t portCount;
    const uint32_t* linesPerPort;
    uint32_t kind;
    uint32_t reserved0;
    const char* baseSupervisorClassName;
    uint32_t reserved1;
    uint32_t secondValue;       // 1
    const char* boardSupervisorClassName;
    const void* further[2];
};

// The predicates read only the kind; the list ends with a null pointer.
bool hasPortGroupKindOtherThan1(const tPortGroupDescriptor* const* groups);
bool hasPortGroupKindOtherThan0(const tPortGroupDescriptor* const* groups);
// True for an absent or empty list.
bool allPortGroupsHaveKind(const tPortGroupDescriptor* const* groups, uint32_t kind);

} // namespace nQVMERLR100
