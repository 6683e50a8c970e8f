/*
 * Allocates and frees the mapped register windows and logs each call. The three further values are
 * gathered into an array for the window's constructor, and the flags argument is not used.
 */
#include "nQVVOR3R100/tMappedIO.h"

#include "standIn/callLog.h"

#include <new>

namespace nQVVOR3R100 {

tMappedIO* createMappedIO(uintptr_t address, uint32_t size, uint32_t further0, uint32_t further1, uint32_t further2,
                          uint32_t flushOffset, uint32_t, nQVTRAW100::tStatus2& status)
{
    nStandIn::record("nQVVOR3R100::createMappedIO", {address, size});
    // The call is logged before this check, so a creation skipped by a fatal status still appears
    // in the call log.
    if (status.isFatal()) return nullptr;
    const uint32_t further[3] = {further0, further1, further2};
    auto* window = new (std::nothrow) tMappedIO(address, size, further, flushOffset);
    if (window == nullptr) status.setCode(-50352, "qvvor3r", "tMappedIO", 40);
    return window;
}

void destroyMappedIO(tMappedIO* window, nQVTRAW100::tStatus2&)
{
    nStandIn::record("nQVVOR3R100::destroyMappedIO", {}, window);
    delete window;
}

} // namespace nQVVOR3R100
