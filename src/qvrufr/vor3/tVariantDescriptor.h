#pragma once
// Which variant of the board family a row describes.

#include <cstdint>

namespace nQVMERLR100 {

inline constexpr uint32_t kVariantPCIe8823 = 7;
inline constexpr uint32_t kVariantPXIe8823 = 8;

// Carried unchanged; the driver does not read it.
struct tVariantRecord {
    uint16_t values[2];
    uint16_t zeros[6];
};

struct tVariantDescriptor {
    uint32_t variantCode;
    uint32_t reserved;
    const void* further0[2];
    const tVariantRecord* record;
    const void* further1[4];
};

} // namespace nQVMERLR100
