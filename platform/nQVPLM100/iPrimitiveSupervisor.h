#pragma once
// The framework's supervisor interface: the setup ladder, control actions and
// their undo, abort and reset. The framework runs one action at a time.

#include "nQVPLM100/iPrimitiveSettings.h"
#include "nQVVNT100/tObject.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVPLM100 {

// What connect asks for the objects a supervisor connects to.
class iSupervisorLookup {
public:
    virtual ~iSupervisorLookup() = default;
    // The supervisor filed under the connection index, or null.
    virtual nQVVNT100::tObject* lookUpSupervisor(uint32_t index, nQVTRAW100::tStatus2& status) = 0;
};

// The framework object a supervisor is initialised for.
class iSupervisorOwner {
public:
    virtual ~iSupervisorOwner() = default;
    virtual void prepareStreamRequest(nQVTRAW100::tStatus2& status) = 0;
    // The stream sink for the supervisor, or null.
    virtual nQVVNT100::tObject* requestStreamSink(nQVTRAW100::tStatus2& status) = 0;
    // The owner as the key of its reservations.
    virtual nQVVNT100::tObject* ownerObject() = 0;
};

// The argument of the overflow query (control action 256).
class iOverflowReport {
public:
    virtual ~iOverflowReport() = default;
    virtual void reportOverflow(bool overflowed, nQVTRAW100::tStatus2& status) = 0;
};

class iPrimitiveSupervisor : public virtual nQVVNT100::tObject {
public:
    virtual void initialize(iPrimitiveSettings* settings, iSupervisorOwner* owner, nQVTRAW100::tStatus2& status) = 0;
    virtual void setSettings(iPrimitiveSettings* settings, nQVTRAW100::tStatus2& status) = 0;
    virtual void connect(iSupervisorLookup* lookup, nQVTRAW100::tStatus2& status) = 0;
    virtual void reserve(nQVTRAW100::tStatus2& status) = 0;
    virtual void commit(nQVTRAW100::tStatus2& status) = 0;
    virtual void uncommit(nQVTRAW100::tStatus2& status) = 0;
    virtual void unreserve(nQVTRAW100::tStatus2& status) = 0;
    virtual void disconnect(nQVTRAW100::tStatus2& status) = 0;
    virtual void control(uint32_t action, iOverflowReport* argument, nQVTRAW100::tStatus2& status) = 0;
    virtual void abort(nQVTRAW100::tStatus2& status) = 0;
    virtual void reset(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVPLM100
