#pragma once
// The status library's data for the intrinsic-type reportables: the class
// identity and class object of each of the three instances, and what a
// reportable without values asks its translator to translate.

#include "nQVTRAW100/tTranslationArgument.h"
#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tClassIdentity.h"

#include <cstdint>

namespace nQVTRAW100 {

class tIntrinsicTypeReportableShared {
public:
    static const nQVVNT100::tClassIdentity uintClassID;
    static const nQVVNT100::tClassIdentity ulongClassID;
    static const nQVVNT100::tClassIdentity stringClassID;
    static nQVVNT100::tClass uintClass;
    static nQVVNT100::tClass ulongClass;
    static nQVVNT100::tClass stringClass;
    // The identity under which a translated argument is an iTranslation.
    static const nQVVNT100::tClassIdentity translationClassID;

    static void prepareTranslation(tTranslationArgument& argument, int32_t code);
};

} // namespace nQVTRAW100
