#include "qvnubr/impl/tGlobalDriverParametersImpl.h"
#include "qvtraw/statusCodes.h"

#include "nQVRSK/nQVRSK.h"

namespace nQVNUBR100 {

tGlobalDriverParametersImpl::tGlobalDriverParametersImpl(iGlobalDriverParametersDataProvider* provider)
    : constructionStatus_(nQVMIRLS100::makeShortStatus()), provider_(provider)
{
    mutex_ = nQVRSK150_createMutex();
    if (mutex_ == nullptr) QV_SET_PLATFORM_CODE(constructionStatus_, nQVTRAW100::kPlatformFailure);
}

tGlobalDriverParametersImpl::~tGlobalDriverParametersImpl()
{
    parameters_.release();
    if (mutex_ != nullptr) nQVRSK150_destroyMutex(mutex_);
    mutex_ = nullptr;
}

bool tGlobalDriverParametersImpl::enter(nQVTRAW100::tStatus2& status, uint32_t line)
{
    if (constructionStatus_.code != 0) {
        // The only code construction leaves is -52000, which fits 32 bits.
        const auto code = static_cast<int32_t>(constructionStatus_.code);
        if (nQVTRAW100::tStatus2::mergeChooses(status.code, code))
            nQVTRAW100::tStatus2::recordCode(&status, code, QV_COMPONENT, __FILE__, line, nullptr);
        if (status.code < 0) return false;
    } else if (status.code < 0) {
        return false;
    }
    void* const self = nQVRSK100_getThreadHandle();
    if (owner_.load(std::memory_order_relaxed) != self) {
        nQVRSK150_acquireMutex(mutex_);
        owner_.store(self, std::memory_order_relaxed);
    }
    ++depth_;
    return true;
}

void tGlobalDriverParametersImpl::leave()
{
    if (--depth_ == 0) {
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
    if (!enter(status, __LINE__)) return;
    store(name, value, status);
    leave();
}

void tGlobalDriverParametersImpl::get(const wchar_t* name, uint32_t defaultValue, uint32_t& value,
                                      nQVTRAW100::tStatus2& status, bool refresh, void* extra)
{
    if (!enter(status, __LINE__)) return;
    const uint32_t* cached = parameters_.find(name);
    if (cached == nullptr || refresh) {
        if (!provider_->provideParameter(extra, name, value, status)) value = defaultValue;
        if (status.code >= 0) store(name, value, status);
    } else {
        value = *cached;
    }
    leave();
}

} // namespace nQVNUBR100
