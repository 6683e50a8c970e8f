#pragma once
// A typed value that a status description carries under a key, and that
// turns itself into report text through a translator.

#include "nQVVNT100/iCloneableExternalizable.h"
#include "nQVVNT100/tObject.h"
#include "qvmirl/quarks/containers/tBasicString.h"

#include <cstdint>

namespace nQVTRAW100 {

class iReportableTranslator;
class tStatus2;

class iVariantReportable : public virtual nQVVNT100::iCloneableExternalizable, public virtual nQVVNT100::tObject {
public:
    static const nQVVNT100::tClassIdentity classIdentity;

    // The cast helper of every reportable: answers iVariantReportable's and
    // tObject's identities, null for any other.
    static void* staticIdentityCast(iVariantReportable* object, const nQVVNT100::tClassIdentity& identity);
    static const void* staticIdentityCast(const iVariantReportable* object,
                                          const nQVVNT100::tClassIdentity& identity);

    // A new copy owned by the caller, or null with the status set.
    virtual nQVVNT100::iCloneable* clone(int32_t& status) const = 0;
    virtual void generateReport(iReportableTranslator& translator, nQVMIRLS100::tWideString& output,
                                tStatus2& status) const = 0;
    virtual bool isEquivalent(iVariantReportable& other, tStatus2& status) = 0;
};

} // namespace nQVTRAW100
