#pragma once
// Reserves on construction; releases on destruction when the final status
// holds an error or the release is asked for always.

#include "qvnubr/iReserver.h"

namespace nQVNUBR100 {

class tReservationTransaction {
public:
    tReservationTransaction(iReserver* reserver, nQVTRAW100::tStatus2* status, bool releaseAlways = false)
        : reserver_(reserver), status_(status), releaseAlways_(releaseAlways)
    {
        if (status_ == nullptr || status_->isFatal() || reserver_ == nullptr) return;
        reserver_->reserveResource(*status_);
        reserved_ = status_->isNotFatal();
    }
    ~tReservationTransaction()
    {
        if (!reserved_ || !(status_->isFatal() || releaseAlways_)) return;
        nQVTRAW100::tStatus2 scratch;
        reserver_->releaseResource(scratch);
    }
    tReservationTransaction(const tReservationTransaction&) = delete;
    tReservationTransaction& operator=(const tReservationTransaction&) = delete;

private:
    iReserver* reserver_;
    nQVTRAW100::tStatus2* status_;
    bool reserved_ = false;
    bool releaseAlways_;
};

} // namespace nQVNUBR100
