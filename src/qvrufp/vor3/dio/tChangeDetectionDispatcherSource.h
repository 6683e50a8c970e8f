#pragma once
// Source 0 of a controller's digital-input interrupt dispatcher as the
// change-detection primitive uses it.

#include "qvrufp/vor3/dio/iChangeDetectionInterruptSource.h"
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"

namespace nQVMERLP100 {

class tChangeDetectionDispatcherSource final : public iChangeDetectionInterruptSource {
public:
    static constexpr uint32_t kChangeDetectionSource = 0;

    explicit tChangeDetectionDispatcherSource(nQVVOR3100::tVOR3DIInterruptDispatcher* dispatcher)
        : slot_(dispatcher != nullptr ? dispatcher->source(kChangeDetectionSource) : nullptr)
    {
    }

    // Each exchange returns only when no dispatch can still call the handler it took out.
    void exchangeHandlers(nQVVOR3100::iPrimaryInterruptHandler* primary,
                          nQVVOR3100::iSecondaryInterruptHandler* secondary) override
    {
        if (slot_ == nullptr) return;
        slot_->setPrimaryHandler(primary);
        slot_->setSecondaryHandler(secondary);
    }
    void enable(bool on, nQVTRAW100::tStatus2* status) override
    {
        if (slot_ != nullptr) slot_->getController()->enable(on, status);
    }
    void acknowledge(nQVTRAW100::tStatus2& status) override
    {
        if (slot_ != nullptr) slot_->getController()->acknowledge(status);
    }

private:
    nQVVOR3100::tVOR3DIInterruptDispatcher::tData* slot_;
};

} // namespace nQVMERLP100
