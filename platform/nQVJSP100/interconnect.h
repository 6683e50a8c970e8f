#pragma once
// The interconnect manager as far as a reserver uses it: bus endpoints and
// intents (copy-able broker objects), and reservations of endpoint sets.

#include "nQVVNT100/iCloneable.h"
#include "nQVVNT100/tObject.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVJSP100 {

// Endpoints and intents copy themselves through this family's operation.
class iInterconnectCloneable : public virtual nQVVNT100::iCloneable {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVJSP100::iInterconnectCloneable"};
    virtual nQVVNT100::iCloneable* clone(int32_t& status) const = 0;
};

class iInterconnectBusEndpoint : public virtual nQVVNT100::iCloneable {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVJSP100::iInterconnectBusEndpoint"};
};

class iIntent : public virtual nQVVNT100::iCloneable {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVJSP100::iIntent"};
};

class tIntentFactory {
public:
    static void destroy(iIntent* intent, int32_t& status);
};

} // namespace nQVJSP100

namespace nQVJSP_1_4 {

class iReservation {
public:
    virtual ~iReservation() = default;
};

} // namespace nQVJSP_1_4

namespace nQVJSP100 {

class iInterconnectManager {
public:
    virtual ~iInterconnectManager() = default;
    // One reservation of the endpoints whose bits are set in endpointSet.
    virtual nQVJSP_1_4::iReservation* reserveEndpoints(const char* name, iInterconnectBusEndpoint* endpoint,
                                                        iIntent* intent, int32_t& status,
                                                        const uint64_t (&endpointSet)[4]) = 0;
    // Gives the reservation back; the slot is left null.
    virtual void releaseEndpoints(nQVJSP_1_4::iReservation*& reservation, int32_t& status) = 0;
};

// Null, with the status set, when the manager is not there.
iInterconnectManager* getInterconnectManager(nQVTRAW100::tStatus2& status);

} // namespace nQVJSP100
