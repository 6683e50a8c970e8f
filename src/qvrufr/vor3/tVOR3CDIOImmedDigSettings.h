#pragma once
// The immediate-digital settings of the port-line groups: 6 fields of this
// board's own (tVOR3FieldedImmedDigSettings). The object broker creates the
// class by name.

#include "qvrufr/vor3/tVOR3FieldedImmedDigSettings.h"

namespace nQVMERLR100 {

class tVOR3CDIOImmedDigSettings : public tVOR3FieldedImmedDigSettings<tVOR3CDIOImmedDigSettings, 6> {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tVOR3CDIOImmedDigSettings"};
    static constexpr const char* kClassName = "nQVMERLR100::tVOR3CDIOImmedDigSettings";
    static constexpr tFields kDefaults{0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0};

    tVOR3CDIOImmedDigSettings() : tVOR3FieldedImmedDigSettings(kDefaults) {}
};

} // namespace nQVMERLR100
