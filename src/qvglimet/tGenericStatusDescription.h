#pragma once
// A status description that carries whatever reportables its user attaches:
// the board driver attaches the device identity under key 1 to its refusals.
// Built on the user's stack; failures while it is built stay in its own
// status, and the user's status learns only the code it records.
//
//     tGenericStatusDescription description;
//     {
//         nQVTRAW100::tGUIDReportable identity(deviceGUID, description.getStatus());
//         description.addReportable(kDeviceIdentityKey, identity, description.getStatus());
//     }
//     if (!status.isFatal())
//         nQVTRAW100::tStatus2::recordCode(&status, code, QV_COMPONENT, kSites.refused.source,
//                                          kSites.refused.line, &description);

#include "nQVTRAW100/tStatus2Description.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLR100::nQVGLIMET_1_0 {

// Reportable keys the module attaches.
inline constexpr int32_t kDeviceIdentityKey = 1;
inline constexpr int32_t kPropertyIdKey = 43;
inline constexpr int32_t kConflictingValueKey = 25;

class tGenericStatusDescription : public nQVTRAW100::tStatus2Description {
public:
    tGenericStatusDescription() = default;
    ~tGenericStatusDescription() override = default;

    nQVTRAW100::tStatus2& getStatus() { return status_; }

private:
    nQVTRAW100::tStatus2 status_;
};

} // namespace nQVMERLR100::nQVGLIMET_1_0
