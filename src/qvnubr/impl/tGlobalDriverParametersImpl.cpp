/*
 * Keeps a cache of named parameters behind a recursive lock built from a platform mutex, an owner
 * thread handle and a depth count. set and get each enter the lock, change the map through store,
 * and leave. get asks the provider when the name is missing or a refresh is asked. A mutex that
 * could not be created is kept in constructionStatus_, and enter turns it into an error on every
 * later call.
 */
#include "qvnubr/impl/tGlobalDriverParametersImpl.h"
#include "qvtraw/statusCodes.h"

#include "nQVRSK/nQVRSK.h"

namespace nQVNUBR100 {

namespace {
constexpr const char* kSource = "qvnubr/impl/tGlobalDriverParametersImpl";
constexpr struct {
    nQVTRAW100::tReportSite mutexNotCreated{kSource, 12};
    // A call into a table whose lock could not be created.
    nQVTRAW100::tReportSite setWithoutLock{kSource, 58};
    nQVTRAW100::tReportSite getWithoutLock{kSource, 66};
} kSites;
} // namespace

tGlobalDriverParametersImpl::tGlobalDriverParametersImpl(iGlobalDriverParametersDataProvider* provider)
    : constructionStatus_(nQVMIRLS100::makeShortStatus()), provider_(provider)
{
    mutex_ = nQVRSK150_createMutex();
    if (mutex_ == nullptr) nQVMIRLS100::reportAt(constructionStatus_, nQVTRAW100::kPlatformFailure, kSites.mutexNotCreated);
}

tGlobalDriverParametersImpl::~tGlobalDriverParametersImpl()
{
    // The table is released first, then the mutex, and the mutex only when it was created.
    parameters_.release();
    if (mutex_ != nullptr) nQVRSK150_destroyMutex(mutex_);
    mutex_ = nullptr;
}

bool tGlobalDriverParametersImpl::enter(nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& site)
{
    // A caller whose status is already fatal is turned away by the next test too, without taking
    // the lock.
    if (constructionStatus_.code != 0) {
        // The only code construction leaves is -52000, which fits 32 bits.
        nQVTRAW100::reportAt(status, static_cast<int32_t>(constructionStatus_.code), site);
    }
    if (status.isFatal()) return false;
    void* const self = nQVRSK100_getThreadHandle();
    // The owner test makes the lock recursive: a thread that already holds it only deepens depth_.
    // So a provider called from get can call set on the same thread without blocking itself.
    if (owner_.load(std::memory_order_relaxed) != self) {
        nQVRSK150_acquireMutex(mutex_);
        owner_.store(self, std::memory_order_relaxed);
    }
    // For example, get enters (depth 1) and its provider calls set (depth 2). set's leave drops
    // depth_ to 1 and keeps the mutex; get's leave drops it to 0 and releases.
    ++depth_;
    return true;
}

void tGlobalDriverParametersImpl::leave()
{
    if (--depth_ == 0) {
        // The owner is cleared while the mutex is still held, before another thread can take it.
        owner_.store(nullptr, std::memory_order_relaxed);
        nQVRSK150_releaseMutex(mutex_);
    }
}

void tGlobalDriverParametersImpl::store(const wchar_t* name, uint32_t value, nQVTRAW100::tStatus2& status)
{
    parameters_.insertOrAssign(name, value);
    if (parameters_.failed()) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
}

void tGlobalDriverParametersImpl::set(const wchar_t* name, uint32_t value, nQVTRAW100::tStatus2& status)
{
    if (!enter(status, kSites.setWithoutLock)) return;
    store(name, value, status);
    leave();
}

void tGlobalDriverParametersImpl::get(const wchar_t* name, uint32_t defaultValue, uint32_t& value,
                                      nQVTRAW100::tStatus2& status, bool refresh, void* extra)
{
    if (!enter(status, kSites.getWithoutLock)) return;
    const uint32_t* cached = parameters_.find(name);
    // A refresh asks the provider even for a cached name. A provider with no answer gives the
    // default. A fatal status leaves the cache untouched.
    if (cached == nullptr || refresh) {
        if (!provider_->provideParameter(extra, name, value, status)) value = defaultValue;
        if (!status.isFatal()) store(name, value, status);
    } else {
        value = *cached;
    }
    leave();
}

} // namespace nQVNUBR100
