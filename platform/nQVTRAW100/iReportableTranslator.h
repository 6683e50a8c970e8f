#pragma once
// Turns reportables into the wide text of a report. Every text it returns is
// the caller's to append.

#include "nQVTRAW100/tTranslationArgument.h"
#include "nQVVNT100/tObject.h"
#include "qvmirl/quarks/containers/tBasicString.h"

#include <cstdint>

namespace nQVTRAW100 {

class tStatus2;

class iReportableTranslator {
public:
    virtual ~iReportableTranslator() = default;
    virtual nQVMIRLS100::tWideString headerText(tStatus2& status) = 0;
    virtual void beginValues(nQVMIRLS100::tWideString& output, tStatus2& status) = 0;
    virtual nQVMIRLS100::tWideString valueText(uint32_t value, tStatus2& status) = 0;
    virtual nQVMIRLS100::tWideString valueText(uint64_t value, tStatus2& status) = 0;
    virtual nQVMIRLS100::tWideString valueText(const nQVMIRLS100::tWideString& value, tStatus2& status) = 0;
    virtual nQVMIRLS100::tWideString separatorText(tStatus2& status) = 0;
    // An object the translator keeps; cast to the translation identity it is
    // an iTranslation. Null when there is nothing to say.
    virtual nQVVNT100::tObject* translateArgument(const tTranslationArgument& argument, tStatus2& status) = 0;
};

} // namespace nQVTRAW100
