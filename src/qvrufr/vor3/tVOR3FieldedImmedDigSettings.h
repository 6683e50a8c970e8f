#pragma once
// The framework's immediate-digital settings with kCount 32-bit fields of this
// board's own. The driver never reads the fields; they travel to and from the
// framework by externalization and cloning. tDerived names the class, its
// identity and the fields' defaults.

#include "nQVQEN110/tImmedDigSettings.h"
#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"
#include "qvrufr/settings/tRegisteredSettings.h"
#include "qvrufr/vor3/immedDigSettingsFields.h"
#include "qvtraw/tStatus2.h"

#include <array>
#include <cstdint>

namespace nQVMERLR100 {

template <class tDerived, uint32_t kCount>
class tVOR3FieldedImmedDigSettings : public tRegisteredSettings<tDerived, nQVQEN110::tImmedDigSettings> {
public:
    static constexpr uint32_t kFieldCount = kCount;
    using tFields = std::array<uint32_t, kFieldCount>;

    // The own fields in order, then the immediate-digital part.
    void readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status)
    {
        if (status != nullptr && *status < 0) return;
        int32_t local = 0;
        readSettingsFields(input, fields_, local);
        nQVQEN110::tImmedDigSettings::readFrom(input, &local);
        nQVTRAW100::mergeIntegerStatus(status, local);
    }
    void writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const
    {
        if (status != nullptr && *status < 0) return;
        int32_t local = 0;
        writeSettingsFields(output, fields_, local);
        nQVQEN110::tImmedDigSettings::writeTo(output, &local);
        nQVTRAW100::mergeIntegerStatus(status, local);
    }

    bool operator==(const tVOR3FieldedImmedDigSettings& other) const
    {
        return fields_ == other.fields_ && this->sameImmedDigPart(other);
    }

    const tFields& fields() const { return fields_; }
    void setField(uint32_t index, uint32_t value)
    {
        if (index < kFieldCount) fields_[index] = value;
    }

protected:
    explicit tVOR3FieldedImmedDigSettings(const tFields& defaults) : fields_(defaults) {}

private:
    tFields fields_;
};

} // namespace nQVMERLR100
