#pragma once
// A status description that names a property and the value that conflicts:
// the property id under key 43, the value under key 25. Failures while it is
// built stay in its own status.

#include "nQVTRAW100/tEnumPropertyReportable.h"
#include "nQVTRAW100/tStatus2Description.h"
#include "qvglimet/tGenericStatusDescription.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLR100::nQVGLIMET_1_0 {

class tConflictingAttributesStatusDescription : public nQVTRAW100::tStatus2Description {
public:
    tConflictingAttributesStatusDescription() = default;
    ~tConflictingAttributesStatusDescription() override = default;

    bool isStatusOK() const { return !status_.isFatal(); }
    nQVTRAW100::tStatus2& getStatus() { return status_; }
    // Clears the own status and tells the status library.
    void clearStatus();

    // propertyScope goes unchanged to the property id's reportable.
    void addConflictingAttribute(uint32_t propertyId, const nQVTRAW100::tEnumPropertyReportable::tValue& value,
                                 uint32_t propertyScope);
    void addConflictingAttribute(uint32_t propertyId, uint32_t value, uint32_t propertyScope);
    void addConflictingAttribute(uint32_t propertyId, uint64_t value, uint32_t propertyScope);
    void addConflictingAttribute(uint32_t propertyId, const wchar_t* value, uint32_t propertyScope);

private:
    void addPropertyId(uint32_t propertyId, uint32_t propertyScope);
    template <typename T, typename Value>
    void addIntrinsicValue(const Value& value);

    nQVTRAW100::tStatus2 status_;
};

} // namespace nQVMERLR100::nQVGLIMET_1_0
