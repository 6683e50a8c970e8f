#pragma once
// What a reportable without values asks its translator to translate, and the
// translated text the translator answers with.

#include "nQVVNT100/tObject.h"
#include "qvmirl/quarks/containers/tBasicString.h"

#include <cstdint>

namespace nQVTRAW100 {

class tStatus2;

struct tTranslationArgument {
    uint32_t kind = 0;
    int32_t code = 0;
};

class iTranslation : public virtual nQVVNT100::tObject {
public:
    virtual nQVMIRLS100::tWideString text(tStatus2& status) = 0;
};

} // namespace nQVTRAW100
