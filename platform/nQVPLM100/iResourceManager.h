#pragma once
// The framework's resource manager: drivers file their resources under
// identifiers; supervisors reserve and release pools through it.

#include "nQVPLM100/iIdentifier.h"
#include "nQVPLM100/iLeafResourcePool.h"
#include "nQVVNT100/tObject.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>
#include <string>

namespace nQVPLM100 {

class iResourceManager {
public:
    // Files the resource (a pool, or another object's broker top) under the
    // identifier's device, name and index; -50004 when that place is taken.
    virtual void registerResource(const iIdentifier* identifier, nQVVNT100::tObject* resource,
                                  nQVTRAW100::tStatus2& status) = 0;
    // Removes every registration of the identifier's device.
    virtual void unregisterAll(const iIdentifier& identifier, nQVTRAW100::tStatus2& status, uint32_t flags) = 0;
    // The pool filed under the requester's identifier, when it grants the
    // reservation; null otherwise. The owner is the framework object on whose
    // behalf the requester asks.
    virtual iLeafResourcePool* reserve(nQVVNT100::tObject* owner, const iIdentifier* requester,
                                       nQVTRAW100::tStatus2& status) = 0;
    virtual void release(nQVVNT100::tObject* owner, const iIdentifier* requester, nQVTRAW100::tStatus2& status) = 0;

protected:
    virtual ~iResourceManager() = default;
};

// Null when the status already holds an error.
iResourceManager* getResourceManager(nQVTRAW100::tStatus2& status);

} // namespace nQVPLM100

namespace nStandIn {
// What the resource manager holds, for tests.
std::size_t registeredResourceCount();
// The resource filed under that device, name and index, or null.
nQVVNT100::tObject* registeredResource(const nQVVNT100::tGUID& deviceGUID, const char* name, uint32_t index);
} // namespace nStandIn
