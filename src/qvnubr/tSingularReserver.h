#pragma once
// Reserves one primitive from the framework's resource manager: the manager
// finds the pool by two keys and grants it; the reserver keeps the primitive
// the pool holds until it releases the pool again.

#include "nQVPLM100/iIdentifier.h"
#include "nQVPLM100/iResourceManager.h"
#include "nQVVNT100/tObject.h"
#include "qvnubr/iReserver.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvtraw/tStatus2.h"

namespace nQVNUBR100 {

namespace singularReserverSites {
constexpr const char* kSource = "qvnubr/tSingularReserver";
constexpr nQVTRAW100::tReportSite kNotReserved{kSource, 94};
} // namespace singularReserverSites

template <typename tPrimitive, typename tPool>
class tSingularReserver : public iReserver {
public:
    static constexpr int32_t kNothingReserved = -1;

    tSingularReserver() = default;
    tSingularReserver(const tSingularReserver&) = delete;
    tSingularReserver& operator=(const tSingularReserver&) = delete;

    void setFirstKey(const nQVPLM100::iIdentifier* key) { firstKey_ = key; }
    void setSecondKey(nQVVNT100::tObject* key) { secondKey_ = key; }
    tPrimitive* getPrimitive() const { return primitive_; }

    void reserveResource(nQVTRAW100::tStatus2& status) override
    {
        if (status.isFatal()) return;
        nQVPLM100::iResourceManager* manager = nQVPLM100::getResourceManager(status);
        nQVPLM100::iLeafResourcePool* pool = nullptr;
        if (manager != nullptr && status.isNotFatal()) pool = manager->reserve(secondKey_, firstKey_, status);
        if (pool != nullptr && status.isNotFatal()) {
            auto* typed = static_cast<tPool*>(pool->___OBRLIXDynamicCast(tPool::___classID));
            if (typed == nullptr) {
                nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kBrokerCastFailed);
            } else {
                primitive_ = typed->primitive;
                if (primitive_ != nullptr && status.isNotFatal()) return;
            }
        }
        // A manager or pool that is simply missing is a failure too: the
        // caller would otherwise go on with nothing reserved.
        nQVTRAW100::reportAt(status, kNothingReserved, singularReserverSites::kNotReserved);
        primitive_ = nullptr;
        if (manager != nullptr && pool != nullptr) {
            nQVTRAW100::tStatus2 scratch;
            manager->release(secondKey_, firstKey_, scratch);
        }
    }

    void releaseResource(nQVTRAW100::tStatus2& status) override
    {
        if (status.isFatal()) return;
        if (primitive_ != nullptr) {
            nQVTRAW100::tStatus2 scratch;
            nQVPLM100::iResourceManager* manager = nQVPLM100::getResourceManager(scratch);
            if (scratch.code != 0) status.assign(scratch);
            if (manager != nullptr && scratch.isNotFatal()) {
                scratch.clear();
                manager->release(secondKey_, firstKey_, scratch);
                status.assign(scratch);
            }
        }
        primitive_ = nullptr;
    }

private:
    const nQVPLM100::iIdentifier* firstKey_ = nullptr;
    nQVVNT100::tObject* secondKey_ = nullptr;
    tPrimitive* primitive_ = nullptr;
};

} // namespace nQVNUBR100
