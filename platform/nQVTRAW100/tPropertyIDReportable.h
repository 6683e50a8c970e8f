/*
 * Holds a property id and a scope as two plain values. It gets its casting, cloning and
 * equivalence from tLibraryReportable, which calls its classIdentity, libraryClass, copy and
 * sameValue.
 */
#pragma once
// A property id, with the further values its users pass along, as a reportable.

#include "nQVTRAW100/tLibraryReportable.h"

namespace nQVTRAW100 {

class tPropertyIDReportable : public tLibraryReportable<tPropertyIDReportable> {
public:
    static const nQVVNT100::tClassIdentity classIdentity;
    static nQVVNT100::tClass libraryClass;

    // A default-built reportable has id 0 and scope 0.
    tPropertyIDReportable() = default;
    // Takes a status, unlike the getters, so building can report a code.
    tPropertyIDReportable(uint32_t propertyId, uint32_t propertyScope, tStatus2& status);

    uint32_t getPropertyId() const { return propertyId_; }
    uint32_t getPropertyScope() const { return propertyScope_; }

    tPropertyIDReportable* copy(int32_t& status) const;
    bool sameValue(const tPropertyIDReportable& other) const;
    void generateReport(iReportableTranslator& translator, nQVMIRLS100::tWideString& output,
                        tStatus2& status) const override;

private:
    uint32_t propertyId_ = 0;
    uint32_t propertyScope_ = 0;
};

} // namespace nQVTRAW100
