#include "qvrufr/vor3/tKivDriver.h"

#include "qvnubr/exitList.h"
#include "qvnubr/tClassRegistration.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include <new>

namespace nQVMERLR100 {

namespace {

constexpr const char* kSource = "qvrufr/vor3/tKivDriver";
constexpr struct {
    nQVTRAW100::tReportSite noVariant{kSource, 106};
    nQVTRAW100::tReportSite foreignVariant{kSource, 113};
    nQVTRAW100::tReportSite noDigitalCapabilities{kSource, 119};
} kSites;

nQVNUBR100::tClassRegistration gKivDriverClass;

alignas(tKivDriver::tDelegatorList) unsigned char gDelegatorListStorage[sizeof(tKivDriver::tDelegatorList)];

void destroyDelegatorList(void*) { tKivDriver::sharedEmptyDelegators().~tVector(); }

} // namespace

void tKivDriver::initializeUnit()
{
    // An empty list holds no memory: when its undo cannot be queued it simply
    // stays, usable, until the next load builds it again.
    new (gDelegatorListStorage) tDelegatorList();
    nQVNUBR100::registerExitHandler(&destroyDelegatorList, nullptr, &nQVNUBR100::gModuleExitList);
    gKivDriverClass.registerClass(kClassName, &nQVNUBR100::createInstance<tKivDriver>, &nQVNUBR100::deleteInstance, &___classID);
}

tKivDriver::tDelegatorList& tKivDriver::sharedEmptyDelegators()
{
    return *std::launder(reinterpret_cast<tDelegatorList*>(gDelegatorListStorage));
}

tKivDriver::~tKivDriver()
{
    if (suspended_ != 0) {
        resumeHook(nullptr);
    } else {
        unregisterResources(nullptr);
        stop(nullptr);
    }
}

// Own identity, then the driver interface's, then the root's.
void* tKivDriver::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    if (&id == &___classID) return this;
    void* driverPart = staticIdentityCast(id);
    return driverPart != nullptr ? driverPart : ___OBRLIXCast(id);
}

const void* tKivDriver::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    if (&id == &___classID) return this;
    const void* driverPart = staticIdentityCast(id);
    return driverPart != nullptr ? driverPart : ___OBRLIXCast(id);
}

nQVVNT100::tClass* tKivDriver::getClass(int32_t& status)
{
    nQVVNT100::tClass*& slot = getTObjectClass(status);
    if (slot == nullptr && status >= 0) slot = gKivDriverClass.get();
    return slot;
}

void tKivDriver::initialize(const nQVVNT100::tGUID& objectGUID, int32_t deviceNumber, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tMerlowDriver::initialize(objectGUID, deviceNumber, status);

    // Merged, so that an earlier report (no node, no row) stays.
    const tVariantDescriptor* variant = descriptor_ != nullptr ? descriptor_->variantDescriptor : nullptr;
    if (variant == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noVariant);
    } else if (variant->variantCode != kVariantPCIe8823 && variant->variantCode != kVariantPXIe8823) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.foreignVariant);
    } else if (descriptor_->digitalCapabilities == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noDigitalCapabilities);
    }
}

} // namespace nQVMERLR100
