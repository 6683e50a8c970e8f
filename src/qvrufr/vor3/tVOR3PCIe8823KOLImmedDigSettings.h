#pragma once
// The immediate-digital settings of the function-line group: 4 fields of this
// board's own (tVOR3FieldedImmedDigSettings). The object broker creates the
// class by name.

#include "qvrufr/vor3/tVOR3FieldedImmedDigSettings.h"

namespace nQVMERLR100 {

class tVOR3PCIe8823KOLImmedDigSettings : public tVOR3FieldedImmedDigSettings<tVOR3PCIe8823KOLImmedDigSettings, 4> {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tVOR3PCIe8823KOLImmedDigSettings"};
    static constexpr const char* kClassName = "nQVMERLR100::tVOR3PCIe8823KOLImmedDigSettings";
    static constexpr tFields kDefaults{0, 0xFFFFFFFF, 0xFFFFFFFF, 0};

    tVOR3PCIe8823KOLImmedDigSettings() : tVOR3FieldedImmedDigSettings(kDefaults) {}
};

} // namespace nQVMERLR100
