#pragma once
// What the resource manager files a resource under: the device's GUID, a
// resource name and an index.

#include "nQVVNT100/tGUID.h"

#include <cstdint>

namespace nQVPLM100 {

class iIdentifier {
public:
    virtual ~iIdentifier() = default;
    virtual const nQVVNT100::tGUID& getDeviceGUID() const = 0;
    // Empty for an identifier that names only a device.
    virtual const char* getName() const = 0;
    virtual uint32_t getIndex() const = 0;
};

} // namespace nQVPLM100
