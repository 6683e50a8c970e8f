#pragma once
// The digital resource library's immediate-digital resource: what the
// framework finds under the immediate-digital name, the pool that reserves one
// group and the primitive that reads and writes it.

#include "nQVPLM100/iLeafResourcePool.h"
#include "nQVVNT100/tObject.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVDLK100 {
class iImmedDigPrim;
}

namespace nQVQEN100 {

class tImmedDigResource : public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVQEN100::tImmedDigResource"};

    tImmedDigResource(nQVPLM100::iLeafResourcePool* pool, nQVDLK100::iImmedDigPrim* primitive)
        : pool_(pool), primitive_(primitive)
    {
    }

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override
    {
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }

    nQVPLM100::iLeafResourcePool* pool() const { return pool_; }
    nQVDLK100::iImmedDigPrim* primitive() const { return primitive_; }

private:
    nQVPLM100::iLeafResourcePool* pool_;
    nQVDLK100::iImmedDigPrim* primitive_;
};

// Builds the resource in storage the caller allocated (sizeof(tImmedDigResource));
// null, with nothing built, when the status holds an error or storage is null.
// The caller deletes it through its destructor like any object of its own.
tImmedDigResource* constructImmedDigResource(void* storage, nQVPLM100::iLeafResourcePool* pool,
                                             nQVDLK100::iImmedDigPrim* primitive, nQVTRAW100::tStatus2& status,
                                             uint32_t flags);

} // namespace nQVQEN100
