/*
 * Builds a status description for a conflicting attribute. Each addConflictingAttribute call
 * attaches the property id and then the conflicting value as two reportables. Every construction
 * step reports into the object's own status_, so callers check isStatusOK or getStatus afterwards
 * rather than getting failures passed back. clearStatus empties that status and then tells the
 * status library through statusCleared.
 */
#include "qvglimet/tConflictingAttributesStatusDescription.h"

#include "nQVTRAW100/tPropertyIDReportable.h"
#include "qvmirl/quarks/containers/tBasicString.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tIntrinsicTypeReportable.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLR100::nQVGLIMET_1_0 {

namespace {
constexpr const char* kSource = "qvglimet/tConflictingAttributesStatusDescription";
constexpr struct {
    nQVTRAW100::tReportSite valueNotStored{kSource, 28};
} kSites;
} // namespace

void tConflictingAttributesStatusDescription::clearStatus()
{
    status_.clear();
    nQVTRAW100::statusCleared(*this, status_);
}

void tConflictingAttributesStatusDescription::addPropertyId(uint32_t propertyId, uint32_t propertyScope)
{
    nQVTRAW100::tPropertyIDReportable property(propertyId, propertyScope, status_);
    // Each overload calls this before attaching its value, so the id and the value are added in
    // that order.
    addReportable(kPropertyIdKey, property, status_);
}

// An empty reportable is attached even when the value could not be stored,
// so the report still shows which property conflicted.
template <typename T, typename Value>
void tConflictingAttributesStatusDescription::addIntrinsicValue(const Value& value)
{
    nQVTRAW100::tIntrinsicTypeReportable<T> reportable;
    // Once status_ is fatal the append is skipped, so an earlier failure is not reported a second
    // time. T(value) converts the argument; for example, a wchar_t pointer becomes a tWideString.
    if (!status_.isFatal() && !reportable.appendValue(T(value)))
        nQVTRAW100::reportAt(status_, nQVTRAW100::kOutOfMemory, kSites.valueNotStored);
    addReportable(kConflictingValueKey, reportable, status_);
}

void tConflictingAttributesStatusDescription::addConflictingAttribute(
    uint32_t propertyId, const nQVTRAW100::tEnumPropertyReportable::tValue& value, uint32_t propertyScope)
{
    addPropertyId(propertyId, propertyScope);
    // An enum value carries its own property id, which is passed with the value, apart from the id
    // attached above.
    nQVTRAW100::tEnumPropertyReportable reportable(value.propertyId, value.value, status_);
    addReportable(kConflictingValueKey, reportable, status_);
}

void tConflictingAttributesStatusDescription::addConflictingAttribute(uint32_t propertyId, uint32_t value,
                                                                      uint32_t propertyScope)
{
    addPropertyId(propertyId, propertyScope);
    addIntrinsicValue<uint32_t>(value);
}

void tConflictingAttributesStatusDescription::addConflictingAttribute(uint32_t propertyId, uint64_t value,
                                                                      uint32_t propertyScope)
{
    addPropertyId(propertyId, propertyScope);
    addIntrinsicValue<uint64_t>(value);
}

void tConflictingAttributesStatusDescription::addConflictingAttribute(uint32_t propertyId, const wchar_t* value,
                                                                      uint32_t propertyScope)
{
    addPropertyId(propertyId, propertyScope);
    addIntrinsicValue<nQVMIRLS100::tWideString>(value);
}

} // namespace nQVMERLR100::nQVGLIMET_1_0
