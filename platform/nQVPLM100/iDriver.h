#pragma once
// The framework's driver interface: the framework creates a driver by its
// class name, initializes it for one device and then sends it control requests.

#include "nQVPLM100/iControlReply.h"
#include "nQVVNT100/tGUID.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVPLM100 {

class iDriver {
public:
    inline static nQVVNT100::tClassID ___classID;

    virtual void initialize(const nQVVNT100::tGUID& objectGUID, int32_t deviceNumber,
                            nQVTRAW100::tStatus2& status) = 0;
    // The argument is the request's own and may be null; the reply receives
    // the values that a request asks for.
    virtual void control(int32_t action, void* argument, iControlReply* reply, nQVTRAW100::tStatus2* status) = 0;

protected:
    virtual ~iDriver() = default;
    // The interface's part of a driver's cast chain.
    void* staticIdentityCast(const nQVVNT100::tClassID& id) { return &id == &___classID ? this : nullptr; }
    const void* staticIdentityCast(const nQVVNT100::tClassID& id) const
    {
        return &id == &___classID ? this : nullptr;
    }
};

} // namespace nQVPLM100
