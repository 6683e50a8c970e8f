#pragma once
// The EEPROM's settings object: an identifier and one 32-bit value that the
// framework carries, copies and writes out with the primitive settings. The
// object broker creates it by its class name (tRegisteredSettings).

#include "nQVPLM100/tGeneralIdentifier.h"
#include "nQVPLM100/tPrimitiveSettings.h"
#include "nQVVNT100/iExternalizable.h"
#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"
#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tObject.h"
#include "qvrufr/settings/tRegisteredSettings.h"

#include <cstdint>

namespace nQVMERLR100 {

class tEEPROMSettings : public virtual nQVVNT100::iExternalizable,
                        public tRegisteredSettings<tEEPROMSettings, nQVPLM100::tPrimitiveSettings>,
                        public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tEEPROMSettings"};
    static constexpr const char* kClassName = "nQVMERLR100::tEEPROMSettings";

    tEEPROMSettings() = default;
    tEEPROMSettings(const tEEPROMSettings& other);
    tEEPROMSettings& operator=(const tEEPROMSettings& other);
    ~tEEPROMSettings() override = default;

    // Identifier, value, then the base part.
    void writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const;
    void readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status);

    bool operator==(const tEEPROMSettings& other) const;
    bool operator!=(const tEEPROMSettings& other) const { return !(*this == other); }

    nQVPLM100::tGeneralIdentifier& getIdentifier() { return identifier_; }
    const nQVPLM100::tGeneralIdentifier& getIdentifier() const { return identifier_; }
    int32_t getValue() const { return eepromSettingsValue_; }
    void setValue(int32_t value) { eepromSettingsValue_ = value; }

private:
    nQVPLM100::tGeneralIdentifier identifier_;
    int32_t eepromSettingsValue_ = -1;
};

} // namespace nQVMERLR100
