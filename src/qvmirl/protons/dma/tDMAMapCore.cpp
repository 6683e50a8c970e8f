/*
 * Records the loaded stretch for the derived maps and sizes their segment tables by the pages a
 * stretch touches.
 */
#include "qvmirl/protons/dma/tDMAMapCore.h"

#include "nQVRSK/nQVRSK.h"

namespace nQVMERLR100::nQVMIRL000 {

void tDMAMapCore::load(tPageList&, uint64_t offset, uint64_t size, tDMADirection direction, nQVMIRLS100::tStatus&)
{
    loadedOffset_ = offset;
    loadedSize_ = size;
    direction_ = direction;
}

void tDMAMapCore::unload()
{
    loadedOffset_ = 0;
    loadedSize_ = 0;
}

uint64_t tDMAMapCore::segmentEntriesFor(uint64_t bytes)
{
    if (bytes < 2) return bytes;
    const uint64_t pageSize = nQVRSK100_getPageSize();
    // With 4096-byte pages, 5000 bytes give 1 + 1 for the partial page + 1 = 3 entries.
    return bytes / pageSize + (bytes % pageSize != 0 ? 1 : 0) + 1;
}

} // namespace nQVMERLR100::nQVMIRL000
