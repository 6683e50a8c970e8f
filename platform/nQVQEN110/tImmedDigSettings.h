#pragma once
// The digital resource library's base part of every immediate-digital
// settings object: the lines the settings apply to, kept by the framework and
// written and read with the settings, then the primitive-settings part.

#include "nQVPLM100/tPrimitiveSettings.h"
#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"
#include "nQVVNT100/tObject.h"

#include <cstdint>

namespace nQVQEN110 {

class tImmedDigSettings : public virtual nQVPLM100::tPrimitiveSettings, public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVQEN110::tImmedDigSettings"};

    tImmedDigSettings() = default;
    tImmedDigSettings(const tImmedDigSettings& other)
        : nQVPLM100::tPrimitiveSettings(other), nQVVNT100::tObject(other), lineMask_(other.lineMask_)
    {
    }
    tImmedDigSettings& operator=(const tImmedDigSettings& other)
    {
        if (&other == this) return *this;
        lineMask_ = other.lineMask_;
        nQVPLM100::tPrimitiveSettings::operator=(other);
        return *this;
    }
    ~tImmedDigSettings() override = default;

    // This part's answer to a class-identity cast: its own identity, then the
    // primitive-settings part's.
    static void* staticIdentityCast(tImmedDigSettings* self, const nQVVNT100::tClassID& id)
    {
        if (&id == &___classID) return self;
        return nQVPLM100::tPrimitiveSettings::staticIdentityCast(self, id);
    }
    static const void* staticIdentityCast(const tImmedDigSettings* self, const nQVVNT100::tClassID& id)
    {
        if (&id == &___classID) return self;
        return nQVPLM100::tPrimitiveSettings::staticIdentityCast(self, id);
    }

    void writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const
    {
        if (status != nullptr && *status < 0) return;
        output.writeU32(lineMask_, status);
        nQVPLM100::tPrimitiveSettings::writeTo(output, status);
    }
    void readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status)
    {
        if (status != nullptr && *status < 0) return;
        int32_t local = 0;
        const uint32_t mask = input.readU32(&local);
        if (local < 0) {
            if (status != nullptr && *status >= 0) *status = local;
            return;
        }
        lineMask_ = mask;
        nQVPLM100::tPrimitiveSettings::readFrom(input, status);
    }

    bool sameImmedDigPart(const tImmedDigSettings& other) const
    {
        return lineMask_ == other.lineMask_ && getRevision() == other.getRevision();
    }

    uint32_t getLineMask() const { return lineMask_; }
    void setLineMask(uint32_t mask) { lineMask_ = mask; }

private:
    uint32_t lineMask_ = 0;
};

} // namespace nQVQEN110
