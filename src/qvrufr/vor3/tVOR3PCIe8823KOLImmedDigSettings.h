#pragma once
// The immediate-digital settings of the function-line group: the framework's
// immediate-digital settings with 4 32-bit fields of this board's own. The
// driver never reads the fields; they travel to and from the framework by
// externalization and cloning. The object broker creates the class by name.

#include "nQVQEN110/tImmedDigSettings.h"
#include "nQVVNT100/iCloneable.h"
#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"
#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tObject.h"

#include <array>
#include <cstdint>

namespace nQVMERLR100 {

class tVOR3PCIe8823KOLImmedDigSettings : public virtual nQVQEN110::tImmedDigSettings {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tVOR3PCIe8823KOLImmedDigSettings"};
    static constexpr const char* kClassName = "nQVMERLR100::tVOR3PCIe8823KOLImmedDigSettings";
    static constexpr uint32_t kFieldCount = 4;
    using tFields = std::array<uint32_t, kFieldCount>;
    static constexpr tFields kDefaults{0, 0xFFFFFFFF, 0xFFFFFFFF, 0};

    // Registers the class with the broker at load (a static initialiser).
    static void initializeUnit();
    static nQVVNT100::tObject* createInstance(int32_t& status);
    static void destroyInstance(nQVVNT100::tObject* object, int32_t& status);

    tVOR3PCIe8823KOLImmedDigSettings() = default;
    tVOR3PCIe8823KOLImmedDigSettings(const tVOR3PCIe8823KOLImmedDigSettings& other);
    tVOR3PCIe8823KOLImmedDigSettings& operator=(const tVOR3PCIe8823KOLImmedDigSettings& other);
    ~tVOR3PCIe8823KOLImmedDigSettings() override = default;

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override;
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override;
    nQVVNT100::tClass* getClass(int32_t& status) override;
    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }

    // A new object of the registered class holding the same settings; null
    // with -89000 when none could be made or cast.
    nQVVNT100::iCloneable* clone(int32_t* status) const;
    // The own fields in order, then the immediate-digital part.
    void readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status);
    void writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const;

    bool operator==(const tVOR3PCIe8823KOLImmedDigSettings& other) const;

    const tFields& fields() const { return fields_; }
    void setField(uint32_t index, uint32_t value)
    {
        if (index < kFieldCount) fields_[index] = value;
    }

private:
    tFields fields_ = kDefaults;
};

} // namespace nQVMERLR100
