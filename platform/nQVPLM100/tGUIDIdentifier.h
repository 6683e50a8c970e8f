#pragma once
// An identifier that names only a device: everything filed under it.

#include "nQVPLM100/iIdentifier.h"

namespace nQVPLM100 {

class tGUIDIdentifier final : public iIdentifier {
public:
    explicit tGUIDIdentifier(const nQVVNT100::tGUID& deviceGUID) : deviceGUID_(deviceGUID) {}

    const nQVVNT100::tGUID& getDeviceGUID() const override { return deviceGUID_; }
    const char* getName() const override { return ""; }
    uint32_t getIndex() const override { return 0; }

private:
    nQVVNT100::tGUID deviceGUID_;
};

} // namespace nQVPLM100
