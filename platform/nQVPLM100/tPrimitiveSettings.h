#pragma once
// The framework's base part of every primitive settings object: a revision
// number the framework keeps with the settings, written and read with them.
// Derived settings classes reach it, and the broker's root object, virtually.

#include "nQVPLM100/iPrimitiveSettings.h"
#include "nQVVNT100/iCloneableExternalizable.h"
#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"
#include "nQVVNT100/tObject.h"

#include <cstdint>

namespace nQVPLM100 {

class tPrimitiveSettings : public virtual iPrimitiveSettings, public virtual nQVVNT100::iCloneableExternalizable {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVPLM100::tPrimitiveSettings"};

    tPrimitiveSettings() = default;
    tPrimitiveSettings(const tPrimitiveSettings& other) : revision_(other.revision_) {}
    tPrimitiveSettings& operator=(const tPrimitiveSettings& other)
    {
        revision_ = other.revision_;
        return *this;
    }
    ~tPrimitiveSettings() override = default;

    // The base part's answer to a class-identity cast: its own identity, then
    // the root object's.
    static void* staticIdentityCast(tPrimitiveSettings* self, const nQVVNT100::tClassID& id)
    {
        if (&id == &___classID) return self;
        return nQVVNT100::tObject::___OBRLIXCast(self->___VNTGetTObject(), id);
    }
    static const void* staticIdentityCast(const tPrimitiveSettings* self, const nQVVNT100::tClassID& id)
    {
        if (&id == &___classID) return self;
        return nQVVNT100::tObject::___OBRLIXCast(const_cast<tPrimitiveSettings*>(self)->___VNTGetTObject(), id);
    }

    void writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const
    {
        if (status != nullptr && *status < 0) return;
        output.writeU32(revision_, status);
    }
    void readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status)
    {
        if (status != nullptr && *status < 0) return;
        int32_t local = 0;
        const uint32_t revision = input.readU32(&local);
        if (local < 0) {
            if (status != nullptr && *status >= 0) *status = local;
            return;
        }
        revision_ = revision;
    }

    uint32_t getRevision() const { return revision_; }
    void setRevision(uint32_t revision) { revision_ = revision; }

private:
    uint32_t revision_ = 0;
};

} // namespace nQVPLM100
