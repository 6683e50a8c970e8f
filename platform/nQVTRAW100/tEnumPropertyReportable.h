#pragma once
// A value of an enumerated property as a reportable.

#include "nQVTRAW100/tLibraryReportable.h"

namespace nQVTRAW100 {

class tEnumPropertyReportable : public tLibraryReportable<tEnumPropertyReportable> {
public:
    static const nQVVNT100::tClassIdentity classIdentity;
    static nQVVNT100::tClass libraryClass;

    // An enumeration value: the property it belongs to and the value.
    struct tValue {
        uint32_t propertyId;
        uint32_t value;
    };

    tEnumPropertyReportable() = default;
    tEnumPropertyReportable(uint32_t propertyId, uint32_t value, tStatus2& status);

    tValue getValue() const { return value_; }

    tEnumPropertyReportable* copy(int32_t& status) const;
    bool sameValue(const tEnumPropertyReportable& other) const;
    void generateReport(iReportableTranslator& translator, nQVMIRLS100::tWideString& output,
                        tStatus2& status) const override;

private:
    tValue value_{};
};

} // namespace nQVTRAW100
