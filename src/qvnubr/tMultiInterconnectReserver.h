#pragma once
// Reserves bus endpoints from the interconnect manager, one reservation per
// endpoint of a 256-bit set, for a name, an endpoint object and an intent.

#include "nQVJSP100/interconnect.h"
#include "qvmirl/quarks/containers/tBasicString.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvnubr/iReserver.h"

#include <cstdint>

namespace nQVNUBR100 {

class tMultiInterconnectReserver : public iReserver {
public:
    tMultiInterconnectReserver() = default;
    tMultiInterconnectReserver(const tMultiInterconnectReserver&) = delete;
    tMultiInterconnectReserver& operator=(const tMultiInterconnectReserver&) = delete;
    ~tMultiInterconnectReserver() override;

    void setName(const char* name, nQVTRAW100::tStatus2& status);
    void setEndpointSet(uint64_t word0, uint64_t word1, uint64_t word2, uint64_t word3, nQVTRAW100::tStatus2& status);
    // Keep a copy of the given object; the caller keeps its own.
    void setEndpoint(nQVVNT100::tObject* endpoint, nQVTRAW100::tStatus2& status);
    void setIntent(nQVVNT100::tObject* intent, nQVTRAW100::tStatus2& status);
    // -50352 when the name or the reservation list ever failed to grow.
    void checkStorage(nQVTRAW100::tStatus2& status) const;

    void reserveResource(nQVTRAW100::tStatus2& status) override;
    void releaseResource(nQVTRAW100::tStatus2& status) override;

    nQVJSP100::iInterconnectBusEndpoint* getEndpoint() const { return endpoint_; }
    nQVJSP100::iIntent* getIntent() const { return intent_; }
    std::size_t reservationCount() const { return reservations_.size(); }

private:
    nQVMIRLS100::tString name_;
    nQVJSP100::iInterconnectBusEndpoint* endpoint_ = nullptr;
    nQVJSP100::iIntent* intent_ = nullptr;
    uint64_t endpointSet_[4] = {0, 0, 0, 0};
    nQVMIRLS100::tVector<nQVJSP_1_4::iReservation*> reservations_;
};

} // namespace nQVNUBR100
