#pragma once
// The base of every resource pool a driver registers: the framework reserves
// and releases the pool's resource through it on behalf of a requester.

#include "nQVPLM100/iIdentifier.h"
#include "nQVVNT100/tObject.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVPLM100 {

class iLeafResourcePool : public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID;

    virtual bool isPartiallyReserved(nQVTRAW100::tStatus2& status) = 0;
    // Any result other than 0 means the reservation was granted.
    virtual uint32_t reserve(const iIdentifier* requester, nQVTRAW100::tStatus2& status) = 0;
    virtual void release(const iIdentifier* requester, nQVTRAW100::tStatus2& status) = 0;

    // The pool base's part of a pool's cast chain: its own identity, then the root's.
    void* staticIdentityCast(const nQVVNT100::tClassID& id)
    {
        return &id == &___classID ? static_cast<iLeafResourcePool*>(this) : ___OBRLIXCast(id);
    }
    const void* staticIdentityCast(const nQVVNT100::tClassID& id) const
    {
        return &id == &___classID ? static_cast<const iLeafResourcePool*>(this) : ___OBRLIXCast(id);
    }
};

} // namespace nQVPLM100
