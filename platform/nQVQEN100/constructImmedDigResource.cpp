/*
 * Records the call, then builds an immediate-digital resource in the caller's storage with
 * placement new. The flags argument is unused.
 */
#include "nQVQEN100/tImmedDigResource.h"

#include "standIn/callLog.h"

#include <new>

namespace nQVQEN100 {

tImmedDigResource* constructImmedDigResource(void* storage, nQVPLM100::iLeafResourcePool* pool,
                                             nQVDLK100::iImmedDigPrim* primitive, nQVTRAW100::tStatus2& status,
                                             uint32_t)
{
    nStandIn::record("nQVQEN100::constructImmedDigResource", {}, storage);
    if (status.isFatal() || storage == nullptr) return nullptr;
    return new (storage) tImmedDigResource(pool, primitive);
}

} // namespace nQVQEN100
