#pragma once
// The EEPROM's settings object: an identifier and one 32-bit value that the
// framework carries, copies and writes out with the primitive settings. The
// object broker creates it by its class name.

#include "nQVPLM100/tGeneralIdentifier.h"
#include "nQVPLM100/tPrimitiveSettings.h"
#include "nQVVNT100/iExternalizable.h"
#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"
#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tObject.h"

#include <cstdint>

namespace nQVMERLR100 {

class tEEPROMSettings : public virtual nQVVNT100::iExternalizable,
                        public virtual nQVPLM100::tPrimitiveSettings,
                        public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tEEPROMSettings"};
    static constexpr const char* kClassName = "nQVMERLR100::tEEPROMSettings";
    // A clone that could not be created or cast.
    static constexpr int32_t kCloneFailed = -89000;

    // Registers the class with the broker at load (a static initialiser).
    static void initializeUnit();
    static nQVVNT100::tObject* createInstance(int32_t& status);
    static void destroyInstance(nQVVNT100::tObject* object, int32_t& status);

    tEEPROMSettings() = default;
    tEEPROMSettings(const tEEPROMSettings& other);
    tEEPROMSettings& operator=(const tEEPROMSettings& other);
    ~tEEPROMSettings() override = default;

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override;
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override;
    nQVVNT100::tClass* getClass(int32_t& status) override;
    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }

    // Identifier, value, then the base part.
    void writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const;
    void readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status);
    // A new object of the registered class holding the same settings; null
    // with -89000 when none could be made.
    nQVVNT100::iCloneable* clone(int32_t* status) const;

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
