#pragma once
// The record of one DMA buffer: a kernel page list and the stretch of it that
// holds data. The chip library's page list begins with the same three fields.

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

struct tPageList {
    uint64_t size;   // bytes covered, whole pages
    uint64_t offset; // where the data starts within the first page
    void* handle;    // kernel page-list handle; null when empty
};

} // namespace nQVMERLR100::nQVMIRL000
