#pragma once
// A device identity as a reportable. The library keeps the identity in
// storage of its own, so building one can fail: the status then holds the
// allocator's code and the reportable carries no identity.

#include "nQVTRAW100/tLibraryReportable.h"
#include "nQVVNT100/tGUID.h"

namespace nQVTRAW100 {

class tGUIDReportable : public tLibraryReportable<tGUIDReportable> {
public:
    static const nQVVNT100::tClassIdentity classIdentity;
    static nQVVNT100::tClass libraryClass;

    tGUIDReportable() = default;
    tGUIDReportable(const nQVVNT100::tGUID& guid, tStatus2& status);
    tGUIDReportable(const tGUIDReportable&) = delete;
    tGUIDReportable& operator=(const tGUIDReportable&) = delete;
    ~tGUIDReportable() override;

    // Null when building failed.
    const nQVVNT100::tGUID* getGUID() const { return guid_; }

    tGUIDReportable* copy(int32_t& status) const;
    bool sameValue(const tGUIDReportable& other) const;
    void generateReport(iReportableTranslator& translator, nQVMIRLS100::tWideString& output,
                        tStatus2& status) const override;

private:
    nQVVNT100::tGUID* guid_ = nullptr;
};

} // namespace nQVTRAW100
